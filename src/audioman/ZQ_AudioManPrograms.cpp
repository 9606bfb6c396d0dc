// MIDI programs built from the "MIDI Programs" folder, the bank cache written beside them, and preset
// files loaded by their extension.
#include "audioman/ZQ_AudioMan.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_MidiProgram.h"
#include "audioman/ZQ_PresetStateFile.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_TextHelpers.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_ParameterInterface.h"
#include "params/ZQ_ParameterTable.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The compact state ends in zero words of its own; the copy gets one more so that no reader runs off.
constexpr size_t stateGuardBytes = 4;

bool isFolder(const boost::filesystem::path& path)
{
    boost::system::error_code error;
    return boost::filesystem::is_directory(path, error);
}
} // namespace

void ZQ_AudioMan::createMidiPrograms()
{
    ZQ_STD::logPrintf("void ZQ_AudioMan::createMidiPrograms()");
    int32_t length = 0;
    const char* current = getStateInfo(&length, nullptr);
    char* saved = nullptr;
    if (current && length > 0)
    {
        saved = static_cast<char*>(ZQ_ALLOC(size_t(length)));
        std::memcpy(saved, current, size_t(length));
    }
    int32_t loaded = 0;
    if (ZQ_InstanceRec* rec = getInstanceRec())
    {
        auto* list = new std::vector<ZQ_MidiProgram>();
        ZQ_ProductNames names = productNames();
        if (auto folder = findPluginDirectory(ZQ_FolderKind::MidiPrograms, 1, &names, ZQ_FolderMode::Create))
        {
            rec->bankFolders = ZQ_FilesystemSupport::listDirectory(*folder);
            // Every file counts, a lone preset too; the bank cache and other files are skipped by name.
            loaded += createMidiBank(rec->bankFolders, 0, *list);
            int32_t bank = 0;
            for (const boost::filesystem::path& entry : rec->bankFolders)
                if (isFolder(entry))
                    loaded += createMidiBank(ZQ_FilesystemSupport::listDirectory(entry), ++bank, *list);
        }
        delete rec->programs;
        rec->programs = list;
    }
    // Without a preset loaded the state is untouched and needs no second load.
    if (saved && loaded > 0) setStateInfo(saved, length, 0);
    if (saved) ZQ_FREE(saved);
}

int32_t ZQ_AudioMan::createMidiBank(const std::vector<boost::filesystem::path>& paths, int32_t bank,
                                    std::vector<ZQ_MidiProgram>& list)
{
    ZQ_STD::logPrintf("void ZQ_AudioMan::createMidiBank()");
    if (!paraInterface) return 0;
    int32_t program = 0;
    for (const boost::filesystem::path& path : paths)
    {
        const std::string extension = path.extension().string();
        if (isFolder(path) || (extension != ".qmp" && extension != ".fxp")) continue;
        // A file that fails to load keeps its number, so that the programs after it stay where they are.
        const bool loaded = loadPreset(path);
        setPresetFolderTexts(path.parent_path());
        char name[320];
        std::snprintf(name, sizeof name, "%d:%d %s", bank, program, path.filename().string().c_str());
        setPresetName(name);
        ZQ_STD::stripExtension(name, knownPresetExtensions);
        int32_t size = 0;
        const char* state = paraInterface->getBinaryState(&size);
        if (loaded && state && size > 0)
        {
            char* copy = static_cast<char*>(ZQ_ALLOC(size_t(size) + stateGuardBytes));
            std::memcpy(copy, state, size_t(size));
            std::memset(copy + size, 0, stateGuardBytes);
            list.emplace_back(path, name, bank, program, copy);
        }
        ++program;
    }
    return program;
}

// "PFold" and "DFold" both name the folder of the preset just loaded.
void ZQ_AudioMan::setPresetFolderTexts(const boost::filesystem::path& folder)
{
    const int32_t folderIndex = paraMan ? findParameterIndex("PCore", "PFold") : -1;
    const ZQ_ParameterInfo* info = folderIndex >= 0 ? paraMan->getInfo(folderIndex) : nullptr;
    if (!info || info->maxValue < 1.0f) return;
    const size_t capacity = size_t(info->maxValue);
    std::vector<char> text(capacity, 0);
    const std::string native = folder.string();
    std::memcpy(text.data(), native.data(), std::min(native.size(), capacity - 1));
    setParameterValueComplex(folderIndex, text.data(), int32_t(capacity));
    const int32_t displayIndex = findParameterIndex("PCore", "DFold");
    if (displayIndex >= 0) setParameterValueComplex(displayIndex, text.data(), int32_t(capacity));
}

bool ZQ_AudioMan::setMidiProgram(int32_t program, char* outText)
{
    ZQ_STD::logPrintf("ZQ_AudioMan::setMidiProgram( int inProgram, char* outText )");
    midiActivity = 1.0f;
    ZQ_InstanceRec* rec = getInstanceRec();
    if (!rec || !rec->programs || !paraInterface) return false;
    // A load on another thread has the last word: the program change is dropped.
    const ZQ_TreeGate::Use use(treeGate);
    if (use.held()) return false;
    const int32_t bank = midiBank;
    for (const ZQ_MidiProgram& entry : *rec->programs)
    {
        if (entry.bank != bank || entry.program != program) continue;
        if (outText) std::memcpy(outText, entry.name, sizeof entry.name);
        storeWord(presetFadeGain, 0.0f);
        paraInterface->setBinaryState(entry.state);
        startPresetFade();
        return true;
    }
    return false;
}

bool ZQ_AudioMan::loadPreset(const boost::filesystem::path& path)
{
    ZQ_STD::logPrintf("void ZQ_AudioMan::loadPreset(%s)", path.string().c_str());
    const std::string extension = path.extension().string();
    try
    {
        if (extension == ".qmp")
            loadStateFile(path, 0);
        else if (extension == ".fxp")
            loadStateFile(path, ZQ_PresetStateFile::fxpHeaderSize);
        else if (extension == ".nksf" || extension == ".nksfx")
            loadNksFile(path);
        else
            throw std::runtime_error("unknown preset file extension");
        return true;
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: Could not load preset at '%s' - %s", path.string().c_str(), error.what());
        return false;
    }
}

// The state text of the file from `headerSize` on; the header is skipped unread.
void ZQ_AudioMan::loadStateFile(const boost::filesystem::path& path, size_t headerSize)
{
    const ZQ_PresetStateFile file = ZQ_PresetStateFile::afterHeader(path, headerSize);
    file.requireProduct();
    setStateInfo(reinterpret_cast<const char*>(file.data()), int32_t(file.size()), 0);
}

void ZQ_AudioMan::loadNksFile(const boost::filesystem::path& path)
{
    const ZQ_PresetStateFile file = ZQ_PresetStateFile::fromNks(path, pluginID);
    setStateInfo(reinterpret_cast<const char*>(file.data()), int32_t(file.size()), 0);
}

void ZQ_AudioMan::reserved105(int32_t, int32_t slotsPerPage, std::vector<ZQ_ControllerLayoutPage>& pages)
{
    if (slotsPerPage <= 0) return;
    const int32_t count = getNumParameters(true);
    int32_t used = slotsPerPage; // slots taken on the last page
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = getParamInfo(i, true);
        if (!info) continue;
        if (used == slotsPerPage)
        {
            pages.push_back({fmt::format("Page {}", pages.size() + 1), {}});
            used = 0;
        }
        const char* module = getModuleNameByID(info->moduleID);
        const std::string sectionName = module ? module : "";
        auto& sections = pages.back().sections;
        if (sections.empty() || sections.back().name != sectionName) sections.push_back({sectionName, {}});
        sections.back().parameters.push_back({info->name, info});
        ++used;
    }
}

void ZQ_AudioMan::writeMidiBankCache()
{
    ZQ_ProductNames names = productNames();
    auto folder = findPluginDirectory(ZQ_FolderKind::MidiPrograms, 1, &names, ZQ_FolderMode::Create);
    if (!folder) return;
    std::string content = "// Cache file that speeds up loading of MIDI Banks\n\n\n#Banks: up to date\n";
    if (ZQ_InstanceRec* rec = getInstanceRec())
    {
        int32_t line = 0;
        for (const boost::filesystem::path& entry : rec->bankFolders)
        {
            if (!isFolder(entry)) continue;
            content += fmt::format("Bank {}: {} ({})\n", line++, entry.filename().string(),
                                   ZQ_FilesystemSupport::countFiles(entry));
        }
    }
    // Written whole or not at all, and only when it changed.
    const boost::filesystem::path file = *folder / "Midi.Bank.Cache.txt";
    if (ZQ_STD::replaceFileContent(file, content) != ZQ_STD::ReplaceResult::Written)
        ZQ_STD::logPrintf("Can't open midiBankCacheFile for writing");
    else
        ZQ_STD::logPrintf("WRITING midiBankCache");
}

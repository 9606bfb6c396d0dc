// Loading presets into the plug-in: by the list's kind and the file's extension, each format's state
// found in its file, the tuning files of "Tuning" lists, and the steps shared by every load.
#include "presets/browser/ModulePresetList.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "audioman/ZQ_PresetStateFile.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_ProductSite.h"
#include "presets/browser/DepthGuard.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/VstPresetChunks.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TuningFile.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr size_t tfxHeaderSize = 56;
// A wrapped plug-in's component state: 'VstW' and the wrapper's fields before the state.
constexpr size_t wrappedStateHeaderSize = 176;
constexpr size_t componentLengthSize = 4;

uint32_t readBigEndian32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

void logText(const std::string& text)
{
    ZQ_STD::writeLogText(text.data(), text.size());
}

// The file's text up to its first NUL; an empty file is an empty text.
std::string readTuningText(const boost::filesystem::path& path)
{
    boost::system::error_code error;
    if (boost::filesystem::file_size(path, error) == 0 && !error) return {};
    const ZQ_FileView::FileMap file(path);
    if (!file.data()) throw std::runtime_error("file could not be read");
    const char* text = reinterpret_cast<const char*>(file.data());
    return std::string(text, strnlen(text, size_t(file.size())));
}

bool hasItemWithID(const std::vector<PresetListItem>& items, int64_t presetID)
{
    return std::any_of(items.begin(), items.end(),
                       [presetID](const PresetListItem& item) { return item.record->presetID == presetID; });
}
} // namespace

void ModulePresetList::recordStateUndo()
{
    viewMan.recordStateUndo();
}

bool ModulePresetList::loadPresetItem(PresetListItem* item)
{
    if (!item || !item->record) return false;
    recordStateUndo();
    const LoadIdentity before = currentIdentity();
    const PresetRecord& record = *item->record;
    const BrowserPath recordPath(record.browserPath.string());
    currentPresetName = record.name;
    currentPresetExtension = record.extension;
    currentPresetFolderPath = recordPath;
    currentPresetID = record.presetID;
    if (!(currentFolderPath == recordPath) &&
        (currentFolderPath.empty() || !hasItemWithID(items, record.presetID)))
        currentFolderPath = recordPath;

    // Reports of the preset that arrive meanwhile are the load's own.
    DepthGuard depth(audioSendDepth);
    const Path file = item->getFilePath();
    if (!loadPresetFromFile(file))
    {
        refuseLoad(file, before);
        return false;
    }
    finishLoad(item);
    return true;
}

bool ModulePresetList::loadPresetFile(const Path& path)
{
    recordStateUndo();
    const LoadIdentity before = currentIdentity();
    if (database)
    {
        if (PresetListItem* item = findItemByFilePath(path)) return loadPresetItem(item);
        const ZQ_Presets::Database::Impl& impl = database->getImpl();
        currentPresetID = impl.findPresetByPath(path);
        currentPresetFolderPath =
            currentPresetID ? impl.toDbPath(path.parent_path()).value_or(BrowserPath()) : BrowserPath();
    }
    currentPresetName = path.stem().string();
    currentPresetExtension = path.extension().string();
    if (!(currentFolderPath == currentPresetFolderPath) &&
        !(currentPresetID && hasItemWithID(items, *currentPresetID)))
        currentFolderPath = currentPresetFolderPath;

    // Reports of the preset that arrive meanwhile are the load's own.
    DepthGuard depth(audioSendDepth);
    if (!loadPresetFromFile(path))
    {
        refuseLoad(path, before);
        return false;
    }
    finishLoad(nullptr);
    return true;
}

ModulePresetList::LoadIdentity ModulePresetList::currentIdentity() const
{
    return {currentPresetName, currentPresetExtension, currentPresetFolderPath, currentFolderPath,
            currentPresetID};
}

void ModulePresetList::refuseLoad(const Path& path, const LoadIdentity& before)
{
    currentPresetName = before.name;
    currentPresetExtension = before.extension;
    currentPresetFolderPath = before.presetFolderPath;
    currentFolderPath = before.folderPath;
    currentPresetID = before.presetID;
    // A missing file has had its message from the existence check.
    if (entryExists(path))
        viewMan.queueMessageBox("Loading preset failed", "'" + path.filename().string() +
                                                             "' holds no preset this plug-in can load. "
                                                             "The preset was not changed.");
}

void ModulePresetList::finishLoad(PresetListItem* item)
{
    selection.clear();
    selectItem(item, 1);
    if (moduleName == "Presets")
    {
        sendPresetNameToAudioMan(nullptr, nullptr);
        sendFolderToAudioMan(nullptr);
    }
    notifyPresetChanged(true);
    if (ZQ_View_Interface* bridge = viewMan.getViewInterface())
        bridge->sendInterComMessage("AudioMan", "PRESET_CHANGED_VIA_GUI", "");
}

bool ModulePresetList::loadPresetFromFile(const Path& path)
{
    std::lock_guard guard(mutex);
    try
    {
        bool loaded = false;
        switch (kind)
        {
        case PresetListPlugin:
        case PresetListPluginAlt:
            loaded = loadPresetByExtension(path);
            break;
        case PresetListModule:
            loaded = loadModulePreset(path);
            break;
        case PresetListTuning:
            loaded = loadTuningFile(path);
            break;
        default:
            break;
        }
        ZQ_View_Interface* bridge = viewMan.getViewInterface();
        const ZQ_ParameterInfo* outdated = bridge ? bridge->findParameter("PCore", "outDtd") : nullptr;
        if (loaded && outdated && bridge->getParameterValue(outdated->ParamID, false) != 0.0f)
            viewMan.queueMessageBox("Plug-In too old for Preset!",
                                    std::string("This preset was created with a much newer software version. "
                                                "It may not sound as intended.\n\nPlease download the latest "
                                                "updates from ") +
                                        makerSiteAddress + "!");
        return loaded;
    }
    catch (const std::exception&)
    {
        ZQ_STD::logPrintf("Error: could not load path %s\n", path.string().c_str());
        return false;
    }
}

bool ModulePresetList::loadPresetByExtension(const Path& path)
{
    const Path extension = path.extension();
    bool loaded = false;
    if (extension == ".qmp")
        loaded = loadQmpFile(path);
    else if (extension == ".fxp")
        loaded = loadFxpFile(path);
    else if (extension == ".vstpreset")
        loaded = loadVstPresetFile(path);
    else if (extension == ".nksf" || extension == ".nksfx")
        loaded = loadNksFile(path);
    else if (extension == ".tfx")
        loaded = loadTfxFile(path);
    // A refused file leaves the audio side naming the preset it still holds.
    if (!loaded) return false;
    sendPresetNameToAudioMan(path.stem().string().c_str(), path.extension().string().c_str());
    sendFolderToAudioMan(nullptr);
    return true;
}

void ModulePresetList::passState(const uint8_t* bytes, size_t size)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (!bridge) throw std::runtime_error("no plug-in to load into");
    bridge->setStateInfo(bytes, size, moduleName.c_str(), 0);
}

bool ModulePresetList::runLoader(const Path& path, const char* failure, bool namesPath,
                                 const std::function<bool()>& read)
{
    if (!checkFileExists(path, true)) return false;
    try
    {
        return read();
    }
    catch (const std::exception& error)
    {
        const char* text = *error.what() ? error.what() : "Unknown exception";
        if (namesPath)
            ZQ_STD::logPrintf(failure, path.string().c_str(), text);
        else
            ZQ_STD::logPrintf(failure, text);
        return false;
    }
}

bool ModulePresetList::loadQmpFile(const Path& path)
{
    return runLoader(path, "exception while trying to load qmp file: %s", false,
                     [&]
                     {
                         const ZQ_PresetStateFile file = ZQ_PresetStateFile::afterHeader(path, 0);
                         file.requireProduct();
                         passState(file.data(), file.size());
                         return true;
                     });
}

bool ModulePresetList::loadFxpFile(const Path& path)
{
    return runLoader(path, "exception while trying to load VST2/fxp file: %s", false,
                     [&]
                     {
                         const ZQ_PresetStateFile file =
                             ZQ_PresetStateFile::afterHeader(path, ZQ_PresetStateFile::fxpHeaderSize);
                         file.requireProduct();
                         passState(file.data(), file.size());
                         return true;
                     });
}

bool ModulePresetList::loadVstPresetFile(const Path& path)
{
    return runLoader(path, "exception while trying to load VST3/vstpreset file: %s", false,
                     [&]
                     {
                         const ZQ_PresetStateFile file = ZQ_PresetStateFile::afterHeader(path, 0);
                         ZQ_STD::logPrintf("loading .vstpreset...");
                         std::optional<std::vector<VstPresetChunk>> chunks =
                             readVstPresetChunks(file.data(), file.size());
                         if (!chunks)
                         {
                             ZQ_STD::logPrintf("loading failed obviously.");
                             chunks.emplace();
                         }
                         if (const VstPresetChunk* controller = findVstPresetChunk(*chunks, "Cont"))
                         {
                             ZQ_STD::logPrintf("loading Steinberg::Vst::kControllerState...");
                             ZQ_STD::logPrintf("size: %d", int32_t(controller->size));
                         }
                         if (const VstPresetChunk* component = findVstPresetChunk(*chunks, "Comp"))
                         {
                             ZQ_STD::logPrintf("loading Steinberg::Vst::kComponentState...");
                             ZQ_STD::logPrintf("size: %d", int32_t(component->size));
                             passComponentState(file, *component);
                         }
                         return true;
                     });
}

void ModulePresetList::passComponentState(const ZQ_PresetStateFile& file, const VstPresetChunk& component)
{
    if (!isInside(component, file.size())) throw std::runtime_error("component state lies outside the file");
    const uint8_t* entry = file.data() + component.offset;
    const size_t skipped = component.size >= componentLengthSize && std::memcmp(entry, "VstW", 4) == 0
                               ? wrappedStateHeaderSize
                               : componentLengthSize;
    if (component.size <= skipped) throw std::runtime_error("component state is too short");
    ZQ_PresetStateFile::checkStateSize(component.size - skipped);
    passState(entry + skipped, size_t(component.size - skipped));
}

bool ModulePresetList::loadNksFile(const Path& path)
{
    return runLoader(path, "exception while trying to load nksf: %s", false,
                     [&]
                     {
                         const ZQ_PluginDefinition* definition = findPluginDefinition(productName.c_str());
                         const ZQ_PresetStateFile file =
                             ZQ_PresetStateFile::fromNks(path, definition ? definition->identifier : 0);
                         passState(file.data(), file.size());
                         return true;
                     });
}

bool ModulePresetList::loadTfxFile(const Path& path)
{
    return runLoader(path, "exception while trying to load ProTools/tfx file: %s", false,
                     [&]
                     {
                         const ZQ_PresetStateFile file = ZQ_PresetStateFile::afterHeader(path, 0);
                         if (file.size() < tfxHeaderSize)
                             throw std::runtime_error("file is shorter than its header");
                         if (!checkTfxHeader(path, file.data(), file.size())) return false;
                         ZQ_PresetStateFile::checkStateSize(file.size() - tfxHeaderSize);
                         passState(file.data() + tfxHeaderSize, file.size() - tfxHeaderSize);
                         return true;
                     });
}

bool ModulePresetList::checkTfxHeader(const Path& path, const uint8_t* header, size_t fileSize)
{
    const ZQ_PluginDefinition* definition = findPluginDefinition(productName.c_str());
    // The header's fields in file order; a product without a definition matches no plug-in ID.
    struct Check
    {
        const char* field;
        uint32_t expected;
        bool matchable = true;
    };
    const Check checks[] = {
        {"filesize", uint32_t(fileSize)},
        {"version", 1},
        {"manufacturer", uint32_t(ZQ_FourCC("QVfX"))},
        {"product", uint32_t(ZQ_FourCC("ZOF2"))},
        {"pluginID", definition ? uint32_t(definition->identifier) : 0, definition != nullptr},
        {"chunk ID", uint32_t(ZQ_FourCC("q-vo"))},
    };
    for (size_t index = 0; index < std::size(checks); ++index)
    {
        const uint32_t found = readBigEndian32(header + 4 * index);
        if (found == checks[index].expected && checks[index].matchable) continue;
        logText(fmt::format("Error reading {}: {} mismatch. {}: {} header: {}.", path.string(),
                            checks[index].field, index == 0 ? "file" : "expected", checks[index].expected,
                            found));
        return false;
    }
    return true;
}

bool ModulePresetList::loadModulePreset(const Path& path)
{
    return runLoader(path, "Error while loading '%s': %s", true,
                     [&]
                     {
                         const ZQ_PresetStateFile file = ZQ_PresetStateFile::afterHeader(path, 0);
                         passState(file.data(), file.size());
                         ZQ_View_Interface* bridge = viewMan.getViewInterface();
                         if (const ZQ_ModuleInfo* module =
                                 bridge->findModuleByDisplayName(moduleName.c_str()))
                             bridge->refreshParameters(module->moduleID);
                         return true;
                     });
}

bool ModulePresetList::loadTuningFile(const Path& path)
{
    if (!tuneParameterID)
    {
        ZQ_STD::logPrintf("Error can't load tuning: Tune Parameter ID not set.");
        return false;
    }
    return runLoader(path, "Error while loading '%s': %s", true,
                     [&]
                     {
                         TuningTable table;
                         parseTuningText(table, readTuningText(path).c_str());
                         float values[128];
                         for (int note = 0; note < 128; ++note)
                             values[note] = clampedTuningValue(table, note);
                         ZQ_View_Interface* bridge = viewMan.getViewInterface();
                         if (!bridge) throw std::runtime_error("no plug-in to load into");
                         // The list keeps the parameter's index plus one.
                         bridge->view_setParameter(*tuneParameterID - 1, values);
                         return true;
                     });
}

// NKS presets: the file in the NKS user folder, what the NKS writer gets from the plug-in, and the
// conversion of chosen presets into the current save format.
#include "audioman/ProcessDescription.h"
#include "audioman/ZQ_AudioMan.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "content/ControllerAssignmentChunk.h"
#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/ZQ_Exception.h"
#include "engine/ZQ_ControllerLayout.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "platform/ZQ_Dialog.h"
#include "platform/ZQ_FileAccess.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/NKS_PresetConverter.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <RIFF.h>
#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fs = boost::filesystem;

namespace
{
constexpr uint32_t nksForm = uint32_t('N') | uint32_t('I') << 8 | uint32_t('K') << 16 | uint32_t('S') << 24;

template <size_t size> std::string_view fieldText(const char (&field)[size])
{
    return {field, strnlen(field, size)};
}

// Writes beside the target and renames over it, so an existing file stays whole until the new one is.
void writeReplacing(NKS_File& file, const fs::path& path)
{
    const fs::path temporary =
        path.parent_path() / fs::unique_path("." + path.filename().string() + ".%%%%-%%%%.tmp");
    try
    {
        file.write(temporary.string());
        fs::rename(temporary, path);
    }
    catch (...)
    {
        boost::system::error_code error;
        fs::remove(temporary, error);
        throw;
    }
}
} // namespace

std::optional<ModulePresetList::Path> ModulePresetList::getNksPresetPath(const std::string& fileName)
{
    const ProcessDescription& description = viewMan.getProcessDescription();
    const std::optional<Path> folder = SFindDirectory(
        ZQ_FolderKind::NksPresets, 1, fieldText(description.makerWord), fieldText(description.folderName),
        fieldText(description.productName), ZQ_FolderMode::Create);
    if (!folder)
    {
        ZQ_STD::logPrintf("ZQ_FileErr occurred while trying to get the NKS preset folder");
        return std::nullopt;
    }
    boost::system::error_code error;
    const std::string permissions =
        ZQ_FilesystemSupport::permissionsToString(unsigned(fs::status(*folder, error).permissions()));
    ZQ_FilesystemSupport::logMessage("{} - {}", folder->string(), permissions);
    // The folder's owner bits say nothing about the current user.
    if (ZQ_Platform::canWriteInto(folder->native())) return *folder / fileName;
    ZQ_FilesystemSupport::logMessage("No permission to save in nks preset directory: '{}' - {}",
                                     folder->string(), permissions);
    return std::nullopt;
}

bool ModulePresetList::saveNksPreset(const std::string& name, const Path& path)
{
    // An NKS file carries no browser folders of this library.
    const std::optional<std::string> folderText = readCoreText("PFold");
    const std::optional<std::string> displayText = readCoreText("DFold");
    if (folderText) writeCoreText("PFold", "");
    if (displayText) writeCoreText("DFold", "");
    bool saved = false;
    try
    {
        ZQ_View_Interface* bridge = viewMan.getViewInterface();
        if (!bridge) throw std::runtime_error("no plug-in to save");
        const std::vector<uint8_t> state = bridge->getStateInfo(moduleName.c_str());
        if (state.empty()) throw std::runtime_error("state of plugin empty");
        const char* stateText = reinterpret_cast<const char*>(state.data());
        RIFF::File riff(nksForm);
        NKS_File::prepare(&riff);
        NKS_Data data;
        const ProcessDescription& description = viewMan.getProcessDescription();
        const std::string product(fieldText(description.productName));
        if (const ZQ_PluginDefinition* definition = findPluginDefinition(product.c_str()))
            data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, definition->identifier);

        const NksConversionInfo info{name, "q-vo", description.isInstrument ? "INST" : "FX", {product}};
        const ZQ_Tags::Description* tags = database ? &database->getImpl().getTagDescription() : nullptr;
        if (!tags || !tags->nksMapping ||
            !NKS_PresetConverter::convert(&data, info, *tags->nksMapping, stateText, state.size(), *tags))
            ZQ_STD::logPrintf("NKS_PresetConverter::convert returned false with Preset %s", name.c_str());

        std::vector<ZQ_ControllerLayoutPage> pages;
        if (ZQ_AudioMan* audioMan = bridge->getAudioMan()) audioMan->reserved105(5, 8, pages);
        data.controllerAssignments = ControllerAssignmentChunk(pages);

        std::string chunk = "#pgm=" + name + "\n";
        chunk.append(stateText, state.size());
        data.setPluginState(chunk.data(), uint32_t(chunk.size()));

        NKS_File file(&riff, data);
        file.versions = {1, 1, 1, 1};
        ZQ_STD::logPrintf("saving nks preset %s", path.string().c_str());
        writeReplacing(file, path);
        saved = true;
    }
    catch (const ZQ_Exception& error)
    {
        ZQ_STD::logPrintf("Error while trying to write nks file! %s\n", error.what());
    }
    catch (const RIFF::Exception& error)
    {
        ZQ_STD::logPrintf("Error while trying to write nks file!\n");
        ZQ_STD::logPrintf("RIFF::Exception: %s", error.Message.c_str());
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("Error while trying to write nks file! %s\n",
                          *error.what() ? error.what() : "Unknown exception");
    }
    if (displayText) writeCoreText("DFold", *displayText);
    if (folderText) writeCoreText("PFold", *folderText);
    return saved;
}

bool ModulePresetList::convertPresets(const std::vector<PresetListItem*>& presetItems)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (presetItems.empty() || !bridge || !rootFolder) return false;
    const int32_t format = bridge->getPatchFormat();
    std::vector<int64_t> ids;
    for (const PresetListItem* item : presetItems)
        if (item && item->record) ids.push_back(item->record->presetID);
    const BrowserPath startFolder = currentFolderPath;

    std::vector<int64_t> existing;
    std::string existingName, existingFolder;
    for (const int64_t presetID : ids)
    {
        const PresetListItem* item = findInFolder(presetID, startFolder);
        if (!item) continue;
        const PresetRecord& record = *item->record;
        const SaveTarget target =
            makeSaveTarget(record.name, rootFolder->findFileFolderByFsPath(record.directory), format);
        if (target.path.empty() && target.format == 3)
        {
            ZQ_Dialog::ask("Error", "Can't access NKS directory", {"OK"}, 4, nullptr);
            return false;
        }
        boost::system::error_code error;
        if (target.path.empty() || !fs::exists(fs::symlink_status(target.path, error))) continue;
        existing.push_back(presetID);
        existingName = target.path.filename().string();
        existingFolder = target.path.parent_path().string();
    }
    if (existing.empty()) return convertPresetIDs(ids, startFolder);

    const size_t k = existing.size(), n = ids.size();
    const std::string title = k == 1 ? fmt::format("{} already exists.", existingName)
                                     : fmt::format("{} presets already exists.", k);
    const std::string text =
        k == 1 ? fmt::format("preset '{}' already exists at '{}'.", existingName, existingFolder)
               : fmt::format("{} of {} presets already exists.", k, n);
    const std::vector<std::string> options = n == 1 || k == n
                                                 ? std::vector<std::string>{"Replace", "Cancel"}
                                                 : std::vector<std::string>{"Replace", "Skip", "Cancel"};
    ZQ_Dialog::ask(title, text + "\nWhat to do?", options, 2,
                   callbackGuard.bind(
                       [this, ids, existing, startFolder](const std::string& answer) mutable
                       {
                           if (answer == "Cancel") return;
                           if (answer == "Skip")
                               std::erase_if(ids,
                                             [&](int64_t presetID) {
                                                 return std::find(existing.begin(), existing.end(),
                                                                  presetID) != existing.end();
                                             });
                           convertPresetIDs(ids, startFolder);
                       }));
    return false;
}

PresetListItem* ModulePresetList::findInFolder(int64_t presetID, const BrowserPath& folder)
{
    if (!(currentFolderPath == folder)) setCurrentFolder(rootFolder->findFolderByPath(folder, false), true);
    return findPresetItemByID(presetID, false);
}

bool ModulePresetList::convertPresetIDs(const std::vector<int64_t>& ids, const BrowserPath& startFolder)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (!bridge || !rootFolder) return false;
    const int32_t format = bridge->getPatchFormat();
    std::string extension;
    if (format == 3)
        extension = viewMan.getProcessDescription().isInstrument ? ".nksf" : ".nksfx";
    else if (format == 45)
        extension = ".repatch";
    else if (format != 0)
        extension = ".qmp";
    else
    {
        extension = bridge->getPresetSuffix() ? bridge->getPresetSuffix() : "";
        if (extension.empty() || extension.front() != '.') extension.insert(0, ".");
    }

    // The plug-in's state and current preset before, brought back at the end; no undo step.
    const std::vector<uint8_t> stateBefore = bridge->getStateInfo("Presets");
    std::string nameBefore, extensionBefore;
    if (const ZQ_IPresetList* presets = bridge->findPresetList("Presets"))
    {
        nameBefore = presets->getCurrentPresetName() ? presets->getCurrentPresetName() : "";
        extensionBefore = presets->getCurrentSuffix() ? presets->getCurrentSuffix() : "";
    }

    int32_t saved = 0;
    for (const int64_t presetID : ids)
    {
        const PresetListItem* item = findInFolder(presetID, startFolder);
        if (!item) continue;
        // Copies: loading and saving reload the items.
        const std::string name = item->record->name;
        const Path file = item->getFilePath();
        PresetFileFolder* folder = rootFolder->findFileFolderByFsPath(item->record->directory);
        // Without its folder only an NKS file, which goes to the NKS folder, can be named.
        if ((!folder && format != 3) || !loadPresetFromFile(file)) continue;
        if (savePreset(name, true, true, folder)) ++saved;
    }

    bridge->setStateInfo(stateBefore.data(), stateBefore.size(), "Presets", 0);
    if (ZQ_IPresetList* presets = bridge->findPresetList("Presets"))
        presets->setCurrentPreset(nameBefore.c_str(), extensionBefore.c_str(), 0);
    viewMan.requestParameterRefresh();
    sendMessage(ZQ_Message_DatabaseWillChange, 0, moduleNameData());
    sendMessage(ZQ_Message_PresetChanged, 0, moduleNameData());
    if (format == 3 && saved > 0)
        viewMan.queueMessageBox(
            "Preset Conversion",
            fmt::format(
                "{} presets saved as {}. Please go to preferences in your NKS host and Rescan the {} preset "
                "directory.",
                saved, extension, fieldText(viewMan.getProcessDescription().productName)));
    notifyUpdateBegin();
    if (PresetFolder* displayRoot = rootFolder->findFolderByPath(displayRootPath, false))
        setDisplayRootFolder(displayRoot);
    return true;
}

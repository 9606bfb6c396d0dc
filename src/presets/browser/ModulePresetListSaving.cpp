// Saving presets: the proposed name, the save folder, the target file of each format, the overwrite
// question with its backup, and writing the file so that the old one stays until the new bytes are there.
#include "audioman/ProcessDescription.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IViewMan.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_FileReplace.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_IPreferencesStorage.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/FlagGuard.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/browser/PresetNameRules.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <string_view>

namespace fs = boost::filesystem;

namespace
{
// The answers of the overwrite question, and the save that asked none.
constexpr int32_t answerCancel = 0;
constexpr int32_t answerBackup = 1;
constexpr int32_t answerOverwrite = 2;
constexpr int32_t noQuestionAsked = -1;
} // namespace

void ModulePresetList::savePreset(const char* name)
{
    savePreset(std::string(name ? name : ""), false, false, nullptr);
}

bool ModulePresetList::savePreset(std::string name, bool noQuestion, bool keepCurrent, PresetFolder* folder)
{
    FlagGuard applying(applyingAudioReport);
    const std::optional<std::string> accepted = PresetNameRules::acceptTypedName(name, true);
    if (!accepted)
    {
        viewMan.queueMessageBox("Saving preset failed", "The name '" + name + "' can't be used.");
        return false;
    }
    switch (kind)
    {
    case PresetListPlugin:
    case PresetListPluginAlt:
        return savePresetFile(*accepted, noQuestion, keepCurrent, folder);
    case PresetListModule:
        return saveModulePreset(*accepted);
    default:
        return false;
    }
}

std::string ModulePresetList::makeSaveName(std::string name)
{
    if (name.empty()) name = domainName;
    if (name.empty()) name = "...";
    if (!options[PresetBrowserOptions::GenerationalSave] || suppressGenerationalSave) return name;
    const PresetFileFolder* folder = getSaveFolder();
    if (!folder) return name;
    const std::string extension = currentPresetExtension == "host" ? ".qmp" : currentPresetExtension;
    if (!entryExists(ZQ_STD::makeFilePath(folder->getFsPath(), name, extension))) return name;
    return ZQ_STD::uniqueNumberedPath(folder->getFsPath(), name, nameLimit(), extension).stem().string();
}

PresetFileFolder* ModulePresetList::getSaveFolder()
{
    const auto fileFolderAt = [this](const BrowserPath& path) {
        return rootFolder ? dynamic_cast<PresetFileFolder*>(rootFolder->findFolderByPath(path, true))
                          : nullptr;
    };
    auto* folder = dynamic_cast<PresetFileFolder*>(getCurrentFolder());
    if (!folder)
        if (PresetItemRef current = findCurrentPreset(); current.item)
            folder = fileFolderAt(BrowserPath(current.item->record->browserPath.string()));
    if (!folder && !currentPresetFolderPath.empty()) folder = fileFolderAt(currentPresetFolderPath);
    if (!folder && !displayRootPath.empty()) folder = dynamic_cast<PresetFileFolder*>(getDisplayRootFolder());
    for (const char* name : {"User", "Local"})
        if (!folder && rootFolder)
            folder = dynamic_cast<PresetFileFolder*>(rootFolder->findFolderByName(name, true));
    if (folder && options[PresetBrowserOptions::AlwaysSaveIntoUserFolder] && !suppressUserFolderSave)
        if (PresetFileFolder* user = findUserFolder(); user && !isInsideFolder(folder, user)) folder = user;
    return folder;
}

SaveTarget ModulePresetList::makeSaveTarget(const std::string& name, PresetFolder* folder, int32_t format)
{
    SaveTarget target;
    switch (format)
    {
    case 0:
    {
        ZQ_View_Interface* bridge = viewMan.getViewInterface();
        const std::string suffix = bridge && bridge->getPresetSuffix() ? bridge->getPresetSuffix() : "";
        target.extension = !suffix.empty() && suffix.front() == '.' ? suffix : "." + suffix;
        target.format = 0;
        break;
    }
    case 3:
        target.extension = viewMan.getProcessDescription().isInstrument ? ".nksf" : ".nksfx";
        target.format = 3;
        if (const std::optional<Path> path = getNksPresetPath(name + target.extension)) target.path = *path;
        return target;
    case 45:
        target.extension = ".repatch";
        target.format = 45;
        break;
    default:
        target.extension = ".qmp";
        target.format = 1;
        break;
    }
    if (const auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder))
        target.path = ZQ_STD::makeFilePath(fileFolder->getFsPath(), name, target.extension);
    return target;
}

bool ModulePresetList::confirmOverwrite(const std::string& name, const Path& path, bool noQuestion,
                                        const char* what, const std::function<bool(int32_t)>& write)
{
    if (!entryExists(path) || noQuestion) return writeIfWritable(path, write);
    viewMan.askOverwritePreset(name.c_str(), callbackGuard.bind(
                                                 [this, path, what = std::string(what), write](int32_t answer)
                                                 {
                                                     switch (answer)
                                                     {
                                                     case answerCancel:
                                                         return;
                                                     case answerOverwrite:
                                                         ZQ_STD::logPrintf("overwriting %s @ path '%s'",
                                                                           what.c_str(),
                                                                           path.string().c_str());
                                                         [[fallthrough]];
                                                     case answerBackup:
                                                         write(answer);
                                                         return;
                                                     default:
                                                         writeIfWritable(path, write);
                                                     }
                                                 }));
    return false;
}

bool ModulePresetList::writeIfWritable(const Path& path, const std::function<bool(int32_t)>& write)
{
    if (testWriteFile(path)) return write(noQuestionAsked);
    ZQ_STD::logPrintf("Error occured while test writing file: '%s'", path.string().c_str());
    viewMan.queueMessageBox(
        "Saving file failed",
        "Sorry, this didn't work. \nPlease check your permissions or contact q-vo support.");
    return false;
}

bool ModulePresetList::backUpBeforeWrite(const Path& path, const char* what)
{
    ZQ_STD::logPrintf("backing up %s @ path '%s'", what, path.string().c_str());
    try
    {
        backupPresetFile(path);
        return true;
    }
    catch (const std::exception& error)
    {
        ZQ_FilesystemSupport::logMessage("ERROR: could not back up '{}': {}.", path.string(), error.what());
        viewMan.queueMessageBox("Saving file failed",
                                "The existing file could not be backed up, so nothing was saved.");
        return false;
    }
}

std::vector<uint8_t> ModulePresetList::makeSaveBytes(int32_t format)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (!bridge) return {};
    switch (format)
    {
    case 0:
        clearMetaParameters();
        return bridge->exportFxpPreset().bytes();
    case 45:
    {
        const std::string patch = bridge->exportJukeboxPatch();
        return {patch.begin(), patch.end()};
    }
    default:
        return bridge->getStateInfo("Presets");
    }
}

void ModulePresetList::setCoreNumber(const char* key, float value)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (const ZQ_ParameterInfo* parameter = bridge ? bridge->findParameter("PCore", key) : nullptr)
        bridge->view_setParameter(parameter->ParamID, &value);
}

bool ModulePresetList::savePresetFile(const std::string& name, bool noQuestion, bool keepCurrent,
                                      PresetFolder* folder)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (!bridge) return false;
    PresetFileFolder* saveFolder = folder ? dynamic_cast<PresetFileFolder*>(folder) : getSaveFolder();
    if (!saveFolder) return false;
    const SaveTarget target = makeSaveTarget(name, saveFolder, bridge->getPatchFormat());
    if (target.path.empty())
    {
        if (target.format == 3) ZQ_Dialog::ask("Error", "Can't access NKS directory", {"OK"}, 4, nullptr);
        return false;
    }
    // The folder is found again when the answer comes: the tree may have been rebuilt meanwhile.
    const BrowserPath folderPath = saveFolder->getPath();
    return confirmOverwrite(name, target.path, noQuestion, "Patch",
                            [this, name, target, keepCurrent, folderPath](int32_t answer)
                            { return writePresetFile(name, target, answer, keepCurrent, folderPath); });
}

bool ModulePresetList::writePresetFile(const std::string& name, const SaveTarget& target, int32_t answer,
                                       bool keepCurrent, const BrowserPath& folderPath)
{
    // The audio side's report of the saved name is this list's own, also when the answer came later.
    FlagGuard applying(applyingAudioReport);
    auto* saveFolder = rootFolder
                           ? dynamic_cast<PresetFileFolder*>(rootFolder->findFolderByPath(folderPath, true))
                           : nullptr;
    if (!saveFolder) return false;
    const bool existed = entryExists(target.path);
    std::optional<int64_t> found;
    if (existed && database)
        found = database->getImpl().lookupPresetID(name, target.extension, saveFolder->getPath());

    // What a failed save gives back.
    const std::string previousName = currentPresetName, previousExtension = currentPresetExtension;
    const std::optional<int64_t> previousID = currentPresetID;
    const BrowserPath previousFolderPath = currentPresetFolderPath;
    const std::optional<std::string> previousFolder = readCoreText("PFold"),
                                     previousFile = readCoreText("PFile");

    const std::optional<std::string> previousAuthor = readCoreText("MetaA"), previousBank = readCoreText("MetaB");
    const bool usersOwn = savesFactoryPresetAsUsers(saveFolder);
    if (usersOwn)
    {
        writeCoreText("MetaA", viewMan.getPreferences().getAuthor());
        writeCoreText("MetaB", "");
    }

    // The saved state names its own folder and file.
    sendFolderToAudioMan(saveFolder);
    if (target.format != 45) setCurrentPreset(name, target.extension, std::nullopt);
    sendPresetNameToAudioMan(nullptr, nullptr);
    setCoreNumber("0Instnc", 1.0f);
    bool written = false;
    if (target.format == 3)
        written = (answer != answerBackup || backUpBeforeWrite(target.path, "Patch")) &&
                  saveNksPreset(name, target.path);
    else
    {
        // The state is taken before the old file moves: an empty one leaves it where it is.
        const std::vector<uint8_t> bytes = makeSaveBytes(target.format);
        written = (bytes.empty() || answer != answerBackup || backUpBeforeWrite(target.path, "Patch")) &&
                  writeStateFile(target.path, bytes);
        if (written) registerSavedPreset(name, target, saveFolder, existed, found, keepCurrent);
    }
    setCoreNumber("0Instnc", 0.0f);
    if (written) return true;

    currentPresetName = previousName;
    currentPresetExtension = previousExtension;
    currentPresetID = previousID;
    currentPresetFolderPath = previousFolderPath;
    ++audioSendDepth;
    if (previousFolder) writeCoreText("PFold", *previousFolder);
    if (previousFile) writeCoreText("PFile", *previousFile);
    if (usersOwn && previousAuthor) writeCoreText("MetaA", *previousAuthor);
    if (usersOwn && previousBank) writeCoreText("MetaB", *previousBank);
    --audioSendDepth;
    notifyPresetChanged(false);
    return false;
}

bool ModulePresetList::savesFactoryPresetAsUsers()
{
    return kind != PresetListModule && kind != PresetListTuning && savesFactoryPresetAsUsers(getSaveFolder());
}

bool ModulePresetList::savesFactoryPresetAsUsers(PresetFileFolder* saveFolder)
{
    PresetFolder* factory = rootFolder ? rootFolder->findFolderByName("Local", true) : nullptr;
    return factory && !currentPresetFolderPath.empty() && currentPresetFolderPath.isUnder(factory->getPath()) &&
           !isInsideFolder(saveFolder, factory);
}

void ModulePresetList::registerSavedPreset(const std::string& name, const SaveTarget& target,
                                           PresetFileFolder* folder, bool existed,
                                           std::optional<int64_t> found, bool keepCurrent)
{
    PresetFolder* displayRoot = getDisplayRootFolder();
    const bool inRoot = displayRoot && isInsideFolder(folder, displayRoot);
    std::optional<int64_t> presetID;
    if (database && existed && found)
    {
        database->getImpl().updatePresetFromFile(*found, target.path);
        presetID = found;
    }
    else if (database && isNotDotUnderscoreFile(target.path))
    {
        ZQ_Presets::Database::Impl& impl = database->getImpl();
        const auto [inserted, stored] = impl.insertPresetFile(target.path, std::nullopt);
        if (stored && inserted >= 0) presetID = inserted;
        impl.bumpChangeCounter();
        impl.notifyUpdateEnd(nullptr);
        impl.notifyUpdateBegin(nullptr);
        if (!keepCurrent) setCurrentPreset(name, target.extension, presetID);
    }
    PresetListItem* item = presetID ? findPresetItemByID(*presetID, true) : nullptr;
    if (inRoot && folder != getCurrentFolder() && !keepCurrent && !item)
    {
        setCurrentFolder(folder, true);
        sendMessage(ZQ_Message_SaveFolderShown, 0, this);
    }
    notifyRescanDone();
}

bool ModulePresetList::saveModulePreset(const std::string& name)
{
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    const std::vector<uint8_t> bytes =
        bridge ? bridge->getStateInfo(moduleName.c_str()) : std::vector<uint8_t>();
    if (bytes.empty())
    {
        ZQ_STD::logPrintf("Error can't save module preset: state empty.");
        return false;
    }
    const auto* folder = dynamic_cast<PresetFileFolder*>(getCurrentFolder());
    if (!folder)
    {
        ZQ_STD::logPrintf("Error can't save module preset: no target folder selected.");
        return false;
    }
    const Path path = ZQ_STD::makeFilePath(folder->getFsPath(), name, ".qmp");
    return confirmOverwrite(name, path, false, "Module Patch",
                            [this, name, path, bytes](int32_t answer)
                            { return writeModulePreset(name, path, bytes, answer); });
}

bool ModulePresetList::writeModulePreset(const std::string& name, const Path& path,
                                         const std::vector<uint8_t>& bytes, int32_t answer)
{
    FlagGuard applying(applyingAudioReport);
    if (answer == answerBackup && !backUpBeforeWrite(path, "Module Patch")) return false;
    if (!writeStateFile(path, bytes)) return false;

    reloadCurrentFolder(true);
    currentPresetName = name;
    ZQ_View_Interface* bridge = viewMan.getViewInterface();
    if (const ZQ_ParameterInfo* parameter =
            bridge && nameParameter ? bridge->getParamInfo(*nameParameter, false) : nullptr)
        bridge->setStringParameter(parameter, name.c_str());
    if (PresetListItem* item = findItemByFilePath(path))
    {
        selection.clear();
        selectItem(item, 1);
    }
    notifyPresetChanged(true);
    return true;
}

bool ModulePresetList::testWriteFile(const Path& path)
{
    try
    {
        const Path probe =
            path.parent_path() / fs::unique_path("." + path.filename().string() + ".%%%%-%%%%.probe");
        {
            fs::ofstream out(probe, std::ios::binary | std::ios::trunc);
            if (!out.is_open()) return false;
        }
        fs::remove(probe);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ModulePresetList::writeStateFile(const Path& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
    {
        ZQ_FilesystemSupport::logMessage("ERROR: state of plugin empty on saving '{}'.", path.string());
        return false;
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (ZQ_STD::replaceFileContent(path, content))
    {
    case ZQ_STD::ReplaceResult::Written:
        return true;
    case ZQ_STD::ReplaceResult::CannotOpen:
        ZQ_FilesystemSupport::logMessage("ERROR: could not open state info file '{}' for writing.",
                                         path.string());
        return false;
    case ZQ_STD::ReplaceResult::WriteFailed:
        break;
    }
    ZQ_FilesystemSupport::logMessage("ERROR: saving state info '{}': {}", path.string(),
                                     "the bytes could not be written");
    return false;
}

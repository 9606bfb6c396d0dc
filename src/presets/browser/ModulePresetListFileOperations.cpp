// Renaming presets and folders, creating and deleting folders, duplicating presets and forgetting files
// a drag moved away: the file system first, then the database, the list's own state, and the views last.
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Log.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/browser/PresetNameRules.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace fs = boost::filesystem;

namespace
{
// Whether the target names another file than the source. On a file system that ignores letter case a
// name differing only in case is the source itself.
bool isOtherExistingEntry(const fs::path& target, const fs::path& source)
{
    boost::system::error_code error;
    if (!fs::exists(fs::symlink_status(target, error))) return false;
    const bool same = fs::equivalent(target, source, error);
    return !same || bool(error);
}
} // namespace

bool ModulePresetList::isInsideFolder(PresetFolder* folder, PresetFolder* ancestor)
{
    for (PresetFolder* at = folder; at; at = at->getParent())
        if (at == ancestor) return true;
    return false;
}

size_t ModulePresetList::nameLimit() const
{
    return maxNameLength > 0 ? size_t(maxNameLength) : std::numeric_limits<size_t>::max();
}

PresetFileFolder* ModulePresetList::findUserFolder()
{
    return rootFolder ? dynamic_cast<PresetFileFolder*>(rootFolder->findFolderByName("User", true)) : nullptr;
}

bool ModulePresetList::renamePreset(PresetListItem* item, std::string newName)
{
    if (!item || !item->record) return false;
    const std::optional<std::string> accepted = PresetNameRules::acceptTypedName(newName, true);
    if (!accepted)
    {
        viewMan.queueMessageBox("Renaming preset failed", "The name '" + newName + "' can't be used.");
        return false;
    }
    const std::string& name = *accepted;
    if (name.size() >= nameLimit())
    {
        viewMan.queueMessageBox("Renaming preset failed",
                                "The name '" + name + "' is too long. A maximum of " +
                                    std::to_string(maxNameLength - 1) + " characters are allowed.");
        return false;
    }
    // Copies: the reload below replaces the items and their records.
    const PresetRecord record = *item->record;
    const Path oldPath = item->getFilePath();
    const Path newPath = record.directory / (name + record.extension);
    if (!checkFileExists(oldPath, true)) return false;
    if (newPath == oldPath) return false;

    const auto refuse = [&](const std::string& reason)
    {
        viewMan.queueMessageBox("Rename Preset Error", "Can not rename preset from '" +
                                                           oldPath.filename().string() + "' to '" + name +
                                                           "'." + reason);
        return true;
    };
    const auto logFailure = [&](const std::string& text)
    {
        ZQ_STD::logPrintf("Rename preset from '%s' to '%s' error: %s", record.directory.string().c_str(),
                          name.c_str(), text.c_str());
    };
    if (isOtherExistingEntry(newPath, oldPath)) return refuse(" Preset already exists.");

    const auto selected = std::find(selection.begin(), selection.end(), oldPath);
    const bool wasSelected = selected != selection.end();
    if (wasSelected) selection.erase(selected);
    boost::system::error_code error;
    fs::rename(oldPath, newPath, error);
    if (error)
    {
        logFailure(error.message());
        return refuse(" OS Error: '" + error.message() + "'.");
    }

    try
    {
        if (database)
        {
            database->getImpl().renamePresetEntry(record.presetID, name);
            if (currentPresetID && *currentPresetID == record.presetID)
            {
                currentPresetName = name;
                if (moduleName == "Presets") sendPresetNameToAudioMan(nullptr, nullptr);
            }
        }
        else if (record.name == currentPresetName && record.extension == currentPresetExtension &&
                 BrowserPath(record.browserPath.string()) == currentPresetFolderPath)
            currentPresetName = name;
        reloadCurrentFolder(true);
        if (database)
            tellDelegates([this](ZQ_Presets::DatabaseUpdatesDelegate& delegate)
                          { delegate.presetFieldChanged(database.get(), 4); });
        notifyUpdateEnd();
        notifyPresetChanged(true);
        if (wasSelected)
            if (PresetListItem* renamed = findItemByFilePath(newPath)) selectItem(renamed, 1);
    }
    catch (const std::exception& failure)
    {
        logFailure(failure.what());
        return refuse(std::string(" OS Error: '") + failure.what() + "'.");
    }
    return true;
}

bool ModulePresetList::renameFolder(PresetFileFolder* folder, std::string newName)
{
    if (!folder || !folder->getParent()) return false;
    const std::optional<std::string> accepted = PresetNameRules::acceptTypedName(newName, true);
    if (!accepted)
    {
        viewMan.queueMessageBox("Renaming folder failed", "The name '" + newName + "' can't be used.");
        return false;
    }
    const Path oldFs = folder->getFsPath();
    if (!checkFileExists(oldFs, true)) return false;
    const Path newFs = oldFs.parent_path() / *accepted;
    const BrowserPath oldBrowser = folder->getPath();
    const BrowserPath newBrowser = folder->getParent()->getPath().joined(*accepted);
    if (newFs == oldFs) return false;
    if (isOtherExistingEntry(newFs, oldFs))
    {
        viewMan.queueMessageBox("Rename Preset Folder Error", "Can not rename folder from '" +
                                                                  oldFs.filename().string() + "' to '" +
                                                                  newName + "'. Folder already exists.");
        return true;
    }
    const auto logFailure = [&](const std::string& text)
    {
        ZQ_STD::logPrintf("Rename preset folder from '%s' to '%s' error: %s", oldFs.string().c_str(),
                          newFs.string().c_str(), text.c_str());
    };
    boost::system::error_code error;
    fs::rename(oldFs, newFs, error);
    if (error)
    {
        logFailure(error.message());
        return true;
    }
    try
    {
        if (database) database->getImpl().movePresetPaths(oldBrowser, newBrowser, true);
        if (currentFolderPath == oldBrowser)
            currentFolderPath = newBrowser;
        else if (currentFolderPath.isUnder(oldBrowser))
            currentFolderPath = newBrowser.joined(currentFolderPath.remainderBelow(oldBrowser));
        updateFolderList();
        notifyRescanDone();
    }
    catch (const std::exception& failure)
    {
        logFailure(failure.what());
    }
    return true;
}

PresetFileFolder* ModulePresetList::createFolder(PresetFolder* parent, std::string name)
{
    auto* fileParent = dynamic_cast<PresetFileFolder*>(parent);
    if (!fileParent) return nullptr;
    const std::optional<std::string> accepted = PresetNameRules::acceptTypedName(name, false);
    if (!accepted)
    {
        viewMan.queueMessageBox("Creating folder failed", "The name '" + name + "' can't be used.");
        return nullptr;
    }
    const Path path = fileParent->getFsPath() / *accepted;
    boost::system::error_code error;
    if (fs::exists(fs::symlink_status(path, error)))
    {
        viewMan.queueMessageBox("Create Folder Error", "Folder '" + *accepted + "' already exists.");
        return nullptr;
    }
    // Copied: the tree is rebuilt below and the parent may be gone then.
    const Path parentFs = fileParent->getFsPath();
    try
    {
        fs::create_directory(path);
        if (database) database->getImpl().rebuildDirectoryCache();
        folderRowsState = 1;
        notifyRescanDone();
        PresetFileFolder* made = rootFolder->findFileFolderByFsPath(path);
        if (made) setCurrentFolder(made, true);
        return made;
    }
    catch (const std::exception& failure)
    {
        ZQ_STD::logPrintf("Error: Could not create folder: %s", failure.what());
        viewMan.queueMessageBox("Create Folder Error",
                                "Could not access directory " + parentFs.string() + ".");
        return nullptr;
    }
}

bool ModulePresetList::deleteFolder(PresetFileFolder* folder, bool alreadyGone)
{
    if (!folder || !folder->getParent()) return false;
    const Path fsPath = folder->getFsPath();
    if (!alreadyGone && !checkFileExists(fsPath, true)) return false;
    PresetFolder* successor = nullptr;
    if (folder->getPath() == currentFolderPath)
    {
        successor = folder->previousFolder(false);
        if (!successor) successor = folder->nextFolder(false);
        if (!successor) return false;
    }
    if (!alreadyGone && !ZQ_FilesystemSupport::moveToRecycleBin(fsPath))
    {
        viewMan.queueMessageBox("Delete Folder Error",
                                fsPath.string() + " could not be moved to the trash and stays as it is.");
        return false;
    }
    if (database) database->getImpl().removePath(folder->getPath());
    if (successor) setCurrentFolder(successor, true);
    folder->getParent()->removeChild(folder);
    notifyUpdateBegin();
    notifyRescanDone();
    return true;
}

bool ModulePresetList::forgetRemovedFiles(const std::vector<Path>& paths, int32_t mode)
{
    const auto isGone = [](const Path& path)
    {
        boost::system::error_code error;
        return !fs::exists(fs::symlink_status(path, error));
    };
    if (mode == 1)
    {
        if (!isDatabaseReady())
        {
            notifyRescanDone();
            return false;
        }
        for (const Path& path : paths)
            if (PresetFileFolder* folder = rootFolder ? rootFolder->findFileFolderByFsPath(path) : nullptr;
                folder && isGone(path))
                deleteFolder(folder, true);
        return true;
    }
    if (!database)
    {
        databaseWillChange(nullptr);
        return true;
    }
    if (!isDatabaseReady() || paths.empty()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    bool removed = false;
    for (const Path& path : paths)
    {
        if (!isGone(path)) continue;
        if (const std::optional<int64_t> presetID = impl.findPresetByPath(path))
            removed = impl.removePreset(*presetID, false) || removed;
    }
    if (!removed) return false;
    notifyUpdateBegin();
    return true;
}

bool ModulePresetList::duplicatePresets(const std::vector<PresetListItem*>& presetItems)
{
    if (presetItems.empty()) return false;
    const bool intoUser = options[PresetBrowserOptions::AlwaysSaveIntoUserFolder] && moduleName == "Presets";
    PresetFileFolder* user = intoUser ? findUserFolder() : nullptr;
    // Copies: the items may be reloaded while the copies register.
    std::vector<PresetRecord> records;
    for (const PresetListItem* item : presetItems)
        if (item && item->record) records.push_back(*item->record);
    std::vector<Path> made;
    PresetFileFolder* firstTarget = nullptr;
    bool sameFolder = true;
    for (const PresetRecord& record : records)
    {
        const Path source = ZQ_STD::makeFilePath(record.directory, record.name, record.extension);
        auto* targetFolder = dynamic_cast<PresetFileFolder*>(
            rootFolder ? rootFolder->findFolderByPath(BrowserPath(record.browserPath.string()), true)
                       : nullptr);
        Path targetDirectory = record.directory;
        Path target =
            ZQ_STD::uniqueNumberedPath(record.directory, record.name, nameLimit(), record.extension);
        if (user && !isInsideFolder(targetFolder, user))
        {
            targetFolder = user;
            targetDirectory = user->getFsPath();
            target = ZQ_STD::uniqueNumberedPath(targetDirectory, target.stem().string(), nameLimit(),
                                                target.extension().string());
        }
        // Nothing to register when the source vanished or the copy failed.
        if (!checkFileExists(source, true)) continue;
        boost::system::error_code error;
        fs::copy_file(source, target, fs::copy_options::none, error);
        if (error)
        {
            ZQ_STD::logPrintf("ERROR: Could not copy '%s' to '%s' - %s.", source.string().c_str(),
                              target.string().c_str(), error.message().c_str());
            viewMan.queueMessageBox("Duplicating preset failed",
                                    "Could not copy '" + source.filename().string() + "'.");
            continue;
        }
        if (database)
        {
            ZQ_Presets::Database::Impl& impl = database->getImpl();
            const auto [added, stored] =
                impl.addPresetFile(targetDirectory, target.stem().string(), target.extension().string());
            if (stored && added >= 0)
                if (const auto [mark, marked] = impl.getFavourite(record.presetID); marked)
                    impl.setFavourite(added, mark);
        }
        if (made.empty())
            firstTarget = targetFolder;
        else if (targetFolder != firstTarget)
            sameFolder = false;
        made.push_back(target);
    }

    notifyUpdateBegin();
    selection.clear();
    sendMessage(ZQ_Message_PresetSelectionChanged, 0, this);
    for (size_t index = 0; index < made.size(); ++index)
        if (PresetListItem* copy = findItemByFilePath(made[index]))
        {
            if (index == 0)
                loadPresetItem(copy);
            else
                selectItem(copy, 1);
        }
    if (sameFolder && firstTarget && dynamic_cast<PresetFileFolder*>(getCurrentFolder()))
        setCurrentFolder(firstTarget, true);
    else
        reloadCurrentFolder(true);
    return true;
}

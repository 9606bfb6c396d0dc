// Copy and move of dropped files and folders into a file folder, the conflict question, and the
// registration of files that arrived by other ways.
#include "foundation/ZQ_FilesystemSupport.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/browser/TransferList.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>

namespace fs = boost::filesystem;

namespace
{
// The conflict question's title and text.
std::pair<std::string, std::string> conflictQuestion(const std::vector<TransferItem*>& conflicts,
                                                     const fs::path& targetDirectory)
{
    const auto folders = size_t(std::count_if(conflicts.begin(), conflicts.end(),
                                              [](const TransferItem* item) { return item->isFolder; }));
    const size_t files = conflicts.size() - folders;
    const char* noun = files == 0     ? (folders == 1 ? "Folder" : "folders")
                       : folders == 0 ? (files == 1 ? "Preset" : "presets")
                                      : "items";
    const std::string what = conflicts.size() == 1
                                 ? fmt::format("{} {}", noun, conflicts.front()->source.filename().string())
                                 : fmt::format("{} {}", conflicts.size(), noun);
    return {what + " already exists.",
            fmt::format("{} already exists at {}.", what, targetDirectory.string())};
}

// The answer's choice; none when the drop is cancelled.
std::optional<int32_t> choiceOf(const std::string& answer)
{
    if (answer == "Cancel") return std::nullopt;
    if (answer == "Skip") return choiceSkip;
    return answer == "Replace" ? choiceReplace : answer == "Keep Both" ? choiceKeepBoth : choiceNone;
}

bool isImportablePreset(const fs::path& path)
{
    return isPresetFileExtension(path) && isNotDotUnderscoreFile(path);
}

bool isFolder(const fs::path& path)
{
    boost::system::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}
} // namespace

bool ModulePresetList::moveItemsToFolder(const std::vector<Path>& sources, PresetFileFolder* target)
{
    return transferItems(sources, target->getFsPath(), false, nullptr);
}

bool ModulePresetList::copyItemsToFolder(const std::vector<Path>& sources, PresetFileFolder* target,
                                         Copied copied)
{
    return transferItems(sources, target->getFsPath(), true, std::move(copied));
}

bool ModulePresetList::transferItems(const std::vector<Path>& sources, const Path& targetDirectory, bool copy,
                                     Copied copied)
{
    TransferList transfers(*this);
    transfers.collect(sources, targetDirectory);
    const std::vector<TransferItem*> conflicts = transfers.conflictingItems();
    if (conflicts.empty()) return runTransfers(transfers, copy, choiceNone, copied);
    const auto [title, text] = conflictQuestion(conflicts, targetDirectory);
    ZQ_Dialog::ask(title, text + "\nWhat to do?", {"Replace", "Keep Both", "Cancel"}, 2,
                   callbackGuard.bind(
                       [this, sources, targetDirectory, copy, copied](const std::string& answer)
                       {
                           const std::optional<int32_t> choice = choiceOf(answer);
                           if (!choice) return;
                           // The disk as it is now.
                           TransferList again(*this);
                           again.collect(sources, targetDirectory);
                           runTransfers(again, copy, *choice, copied);
                           if (std::any_of(sources.begin(), sources.end(), isFolder)) rebuildAfterArrival();
                       }));
    return false;
}

bool ModulePresetList::runTransfers(TransferList& transfers, bool copy, int32_t choice, const Copied& copied)
{
    if (!copy) return transfers.moveAll(choice);
    const bool done = transfers.copyAll(choice);
    if (!copied) return done;
    std::vector<Path> made;
    for (const TransferItem& item : transfers.getItems())
        if (item.transferred) made.push_back(item.finalTarget);
    copied(made);
    return done;
}

void ModulePresetList::rebuildAfterArrival()
{
    if (isDatabaseReady()) database->getImpl().rebuildDirectoryCache();
    rebuildFolderTree();
    notifyRescanDone();
    notifyUpdateBegin();
}

void ModulePresetList::addImportedFiles(const std::vector<Path>& paths,
                                        const std::vector<ImportedFileOrigin>& origins)
{
    if (database)
    {
        ZQ_Presets::Database::Impl& impl = database->getImpl();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            const Path& path = paths[i];
            if (const std::optional<int64_t> presetID = impl.findPresetByPath(path))
            {
                impl.updatePresetFromFile(*presetID, path);
                continue;
            }
            if (!isImportablePreset(path)) continue;
            const auto [added, stored] =
                impl.addPresetFile(path.parent_path(), path.stem().string(), path.extension().string());
            if (!stored || added < 0 || i >= origins.size() || !origins[i].valid) continue;
            if (const std::optional<int64_t> origin = impl.findPresetByPath(origins[i].originPath))
                if (const auto [mark, marked] = impl.getFavourite(*origin); marked)
                    impl.setFavourite(added, mark);
        }
    }
    notifyUpdateBegin();
}

bool ModulePresetList::addFilesToDatabase(const std::vector<Path>& paths)
{
    if (!isDatabaseReady()) return false;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const auto add = [&impl](const Path& file)
    {
        if (isImportablePreset(file))
            impl.addPresetFile(file.parent_path(), file.stem().string(), file.extension().string());
    };
    for (const Path& path : paths)
    {
        boost::system::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_regular_file(status)) add(path);
        if (!fs::is_directory(status)) continue;
        for (fs::recursive_directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error))
            if (fs::is_regular_file(entry->symlink_status())) add(entry->path());
    }
    return true;
}

bool ModulePresetList::removeExistingTarget(const Path& path)
{
    if (database && !isDatabaseReady()) return false;
    boost::system::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return true;
    const bool folder = fs::is_directory(status);
    if (!(folder ? removeExistingFolder(path) : removeExistingFile(path))) return false;
    if (database || !folder) notifyUpdateBegin();
    notifyRescanDone();
    return true;
}

bool ModulePresetList::removeExistingFile(const Path& path)
{
    if (!database) return ZQ_FilesystemSupport::moveToRecycleBin(path);
    const std::optional<int64_t> presetID = database->getImpl().findPresetByPath(path);
    if (!ZQ_FilesystemSupport::moveToRecycleBin(path)) return false;
    if (!presetID) return true;
    const int64_t removed = *presetID;
    if (currentPresetID == removed) currentPresetID.reset();
    database->getImpl().removePreset(removed, false);
    return true;
}

bool ModulePresetList::removeExistingFolder(const Path& path)
{
    PresetFileFolder* folder = rootFolder ? rootFolder->findFileFolderByFsPath(path) : nullptr;
    PresetFolder* successor = nullptr;
    if (folder && folder->getPath() == currentFolderPath)
    {
        successor = folder->previousFolder(false);
        if (!successor) successor = folder->nextFolder(false);
        if (!successor) return false;
    }
    else if (folder && database && !currentFolderPath.getText().empty() &&
             !rootFolder->findFolderByPath(currentFolderPath, false))
        successor = rootFolder->findFolderByName("Local", true);
    if (!ZQ_FilesystemSupport::moveToRecycleBin(path)) return false;
    if (database)
    {
        // A folder the tree does not show yet still leaves the database by its place in the library.
        ZQ_Presets::Database::Impl& impl = database->getImpl();
        if (folder)
            impl.removePath(folder->getPath());
        else if (const std::optional<BrowserPath> browserPath = impl.toDbPath(path))
            impl.removePath(*browserPath);
    }
    if (successor) setCurrentFolder(successor, true);
    if (folder) folder->getParent()->removeChild(folder);
    return true;
}

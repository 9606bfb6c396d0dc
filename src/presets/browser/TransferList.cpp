#include "presets/browser/TransferList.h"

#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <stdexcept>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace
{
TransferItem::PresetOrigin presetOriginOf(const ZQ_Presets::Database::Impl& database, const fs::path& file)
{
    const std::optional<int64_t> presetID = database.findPresetByPath(file);
    return {presetID.value_or(0), presetID.has_value()};
}
} // namespace

void TransferList::collect(const std::vector<Path>& sources, const Path& directory)
{
    targetDirectory = withoutTrailingSeparator(directory);
    const ZQ_Presets::Database::Impl* database =
        owner.isDatabaseReady() ? &owner.getDatabase()->getImpl() : nullptr;
    for (const Path& dropped : sources)
    {
        TransferItem item;
        item.source = withoutTrailingSeparator(dropped);
        boost::system::error_code error;
        const fs::file_status status = fs::status(item.source, error);
        if (fs::is_directory(status))
        {
            // "folder/." names the folder itself.
            if (item.source.filename_is_dot()) item.source = item.source.parent_path();
            item.isFolder = true;
            item.origin = database && database->isDirectoryCached(item.source);
        }
        else if (database && fs::is_regular_file(status))
            item.origin = presetOriginOf(*database, item.source);
        item.target = targetDirectory / item.source.filename();
        item.finalTarget = item.target;
        item.conflict = isSameEntry(item.target, item.source) ? TransferItem::intoOwnFolder
                        : entryExists(item.target)            ? TransferItem::targetExists
                                                              : TransferItem::noConflict;
        items.push_back(std::move(item));
    }
}

void TransferList::applyChoice(int32_t choice)
{
    for (TransferItem& item : items)
    {
        if (choice == choiceReplace && item.conflict == TransferItem::targetExists &&
            !owner.removeExistingTarget(item.target))
        {
            item.leftOut = true;
            owner.getViewMan().queueMessageBox("Replace Error",
                                               item.target.string() +
                                                   " could not be moved to the trash and stays as it is.");
        }
        if (choice == choiceSkip && item.conflict == TransferItem::targetExists) item.leftOut = true;
        const bool renamed = choice == choiceKeepBoth ? item.conflict != TransferItem::noConflict
                                                      : item.conflict == TransferItem::intoOwnFolder;
        if (renamed) item.needsNewName = true;
    }
}

std::vector<TransferItem*> TransferList::conflictingItems()
{
    std::vector<TransferItem*> found;
    for (TransferItem& item : items)
        if (item.conflict == TransferItem::targetExists) found.push_back(&item);
    return found;
}

bool TransferList::expandFolder(std::vector<Path>& dirs, const Path& srcDir, const Path& dstDir,
                                ZQ_Presets::Database* database)
{
    dirs.push_back(dstDir);
    for (fs::directory_iterator entry(srcDir), end; entry != end; ++entry)
    {
        const fs::file_status status = entry->symlink_status();
        const Path to = dstDir / entry->path().filename();
        if (fs::is_directory(status))
            expandFolder(dirs, entry->path(), to, database);
        else if (fs::is_regular_file(status))
        {
            TransferItem& file = folderFiles.emplace_back();
            file.source = entry->path();
            file.target = file.finalTarget = to;
            file.insideFolder = true;
            if (database) file.origin = presetOriginOf(database->getImpl(), entry->path());
            work.push_back(&file);
        }
    }
    return true;
}

void TransferList::copyWithDatabase(ZQ_Presets::Database& database)
{
    ZQ_Presets::Database::Impl& impl = database.getImpl();
    std::vector<Path> dirs;
    for (TransferItem& item : items)
    {
        if (item.leftOut) continue;
        if (!item.isFolder)
        {
            work.push_back(&item);
            continue;
        }
        if (item.needsNewName) item.makeFreeTarget(owner.maxNameLength);
        expandFolder(dirs, item.source, item.finalTarget, item.inDirectoryCache() ? &database : nullptr);
    }
    for (const Path& dir : dirs)
        fs::create_directory(dir);
    for (TransferItem& item : items)
        if (item.isFolder && !item.leftOut) item.transferred = true;
    for (TransferItem* item : work)
    {
        if (item->needsNewName) item->makeFreeTarget(owner.maxNameLength);
        // Fails on an existing target: nothing is overwritten.
        fs::copy_file(item->source, item->finalTarget);
        item->transferred = true;
        const Path& copy = item->finalTarget;
        const auto [presetID, added] =
            impl.addPresetFile(copy.parent_path(), copy.stem().string(), copy.extension().string());
        if (!added || presetID < 0 || !item->presetOrigin().found) continue;
        if (const auto [mark, marked] = impl.getFavourite(item->presetOrigin().presetID); marked)
            impl.setFavourite(presetID, mark);
    }
}

void TransferList::copyWithoutDatabase()
{
    for (TransferItem& item : items)
    {
        if (item.leftOut) continue;
        if (item.needsNewName) item.makeFreeTarget(owner.maxNameLength);
        item.transferred = ZQ_FilesystemSupport::copyRecursive(item.source, item.finalTarget);
    }
}

bool TransferList::copyAll(int32_t choice)
{
    applyChoice(choice);
    ZQ_Presets::Database* database = owner.isDatabaseReady() ? owner.getDatabase().get() : nullptr;
    try
    {
        if (database)
            copyWithDatabase(*database);
        else
            copyWithoutDatabase();
    }
    catch (const std::exception& error)
    {
        logMessage("ERROR: Could not copy into '{}' - {}.", targetDirectory.string(), error.what());
        owner.getViewMan().queueMessageBox("Copy Error", "Could not copy everything to " +
                                                             targetDirectory.string() + ":\n" + error.what());
    }
    if (std::any_of(items.begin(), items.end(), [](const TransferItem& item) { return item.isFolder; }))
    {
        if (database) database->getImpl().rebuildDirectoryCache();
        owner.rebuildFolderTree();
        owner.notifyRescanDone();
    }
    const auto wasCopied = [](const TransferItem* item) { return item->transferred; };
    const bool copied =
        std::any_of(work.begin(), work.end(), wasCopied) ||
        std::any_of(items.begin(), items.end(), [](const TransferItem& item) { return item.transferred; });
    if (!copied) return false;
    owner.notifyUpdateBegin();
    return true;
}

void TransferList::registerMovedItem(const TransferItem& item, bool secondPass,
                                     ZQ_Presets::Database& database)
{
    ZQ_Presets::Database::Impl& impl = database.getImpl();
    const Path& moved = item.finalTarget;
    if (item.isFolder)
    {
        const std::optional<ZQ_Presets::BrowserPath> from = impl.toDbPath(item.source);
        const std::optional<ZQ_Presets::BrowserPath> to = impl.toDbPath(moved);
        if (item.inDirectoryCache() && from && to)
            impl.movePresetPaths(*from, *to, false);
        else
            impl.addDirectory(moved);
        return;
    }
    const TransferItem::PresetOrigin& origin = item.presetOrigin();
    if (!origin.found)
    {
        impl.addPresetFile(moved.parent_path(), moved.stem().string(), moved.extension().string());
        return;
    }
    const std::optional<ZQ_Presets::BrowserPath> folder = impl.toDbPath(moved.parent_path());
    if (!folder) throw std::runtime_error("the target lies below no library folder");
    impl.setPresetPath(origin.presetID, *folder);
    if (secondPass) impl.renamePresetEntry(origin.presetID, moved.stem().string());
}

bool TransferList::moveItem(TransferItem& item, bool secondPass, ZQ_Presets::Database* database)
{
    if (!ZQ_FilesystemSupport::move(item.source, item.finalTarget))
    {
        logMessage("ERROR: Can not move path '{}' to '{}' - {}.", item.source.string(),
                   item.finalTarget.string(), "the file system refused it");
        return false;
    }
    item.transferred = true;
    if (!database) return true;
    try
    {
        registerMovedItem(item, secondPass, *database);
    }
    catch (const std::exception& error)
    {
        logMessage("ERROR: Can not move path '{}' to '{}' - {}.", item.source.string(),
                   item.finalTarget.string(), error.what());
    }
    return true;
}

bool TransferList::moveAll(int32_t choice)
{
    applyChoice(choice);
    ZQ_Presets::Database* database = owner.isDatabaseReady() ? owner.getDatabase().get() : nullptr;
    const TransferItem* lastFolder = nullptr;
    bool moved = false;
    for (const bool secondPass : {false, true})
        for (TransferItem& item : items)
        {
            if (item.conflict == TransferItem::intoOwnFolder || item.leftOut ||
                item.needsNewName != secondPass)
                continue;
            if (secondPass) item.makeFreeTarget(owner.maxNameLength);
            if (!moveItem(item, secondPass, database)) continue;
            moved = true;
            if (item.isFolder) lastFolder = &item;
        }
    if (lastFolder)
    {
        if (database) database->getImpl().rebuildDirectoryCache();
        owner.rebuildFolderTree();
        if (database && owner.getRootFolder())
            if (PresetFileFolder* folder =
                    owner.getRootFolder()->findFileFolderByFsPath(lastFolder->finalTarget))
                owner.setCurrentFolder(folder, true);
    }
    if (!moved) return false;
    owner.notifyUpdateBegin();
    return true;
}

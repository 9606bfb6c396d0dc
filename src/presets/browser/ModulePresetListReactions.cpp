// How a preset list follows its preset database, the other processes that share the database file and
// the file system: the delegate slots, the rebuilt folder tree, rescans, and the preset manager view's
// rows with their time-sliced counts.
#include "presets/browser/ModulePresetList.h"

#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Object.h"
#include "presets/browser/PresetDBFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <exception>

namespace
{
// The names of the library's two top file folders, the scan roots.
constexpr const char* libraryRootNames[] = {"Local", "User"};
constexpr std::chrono::milliseconds rowsBudget{10};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool isAncestorOrSelf(PresetFolder* candidate, PresetFolder* folder)
{
    for (PresetFolder* at = folder; at; at = at->getParent())
        if (at == candidate) return true;
    return false;
}
} // namespace

// Delegate slots

void ModulePresetList::databaseStateChanged(ZQ_Presets::Database*, int32_t state, int32_t flag)
{
    switch (state)
    {
    case ZQ_Presets::kStateWriting:
        treeRebuildPending = true;
        sendMessage(ZQ_Message_DatabaseWriting, 0, moduleNameData());
        break;
    case ZQ_Presets::kStateRescanning:
    case ZQ_Presets::kStateParsing:
    case ZQ_Presets::kStateOtherProcess:
        treeRebuildPending = true;
        sendMessage(ZQ_Message_DatabaseScanning, state - ZQ_Presets::kStateRescanning, moduleNameData());
        break;
    case ZQ_Presets::kStateReady:
        onDatabaseReady(flag != 0);
        break;
    default:
        break;
    }
}

void ModulePresetList::onDatabaseReady(bool flag)
{
    if (!treeRebuildPending)
    {
        if (flag) sendMessage(ZQ_Message_DatabaseReady, 0, moduleNameData());
    }
    else
    {
        const auto start = std::chrono::steady_clock::now();
        rebuildFolderTree();
        treeRebuildPending = false;
        applyFolderExpansionLevel();
        setDisplayRootFolderFromAudioMan();
        enterStartFolder();
        // Kept after the stored folder was followed, which the reloaded folders must not undo.
        const BrowserPath keptCurrent = currentFolderPath;
        if (currentPresetExtension != "host")
        {
            currentPresetID = database ? database->getImpl().lookupPresetID(
                                             currentPresetName, currentPresetExtension, currentFolderPath)
                                       : std::nullopt;
            if (PresetItemRef current = findCurrentPreset(); current.item && !isSelected(current.item))
            {
                selection.clear();
                selectItem(current.item, 1);
            }
        }

        std::vector<BrowserPath> expanded;
        forEachFolderOfTree(
            [&](PresetFolder& folder)
            {
                if (folder.isExpanded()) expanded.push_back(folder.getPath());
            });
        forEachFolder(&PresetFolder::databaseReloaded);
        for (const BrowserPath& path : expanded)
            if (PresetFolder* folder = rootFolder ? rootFolder->findFolderByPath(path, false) : nullptr)
                folder->setExpanded(true);
        if (!keptCurrent.empty() && rootFolder)
            if (PresetFolder* folder = rootFolder->findFolderByPath(keptCurrent, false))
                setCurrentFolder(folder, true);

        sendMessage(ZQ_Message_DatabaseReady, 0, moduleNameData());
        if (options[PresetBrowserOptions::ProfilePresetScan])
            ZQ_STD::logPrintf("database ready update in %.3f sec.\n", secondsSince(start));
    }
    // The editor's timer starts its armed image loader only once the library is ready.
    viewMan.setPresetDatabaseReady(true);
    folderRowsState = 1;
}

void ModulePresetList::enterStartFolder()
{
    if (!startFolderPending || !isDatabaseReadable()) return;
    startFolderPending = false;
    PresetFolder* current = getCurrentFolder();
    const std::vector<PresetFileFolder*> tops = getLibraryRootFolders();
    if (std::find(tops.begin(), tops.end(), current) == tops.end()) return;
    if (PresetFolder* start = startFolderWithin(current); start != current) setCurrentFolder(start, true);
}

PresetFolder* ModulePresetList::startFolderWithin(PresetFolder* folder)
{
    const std::vector<PresetFolder*> children = folder->getChildren();
    if (children.empty() || folder->hasPresets()) return folder;
    const auto holdsPresets = [](PresetFolder* child) { return child->hasPresets(); };
    const auto factory = std::find_if(children.begin(), children.end(), [&](PresetFolder* child)
                                      { return child->getName() == "Factory" && holdsPresets(child); });
    if (factory != children.end()) return *factory;
    const auto other = std::find_if(children.begin(), children.end(), holdsPresets);
    return other != children.end() ? *other : folder;
}

void ModulePresetList::databaseDidChange(ZQ_Presets::Database*)
{
    sendMessage(ZQ_Message_PresetChanged, 0, moduleNameData());
    folderRowsState = 1;
}

void ModulePresetList::databaseWillChange(ZQ_Presets::Database*)
{
    reloadCurrentFolder(false);
    forEachFolder(&PresetFolder::contentChanged);
    sendMessage(ZQ_Message_DatabaseWillChange, 0, moduleNameData());
    folderRowsState = 1;
}

void ModulePresetList::databaseRescanned(ZQ_Presets::Database*, bool full)
{
    if (full) rebuildFolderTree();
    reloadCurrentFolder(false);
    forEachFolder(&PresetFolder::contentChanged);
    sendMessage(ZQ_Message_DisplayRootChanged, 0, moduleNameData());
    folderRowsState = 1;
}

void ModulePresetList::favouritesChanged(ZQ_Presets::Database*)
{
    forEachFolder(&PresetFolder::favouritesChanged);
    notifyUpdateEnd();
    reloadCurrentFolder(true);
    folderRowsState = 1;
}

void ModulePresetList::presetFieldChanged(ZQ_Presets::Database*, int32_t fieldKind)
{
    forEachFolderOfTree([fieldKind](PresetFolder& folder) { folder.presetFieldChanged(fieldKind); });
    notifyRescanDone();
    notifyUpdateBegin();
    notifyUpdateEnd();
    reloadCurrentFolder(true);
    folderRowsState = 1;
}

void ModulePresetList::searchResultsChanged(ZQ_Presets::Database*)
{
    forEachFolder(&PresetFolder::searchResultsChanged);
    folderRowsState = 1;
}

void ModulePresetList::databaseClosing(ZQ_Presets::Database*)
{
    if (!database) return;
    database->removeDelegate(this);
    database.reset();
}

void ModulePresetList::requestRedraw(ZQ_Presets::Database*)
{
    if (ZQ_Object* tree = viewMan.getTreeObject()) tree->broadcast(0, ZQ_Message_RedrawRequest, 0, nullptr);
}

// The tree

void ModulePresetList::updateFolderList()
{
    folderListRefreshRequested = false;
    const auto start = std::chrono::steady_clock::now();
    rebuildFolderTree();
    ZQ_STD::logPrintf("update folder list in %.3f sec.\n", secondsSince(start));
}

std::vector<PresetFileFolder*> ModulePresetList::getLibraryRootFolders()
{
    std::vector<PresetFileFolder*> folders;
    if (rootFolder)
        for (const char* name : libraryRootNames)
            if (auto* folder = dynamic_cast<PresetFileFolder*>(rootFolder->findFolderByName(name, true)))
                folders.push_back(folder);
    return folders;
}

void ModulePresetList::rebuildFolderTree()
{
    if (!rootFolder) return;
    std::vector<Path> expanded;
    forEachFolderOfTree(
        [&](PresetFolder& folder)
        {
            if (auto* fileFolder = dynamic_cast<PresetFileFolder*>(&folder);
                fileFolder && folder.isExpanded())
                expanded.push_back(fileFolder->getFsPath());
        });

    const std::vector<PresetFileFolder*> tops = getLibraryRootFolders();
    const auto createDirectory = [](PresetFileFolder& folder)
    {
        try
        {
            folder.createDirectory();
        }
        catch (const std::exception& error)
        {
            ZQ_STD::logFormatted("Could not create dir at {} - {}.", folder.getFsPath().string(),
                                 error.what());
        }
    };
    if (database)
    {
        for (PresetFileFolder* top : tops)
            createDirectory(*top);
        const PresetDirectoryCache* cache = database->getImpl().getFolderCache();
        if (cache && !cache->children.empty())
            for (PresetFileFolder* top : tops)
                if (auto* databaseFolder = dynamic_cast<PresetDBFolder*>(top))
                    if (const PresetDirectoryCache* node = cache->findChildByName(top->getName()))
                        databaseFolder->buildFromDirectoryCache(node);
    }
    else if (auto* local = dynamic_cast<PresetFileFolder*>(rootFolder->findFolderByName("Local", true)))
    {
        createDirectory(*local);
        local->scanSubFolders();
    }
    folderRowsState = 1;

    if (expanded.empty()) return;
    forEachFolderOfTree(
        [&](PresetFolder& folder)
        {
            auto* fileFolder = dynamic_cast<PresetFileFolder*>(&folder);
            if (fileFolder && !folder.isExpanded() &&
                std::find(expanded.begin(), expanded.end(), fileFolder->getFsPath()) != expanded.end())
                folder.setExpanded(true);
        });
}

void ModulePresetList::rescanPresets()
{
    updateFolderList();
    if (database)
        database->getImpl().startRescan(options[PresetBrowserOptions::ProfilePresetScan],
                                        options[PresetBrowserOptions::SlowPresetScan], ZQ_Presets::fullScan);
    else if (rootFolder)
        setCurrentFolder(rootFolder->findFolderByName("Local", true), true);
    folderRowsState = 1;
}

void ModulePresetList::notifyRescanDone()
{
    if (database)
    {
        ZQ_Presets::Database* owner = database.get();
        database->getImpl().forEachDelegate([owner](ZQ_Presets::DatabaseUpdatesDelegate& delegate)
                                            { delegate.databaseRescanned(owner, true); });
    }
    else
        databaseRescanned(nullptr, true);
}

// Other processes

void ModulePresetList::syncWithDatabaseChanges()
{
    if (!database) return;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const bool profile = options[PresetBrowserOptions::ProfilePresetScan];
    const bool slow = options[PresetBrowserOptions::SlowPresetScan];
    const bool held = impl.holdsLock();
    const bool taken = !held && impl.takeLock();
    if (held || taken)
    {
        const int scan = impl.getScanState();
        // The lock's last holder is gone and left its scan unfinished (1 and 2: it died, 3: it quit);
        // this process is the holder now and scans, as a set-up that takes the lock would.
        if (taken && scan != 0)
        {
            impl.recoverInterruptedScan(profile, slow);
            return;
        }
        if (scan == 3)
        {
            impl.startRescan(profile, slow, ZQ_Presets::fullScan);
            return;
        }
        if (scan != 0) return; // this process's own scan runs
    }
    followDatabaseChanges();
}

void ModulePresetList::followDatabaseChanges()
{
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    int64_t counter = 0;
    try
    {
        counter = impl.getChangeCounter();
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: could not read the change counter - %s", error.what());
        return;
    }
    if (counter == impl.getLastSeenChangeCount()) return;
    impl.setLastSeenChangeCount(counter);

    impl.reloadDirectoryCaches();
    updateFolderList();
    notifyRescanDone();
    notifyUpdateBegin();
    notifyUpdateEnd();
    impl.reloadSearchLists();
    impl.notifySearchesChanged();
}

// The file system

void ModulePresetList::recordFileChange(int32_t kind, bool listChanges)
{
    if (kind == 1)
        foldersChanged = true;
    else
    {
        pendingWillChange = pendingWillChange || listChanges;
        pendingDidChange = true;
    }
}

void ModulePresetList::fileCreated(const std::filesystem::path&, int32_t kind)
{
    recordFileChange(kind, true);
}

void ModulePresetList::fileRemoved(const std::filesystem::path&, int32_t kind)
{
    recordFileChange(kind, true);
}

void ModulePresetList::fileModified(const std::filesystem::path&, int32_t kind)
{
    recordFileChange(kind, false);
}

void ModulePresetList::fileRenamed(const std::filesystem::path&, const std::filesystem::path&, int32_t kind)
{
    recordFileChange(kind, true);
}

void ModulePresetList::fileMoved(const std::filesystem::path&, const std::filesystem::path&, int32_t kind)
{
    recordFileChange(kind, true);
}

void ModulePresetList::changesBegin()
{
    pendingWillChange = pendingDidChange = foldersChanged = false;
}

// The flags stay set until the next batch begins.
void ModulePresetList::changesComplete(bool inconclusive)
{
    if (inconclusive) pendingWillChange = pendingDidChange = foldersChanged = true;
    if (foldersChanged)
    {
        if (isDatabaseReadable()) database->getImpl().rebuildDirectoryCache();
        rebuildFolderTree();
        notifyRescanDone();
    }
    if (pendingWillChange) notifyUpdateBegin();
    if (pendingDidChange) notifyUpdateEnd();
}

// The rows

bool ModulePresetList::isShownInRows(PresetFolder& folder) const
{
    return options[PresetBrowserOptions::ShowJunk] || folder.getName() != "Junk";
}

std::vector<PresetFolderRow> ModulePresetList::collectFolderRows(bool includeCollapsed)
{
    std::vector<PresetFolderRow> rows;
    PresetFolder* displayRoot = getDisplayRootFolder();
    if (!displayRoot) return rows;
    if (!displayRoot->isExpanded()) displayRoot->setExpanded(true);
    const int32_t base = displayRoot->getLevel();
    for (PresetFolder* folder = displayRoot->nextFolder(includeCollapsed);
         folder && folder->getLevel() > base; folder = folder->nextFolder(includeCollapsed))
        if (isShownInRows(*folder)) rows.push_back({folder, folder->getLevel() - base});
    if (base == 0) return rows;

    // The virtual top-level folders stay reachable below a file folder as display root.
    for (PresetFolder* top : rootFolder->getChildren())
    {
        if (isAncestorOrSelf(top, displayRoot) || dynamic_cast<PresetFileFolder*>(top) ||
            !isShownInRows(*top))
            continue;
        rows.push_back({top, top->getLevel()});
        for (PresetFolder* folder = top->nextFolder(false); folder && folder->getLevel() > top->getLevel();
             folder = folder->nextFolder(false))
            rows.push_back({folder, folder->getLevel()});
    }
    return rows;
}

bool ModulePresetList::refreshFolderRows(bool visible)
{
    if (!visible || folderRowsState == 0 || !isDatabaseReady()) return false;
    if (folderRowsState == 1)
    {
        folderRows = collectFolderRows(true);
        folderRowsState = 2;
    }
    const std::chrono::steady_clock::time_point start = rowsClock();
    bool refreshed = false;
    bool pending = false;
    bool stoppedEarly = false;
    for (const PresetFolderRow& row : folderRows)
    {
        if (!row.folder->needsRefresh) continue;
        if (!row.folder->countRequested)
        {
            pending = true;
            continue;
        }
        row.folder->refreshCount();
        refreshed = true;
        if (rowsClock() - start > rowsBudget)
        {
            stoppedEarly = true;
            break;
        }
    }
    // After an early stop the next draw goes on with the rows not reached.
    if (!pending && !stoppedEarly) folderRowsState = 0;
    return refreshed;
}

#pragma once
// The preset database's work: its schema and the opening sequence, the lock between processes, the
// database states and the scan flag, the change counter, the notifications, the lookups and the
// listener that follows changes on disk.
#include "foundation/ZQ_TimerClient.h"
#include "platform/ZQ_FileLock.h"
#include "platform/ZQ_FilesystemObserver.h"
#include "presets/database/PresetDirectoryCache.h"
#include "presets/database/PresetMetaData.h"
#include "presets/database/PresetRecord.h"
#include "presets/database/PresetScanRecord.h"
#include "presets/database/ZQ_BrowserPath.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_SqliteCachedStatement.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_UnwrittenMarks.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ZQ_Sqlite
{
class Statement;
}
namespace ZQ_Tags
{
class Description;
}

namespace ZQ_Presets
{
class DatabaseUpdatesDelegate;
class SavedSearches;
class SearchHistory;

// The states of a database.
enum DatabaseState : int32_t
{
    kStateMade = 0,
    kStateSettingUp = 1,
    kStateRescanning = 2,
    kStateParsing = 3,
    kStateOtherProcess = 4,
    kStateWriting = 5,
    kStateReady = 6,
};

// The mode of a rescan: rebuild the tables, or add the files the database does not hold yet.
enum ScanMode : int
{
    fullScan = 0,
    incrementalScan = 1,
};

struct ScanRoot
{
    BrowserPath browserPath;
    boost::filesystem::path fsPath;
};

// Answers whether the first record, by its wide name, sorts before the second.
using RecordComparison = std::function<bool(const std::u16string&, const std::u16string&)>;

class Database::Impl : public ZQ_TimerClient, public ZQ_FilesystemObserver::Listener
{
  public:
    Impl(Database& owner, const std::string& path);
    ~Impl() override;

    // The opening sequence; false when a set-up ran before (the search lists are reloaded) or when
    // another process holds the database.
    bool setup(const boost::filesystem::path& tagsText, const boost::filesystem::path& nksMapping,
               bool profile, bool scanOnStartup, bool slow);
    // 0 new globals row, 1 outdated row replaced, 2 current row.
    int setupGlobals();
    void createPresetTables();
    bool tagsInSync() const;

    // The shared scan flag: 1 full scan, 2 rescan, 3 quit while scanning, else 0; 1 when unreadable.
    // Only the holder of the lock writes it, so the holder reads the file once and then knows it.
    int getScanState() const;
    // Writes the shared scan flag (0 to 3); a failing statement throws and leaves the known flag.
    void writeScanFlag(int flag);
    int64_t getChangeCounter() const;
    void bumpChangeCounter();
    int64_t getLastSeenChangeCount() const { return lastSeenChangeCount.load(); }
    void setLastSeenChangeCount(int64_t count) { lastSeenChangeCount.store(count); }

    void notifyStateChanged();
    // A soundset install holds the database as rescan-requested (flag and state 2) so that the views
    // show it busy and the timer leaves the state alone; the release marks it ready again and walks the
    // folders anew. A failing statement throws.
    void holdForInstall();
    void releaseAfterInstall();
    void notifyUpdateBegin(DatabaseUpdatesDelegate* delegate);
    void notifyUpdateEnd(DatabaseUpdatesDelegate* delegate);
    void notifySearchesChanged();
    // Follows the shared scan flag, delivers the state, then the observer's batch; always true.
    bool timerCallback() override;

    int32_t getState() const { return state.load(); }
    int32_t getReportedState() const { return reportedState; }
    // Whether this process may scan and write the scan flag. A database in memory has no lock file and
    // counts as holding it.
    bool holdsLock() const { return inMemory || lock.isHeld(); }
    bool isInMemory() const { return inMemory; }
    // Takes the lock unless another holder has it; a process that was refused follows the holder and
    // may take it later.
    bool takeLock();
    const ZQ_Sqlite::Connection& getConnection() const { return connection; }
    Database& getOwner() const { return owner; }

    void addScanRoot(const BrowserPath& browserPath, const boost::filesystem::path& fsPath);
    const std::vector<ScanRoot>& getScanRoots() const { return scanRoots; }

    void addDelegate(DatabaseUpdatesDelegate* delegate);
    void removeDelegate(DatabaseUpdatesDelegate* delegate);
    const std::vector<DatabaseUpdatesDelegate*>& getDelegates() const { return delegates; }
    // Calls every registered delegate once, in order; one that leaves meanwhile is not called.
    template <typename Call> void forEachDelegate(Call call);

    // Replaces the tag model and fills it from the attached tags database.
    void setTagDescription(std::unique_ptr<ZQ_Tags::Description> description,
                           const ZQ_Sqlite::Connection& tagsConnection);
    const ZQ_Tags::Description& getTagDescription() const { return *tagDescription; }

    // Made by the first set-up.
    const std::shared_ptr<SavedSearches>& getSavedSearches() const { return savedSearches; }
    const std::shared_ptr<SearchHistory>& getSearchHistory() const { return searchHistory; }
    // Both lists read their rows again from their tables.
    void reloadSearchLists();

    // The scan. A rescan starts only from states 1 and 6 while no process scans; mode 0 rebuilds the
    // tables, mode 1 adds the files the database does not hold yet.
    bool startRescan(bool profile, bool slow, int mode);
    // Stops a running scan and waits for it.
    void abortScan();
    // Ends a scan as one that stopped early (flag 3, ready): the next start scans again. False.
    bool markQuitWhileScanning();
    // Scans again after a holder that is gone left its scan unfinished (flag 1, 2 or 3), as the set-up
    // does for the process that takes the lock; only for the holder of the lock. False when it is not held.
    bool recoverInterruptedScan(bool profile, bool slow);
    bool isScanning() const { return scanning.load(); }
    // 0..1 while parsing, 100 once complete.
    float getScanProgress() const { return scanProgress.load(); }
    // One file through the scan's filter and insert: its presetID and whether it was stored.
    std::pair<int64_t, bool> scanPresetFileInfo(const boost::filesystem::path& file,
                                                const BrowserPath& browserRoot,
                                                const boost::filesystem::path& fsRoot,
                                                std::optional<int64_t> presetID);
    // The row of a record under the given presetID, else MAX + 1; -1 when it could not be stored.
    int64_t insertPreset(const PresetScanRecord& record, std::optional<int64_t> presetID);

    // The directory caches: scanCache as the walk fills it, tableCache as main.dirCache holds it. A
    // reader uses a cache only while its valid flag is set; every writer clears the flag first.
    bool loadDirectoryCacheIfValid(bool logTiming);
    // Walks the scan roots for their folders alone (no presets); false while an event batch is open.
    bool rebuildDirectoryCache();
    void reloadDirectoryCaches();
    bool isDirectoryCached(const boost::filesystem::path& path) const;
    // The scan's tree when valid, else the table's when valid, else null.
    const PresetDirectoryCache* getFolderCache() const;
    bool isTableCacheValid() const { return tableCacheValid.load(); }
    // Changes on disk below the scan roots, applied while this instance holds the lock and the
    // database is ready; events of other states are remembered as a whole and answered by one full
    // rescan. Each batch's flags act at its changesComplete, which does the batch's one cache rebuild.
    void fileCreated(const std::filesystem::path& path, int32_t kind) override;
    void fileRemoved(const std::filesystem::path& path, int32_t kind) override;
    void fileModified(const std::filesystem::path& path, int32_t kind) override;
    void fileRenamed(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                     int32_t kind) override;
    void fileMoved(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                   int32_t kind) override;
    void changesBegin() override;
    void changesComplete(bool inconclusive) override;
    // Made once this instance holds the lock; polled by the timer, one batch a tick.
    void setObserver(std::unique_ptr<ZQ_FilesystemObserver> made);
    ZQ_FilesystemObserver* getObserver() const { return observer.get(); }
    bool areChangesBlocked() const { return changesBlocked.load(); }

    // Path mapping through the scan roots. A path lies under a root only at an element boundary.
    std::optional<BrowserPath> toDbPath(const boost::filesystem::path& directory) const;
    boost::filesystem::path toFsPath(const BrowserPath& browserPath) const;
    boost::filesystem::path rootFsPathFor(const BrowserPath& browserPath) const;
    BrowserPath rootDbPathFor(const BrowserPath& browserPath) const;

    // Exact name and format.
    std::vector<int64_t> findPresetIDs(const std::string& name, const std::string& extension) const;
    // The name without regard to case, the row of the exact name first.
    std::optional<int64_t> lookupPresetID(const std::string& name, const std::string& extension,
                                          const BrowserPath& browserPath) const;
    std::optional<int64_t> findPresetByPath(const boost::filesystem::path& file) const;

    // Rows of presetID, name, path, format and mark.
    std::vector<std::unique_ptr<PresetRecord>> readPresetRows(ZQ_Sqlite::Statement& statement) const;
    std::vector<std::unique_ptr<PresetRecord>> queryPresets(const std::string& sql,
                                                            const RecordComparison& comparison) const;
    std::vector<std::unique_ptr<PresetRecord>>
    queryPresetsWithStrings(const std::string& sql, const std::vector<std::string>& texts,
                            const RecordComparison& comparison) const;
    int64_t queryCountWithStrings(const std::string& sql, const std::vector<std::string>& texts) const;
    std::vector<std::string> queryDistinctStrings(const std::string& sql,
                                                  const std::vector<std::string>& texts = {}) const;
    BrowserPath getPresetPath(int64_t presetID) const;
    std::unique_ptr<PresetRecord> getPresetRecord(int64_t presetID);
    std::unique_ptr<PresetMetaData> getPresetMetaData(int64_t presetID);
    // A text field by its preset field kind; "" when there is none.
    std::string getBank(int32_t fieldKind, int64_t presetID) const;

    // Tag and favourite edits of single presets; callers notify the update delegates. A favourite mark
    // is a position in the "Favourites" group (0 junk), -1 none.
    bool hasTag(int64_t presetID, int64_t tagID) const;
    // At most 10 tags in the sub-categories of "Categories": true when the preset has the tag afterwards.
    bool addTag(int64_t presetID, int64_t tagID);
    // No checks and no change count: the tags of a file the scan adds on its own.
    bool tagsNoCheck(int64_t presetID, const std::vector<int64_t>& tagIDs);
    bool removeTag(int64_t presetID, int64_t tagID);
    bool removeTagRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID);
    int64_t countCategoryTags(int64_t presetID) const;
    // Junk and favourite marks exclude each other: a preset has at most one of them. A mark the disk
    // has no space for is kept, shown as set, and written back by the timer once there is space.
    void setFavourite(int64_t presetID, int32_t mark);
    bool holdsUnwrittenMarks() const { return !unwrittenMarks.empty(); }
    // The set-up found the disk full: the library is read as it is and nothing was written.
    bool isWaitingForSpace() const { return waitingForSpace.load(); }
    // The preset's mark as {tagID, found}.
    std::pair<int32_t, bool> getFavourite(int64_t presetID) const;
    // Removes the marks from every preset; without a list every favourite mark, never junk.
    void clearFavouriteMarks(const std::optional<std::vector<int32_t>>& tagIDs = std::nullopt);
    // The same three for a caller that makes several edits one change (in its transaction): a failed
    // statement throws instead of being logged, and the change count is the caller's to bump.
    // writeFavourite is false when there was nothing to change.
    bool writeFavourite(int64_t presetID, int32_t mark);
    std::optional<int32_t> readFavourite(int64_t presetID) const;
    void removeFavouriteMarks(const std::optional<std::vector<int32_t>>& tagIDs);

    // Marks across a full rescan: copied into main.favDump keyed by path, name and format, applied to
    // the new rows, then emptied.
    bool dumpFavourites(bool logTiming);
    void clearFavouritesDump(bool logTiming);
    // False when an SQLite error ended the restore: the marks not yet restored are still in the dump.
    bool restoreFavouritesDump(bool logTiming);
    // The marks an older library kept in a text file of folder and file-name lines.
    void restoreOldFavourites(const boost::filesystem::path& file, int32_t mark, bool logging);

    // Edits that follow changes to preset files and folders between scans.
    bool removePreset(int64_t presetID, bool keepMarks);
    // removePreset without a transaction of its own.
    bool deletePresetRows(int64_t presetID, bool keepMarks);
    void renamePresetEntry(int64_t presetID, const std::string& name);
    void setPresetPath(int64_t presetID, const BrowserPath& browserPath);
    // The distinct paths of presets in the folder and below it.
    std::vector<BrowserPath> findPathsUnder(const BrowserPath& browserPath) const;
    void movePresetPaths(const BrowserPath& oldPath, const BrowserPath& newPath, bool rebuildCache);
    // Removes the folder's presets with their marks and its directory cache rows.
    void removePath(const BrowserPath& browserPath);
    void setPresetField(int64_t presetID, int32_t fieldKind, const std::string& text);
    // Kind 1 renames an author, kind 7 a bank, in every preset; other kinds do nothing.
    void updateBankName(int32_t fieldKind, const std::string& oldText, const std::string& newText);
    // Reads the file again under its presetID, so a kept mark applies again; tells the update delegates.
    void updatePresetFromFile(int64_t presetID, const boost::filesystem::path& file);
    // Through the scan's one-file insert, under the first scan root that holds the file.
    std::pair<int64_t, bool> insertPresetFile(const boost::filesystem::path& file,
                                              std::optional<int64_t> presetID);
    std::pair<int64_t, bool> addPresetFile(const boost::filesystem::path& directory, const std::string& name,
                                           const std::string& extension);
    // Every file below the folder but "._" ones, telling the update delegates after each.
    void addDirectory(const boost::filesystem::path& directory);
    // Under the scan mutex, in one transaction that a failure rolls back whole; progress (last index, index)
    // after every file handled.
    void updateFiles(const std::vector<boost::filesystem::path>& changed,
                     const std::vector<boost::filesystem::path>& added,
                     const std::function<void(int, int)>& progress);

  private:
    // The marks a list names, or every favourite mark (never junk).
    std::vector<int32_t> favouriteMarks(const std::optional<std::vector<int32_t>>& tagIDs) const;
    void removeFavouriteMark(int32_t tagID);
    // The kept marks in one transaction, the delegates told; false when none could be written (the
    // marks a full disk or another writer still holds up stay kept).
    bool writeUnwrittenMarks();
    // The set-up's writes once the database is locked: the change count, the scan flag, the scan.
    bool startAfterLock(int globals, bool profile, bool scanOnStartup, bool slow);
    void repairIndexes();
    void attachTags(const boost::filesystem::path& tagsText, const boost::filesystem::path& nksMapping);
    boost::filesystem::path tagsDatabaseFor(const boost::filesystem::path& tagsText) const;
    void setState(int32_t newState) { state.store(newState); }
    const ScanRoot* rootOfFsPath(const boost::filesystem::path& path) const;
    const ScanRoot* rootOfDbPath(const BrowserPath& path) const;
    std::unique_ptr<PresetRecord> makeRecord(int64_t presetID, std::string name, const std::string& path,
                                             int64_t format, std::optional<int64_t> mark) const;

    // Logs what a scan flag left by an unfinished scan asks for; true for flags 1, 2 and 3.
    static bool logScanRecovery(int scan);
    // Sets the flag and the state of a rescan and starts its thread.
    void beginRescan(bool profile, bool slow, int mode);
    bool runScan(int oldFavourites, bool profile, bool slow, int mode);
    bool scanThreadMain(int oldFavourites, bool profile, bool slow, int mode);
    // The scan thread's two entries: the opening sequence's full scan, and a rescan (which imports no
    // old favourite files).
    void scanThreadEntryFromSetup(int oldFavourites, bool profile, bool slow);
    void scanThreadEntryFromRescan(bool profile, bool slow, int mode);
    void startScanThread(std::function<void()> entry);
    void logLibraryStatistics() const;
    bool waitForSlowScan(double start);
    bool walkDirectory(PresetDirectoryCache& node, const boost::filesystem::path& directory,
                       const BrowserPath& browserPath, const boost::filesystem::path& fsRoot,
                       const BrowserPath& browserRoot, bool collectFiles);
    // Collects a file the walk found, with its folder's browser path and what its stat told.
    void scanPresetFile(const boost::filesystem::path& file, const std::string& folder, uint64_t size,
                        int64_t lastWrite);
    void addQmpScanRecord(const boost::filesystem::path& file, const std::string& folder, uint64_t size,
                          int64_t lastWrite);
    void addScanRecord(const boost::filesystem::path& file, const std::string& folder, int32_t format,
                       uint64_t size, int64_t lastWrite);
    // One file's row: a qmp file with what its meta block says and its tags, any other with its name.
    int64_t insertParsedPresetFile(PresetScanRecord& record, std::optional<int64_t> presetID);
    int64_t insertPlainPresetFile(const PresetScanRecord& record, std::optional<int64_t> presetID);
    void parseRecord(PresetScanRecord& record) const;
    void parseScannedPresets(bool profile);
    bool insertPresets(bool profile, int mode);
    void finishScanIfDone();

    void setUpSearchLists();
    void refreshObserver();
    void watchScanRoots();
    void pollObserver();
    // The product the database file is named after: its stem less "_Presets".
    std::string productName() const;
    // True in state 6; otherwise the event is logged and remembered.
    template <typename... Paths> bool admitEvent(const char* blockedMessage, const Paths&... paths);
    void moveFolder(const boost::filesystem::path& from, const boost::filesystem::path& to, bool trimOldPath);

    Database& owner;
    const bool inMemory;
    ZQ_Sqlite::Connection connection;
    std::vector<ScanRoot> scanRoots;
    std::unique_ptr<ZQ_Tags::Description> tagDescription;
    std::shared_ptr<SavedSearches> savedSearches;
    std::shared_ptr<SearchHistory> searchHistory;
    ZQ_FileLock lock;
    std::atomic<int32_t> state{kStateMade};
    int32_t reportedState = kStateWriting;
    bool dispatching = false;
    std::vector<DatabaseUpdatesDelegate*> delegates;
    ZQ_Sqlite::CachedStatement insertPresetStatement;
    ZQ_Sqlite::CachedStatement selectPresetById;
    ZQ_Sqlite::CachedStatement selectPresetMeta;
    ZQ_Sqlite::CachedStatement selectPresetTags;
    std::atomic<int64_t> lastSeenChangeCount{0};
    // The scan flag as this process last wrote or read it while holding the lock; -1 until read.
    mutable std::atomic<int32_t> knownScanFlag{-1};
    std::atomic<bool> scanning{false};
    std::atomic<bool> heldForInstall{false};
    std::atomic<bool> abortFlag{false};
    std::atomic<float> scanProgress{0.0f};
    std::thread scanThread;
    // Held by the scan for its whole run, and by the cache rebuild and reload.
    std::mutex scanMutex;
    std::mutex abortLock;
    std::condition_variable abortWake;
    std::vector<PresetScanRecord> scanList;
    int64_t nextPresetID = 0;
    PresetDirectoryCache scanCache;
    PresetDirectoryCache tableCache;
    std::atomic<bool> scanCacheValid{false};
    std::atomic<bool> tableCacheValid{false};
    std::unique_ptr<ZQ_FilesystemObserver> observer;
    bool pendingDidChange = false;
    bool pendingWillChange = false;
    bool foldersChanged = false;
    bool pendingRescan = false;
    std::atomic<bool> changesBlocked{false};
    UnwrittenMarks unwrittenMarks;
    std::atomic<bool> waitingForSpace{false};
    bool eventBatchOpen = false;
};

template <typename Call> void Database::Impl::forEachDelegate(Call call)
{
    // A delegate may leave while it is being told; the ones still registered hear it once, in order.
    const std::vector<DatabaseUpdatesDelegate*> listeners = delegates;
    for (DatabaseUpdatesDelegate* delegate : listeners)
        if (std::find(delegates.begin(), delegates.end(), delegate) != delegates.end()) call(*delegate);
}
} // namespace ZQ_Presets

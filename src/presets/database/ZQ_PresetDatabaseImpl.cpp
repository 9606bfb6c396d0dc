#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PredefinedSearches.h"
#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_PresetTiming.h"
#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransactionEnd.h"
#include "presets/database/ZQ_TagsDatabase.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace ZQ_Presets
{
namespace
{
constexpr const char* inMemoryPath = ":memory:";
constexpr int currentVersion = 8;
constexpr int changeCounterAttempts = 10;
constexpr int searchHistoryLimit = 10;
constexpr std::chrono::milliseconds changeCounterPause(10);

const char* const presetTablesScript =
    "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT "
    "NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);CREATE TABLE "
    "main.tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL);CREATE UNIQUE INDEX idi ON "
    "presets(presetID);CREATE INDEX idb ON presets(bank);CREATE INDEX idx ON presets(name, format, "
    "path);CREATE INDEX idp ON tagMap(presetID);CREATE INDEX idt ON tagMap(tagID);";

const char* const globalsTable =
    "CREATE TABLE main.globals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,lastUp "
    "INT,count INT,dbcc INT NOT NULL,scan INT NOT NULL,tagCreate INT NO NULL);";
// The product text is the database's own file name: bound, as any text from outside is.
const char* const globalsRow =
    "INSERT INTO main.globals(version, product, creation, lastUp, count, dbcc, scan, "
    "tagCreate) VALUES(8, ?, ?, ?, 1, 0, 1, 0);";

struct IndexRepair
{
    const char* name;
    const char* sql;
};
// idb is left out: a missing bank index costs speed only.
constexpr std::array<IndexRepair, 4> repairedIndexes = {{
    {"idi", "CREATE UNIQUE INDEX idi ON presets(presetID);"},
    {"idx", "CREATE INDEX idx ON presets(name, format, path);"},
    {"idp", "CREATE INDEX idp ON tagMap(presetID);"},
    {"idt", "CREATE INDEX idt ON tagMap(tagID);"},
}};

const std::string insertPresetSql =
    "INSERT INTO main.presets (presetID, name, format, path, last, author, desc, "
    "use, bank) VALUES(?, ?, ?, ?, ?,  ?, ?, ?,?);";
const std::string selectPresetByIdSql =
    "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN tagMap m ON "
    "m.presetID = p.presetID AND m.tagID < 10000 WHERE p.presetID=?;";
const std::string selectPresetMetaSql = "SELECT author, desc, use, bank FROM main.presets WHERE presetID=?;";
const std::string selectPresetTagsSql = "SELECT tagID FROM main.tagMap WHERE presetID=? ORDER BY tagID;";

int64_t secondsSince1970()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void stepDone(ZQ_Sqlite::Statement& statement)
{
    if (const int result = statement.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
}

std::string lockPathFor(const std::string& path)
{
    return path == inMemoryPath ? std::string() : path + ".lock";
}
} // namespace

Database::Impl::Impl(Database& owner, const std::string& path)
    : owner(owner), inMemory(path == inMemoryPath), connection(ZQ_Sqlite::Connection::open(path)),
      tagDescription(std::make_unique<ZQ_Tags::Description>()), lock(lockPathFor(path)),
      insertPresetStatement(connection, insertPresetSql), selectPresetById(connection, selectPresetByIdSql),
      selectPresetMeta(connection, selectPresetMetaSql), selectPresetTags(connection, selectPresetTagsSql)
{
    connection.execute("PRAGMA foreign_keys=OFF");
    connection.execute("PRAGMA synchronous=3");
}

Database::Impl::~Impl()
{
    if (observer) observer->removeListener(this);
    observer.reset();
    abortScan();
}

int Database::Impl::setupGlobals()
{
    // Another program's database is refused before anything is written to it.
    if (!connection.tableExists("main.globals") && !connection.tableExists("main.presets") &&
        connection.queryInt("SELECT count(*) FROM main.sqlite_master;") > 0)
        throw std::runtime_error("the file holds tables of another kind");
    int result = 0;
    if (connection.schemaObjectExists("main.globals", "table"))
    {
        const int64_t version = connection.queryInt("SELECT version FROM main.globals;");
        if (version >= currentVersion)
        {
            try
            {
                const int64_t count = connection.queryInt("SELECT count FROM main.globals;");
                ZQ_Sqlite::Statement update(connection, "UPDATE main.globals SET lastUp=?, count=?;");
                update.bind(1, secondsSince1970());
                update.bind(2, count + 1);
                stepDone(update);
            }
            catch (const ZQ_Sqlite::sqlite_exception& error)
            {
                ZQ_STD::logPrintf("could not create tables, error: %s\n", error.what());
            }
            return 2;
        }
        connection.execute("DROP TABLE IF EXISTS main.globals;");
        if (version < 3)
            connection.execute("DROP TABLE IF EXISTS main.tags; DROP TABLE IF EXISTS main.tagGroups;");
        result = 1;
    }
    try
    {
        // The table and its row are one commit: each would sync the disk several times of its own.
        connection.execute("BEGIN TRANSACTION;");
        ZQ_Sqlite::TransactionEnd end(connection);
        connection.execute(globalsTable);
        ZQ_Sqlite::Statement insert(connection, globalsRow);
        const int64_t now = secondsSince1970();
        insert.bind(1, connection.getFileName());
        insert.bind(2, now);
        insert.bind(3, now);
        stepDone(insert);
        end.release();
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("could not create tables, error: %s\n", error.what());
    }
    return result;
}

void Database::Impl::createPresetTables()
{
    try
    {
        if (connection.tableExists("main.presets"))
        {
            const double start = steadySeconds();
            connection.execute(
                "DROP TABLE IF EXISTS main.tagMap; DROP TABLE IF EXISTS main.search; DROP TABLE IF "
                "EXISTS main.presets;");
            logTiming("clean old scan tables", steadySeconds() - start);
        }
        const double start = steadySeconds();
        connection.execute(presetTablesScript);
        logTiming("database setup", steadySeconds() - start);
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("could not create tables, error: %s\n", error.what());
        throw;
    }
}

bool Database::Impl::tagsInSync() const
{
    return connection.queryInt("SELECT creation FROM tagsDB.tagGlobals;") ==
           connection.queryInt("SELECT tagCreate FROM main.globals;");
}

void Database::Impl::repairIndexes()
{
    for (const IndexRepair& index : repairedIndexes)
    {
        if (connection.schemaObjectExists(index.name, "index")) continue;
        ZQ_STD::logPrintf("WARNING: index %s didn't exist. Trying to create.", index.name);
        try
        {
            connection.execute(index.sql);
        }
        catch (const std::exception& error)
        {
            ZQ_STD::logFormatted("ERROR: could not create index {}. {}", index.name, error.what());
        }
    }
}

boost::filesystem::path Database::Impl::tagsDatabaseFor(const boost::filesystem::path& tagsText) const
{
    const boost::filesystem::path folder =
        inMemory ? tagsText.parent_path() : boost::filesystem::path(connection.getFileName()).parent_path();
    return ZQ_Tags::tagDatabasePath(tagsText, folder);
}

void Database::Impl::attachTags(const boost::filesystem::path& tagsText,
                                const boost::filesystem::path& nksMapping)
{
    const boost::filesystem::path tagsDatabase = tagsDatabaseFor(tagsText);
    ZQ_Tags::buildTagDatabase(tagsDatabase, tagsText, nksMapping);
    connection.attach(tagsDatabase.string(), "tagsDB");
    setTagDescription(std::make_unique<ZQ_Tags::Description>(), connection);
}

void Database::Impl::setTagDescription(std::unique_ptr<ZQ_Tags::Description> description,
                                       const ZQ_Sqlite::Connection& tagsConnection)
{
    tagDescription = std::move(description);
    tagDescription->load(tagsConnection);
}

bool Database::Impl::takeLock()
{
    const bool held = inMemory || lock.lock();
    knownScanFlag.store(-1); // a holder before this one may have left any flag
    if (held) watchScanRoots();
    return held;
}

bool Database::Impl::setup(const boost::filesystem::path& tagsText, const boost::filesystem::path& nksMapping,
                           bool profile, bool scanOnStartup, bool slow)
{
    setTimeOrigin();
    if (state.load() != kStateMade)
    {
        reloadSearchLists();
        notifySearchesChanged();
        return false;
    }
    setState(kStateSettingUp);
    const int globals = setupGlobals();
    if (connection.getJournalMode() != ZQ_Sqlite::kJournalWal)
        connection.execute("PRAGMA journal_mode = WAL");
    if (globals != 0) dumpFavourites(profile);
    if (globals == 2)
    {
        repairIndexes();
        if (tableCache.children.empty()) loadDirectoryCacheIfValid(true);
        createPresetTextIndex(connection);
    }
    else
    {
        // The new tables, indexes and triggers are one commit rather than one per statement.
        connection.execute("BEGIN TRANSACTION;");
        ZQ_Sqlite::TransactionEnd end(connection);
        createPresetTables();
        createPresetTextIndex(connection);
        end.release();
    }
    attachTags(tagsText, nksMapping);
    setUpSearchLists();

    if (!takeLock())
    {
        const int scan = getScanState();
        setState(scan == 1 || scan == 3 ? kStateWriting : kStateOtherProcess);
        return false;
    }
    try
    {
        return startAfterLock(globals, profile, scanOnStartup, slow);
    }
    catch (const std::exception& error)
    {
        // A library that was whole before is read as it is; a new one cannot be made on a full disk.
        if (globals != 2 || !ZQ_Sqlite::isDiskFull(error)) throw;
        ZQ_STD::logPrintf("WARNING: the disk is full, the preset database is read as it is: %s", error.what());
        waitingForSpace = true;
        setState(kStateReady);
        return true;
    }
}

bool Database::Impl::startAfterLock(int globals, bool profile, bool scanOnStartup, bool slow)
{
    if (connection.tableExists("main.globals")) connection.execute("UPDATE main.globals SET dbcc = 0;");

    if (globals == 2)
    {
        // Only a database that was there before can need recovering: one made or rebuilt just now
        // carries the scan flag set above and is scanned whole below.
        bool scanNeeded = false;
        bool tagsChanged = false;
        if (logScanRecovery(getScanState()))
            scanNeeded = true;
        else if (!tagsInSync())
        {
            ZQ_STD::logPrintf("TagsDB and PresetDB out of sync (tag creation changed). Requires scanning...");
            scanNeeded = tagsChanged = true;
        }
        if (!scanOnStartup && !scanNeeded)
        {
            setState(kStateReady);
            return true;
        }
        writeScanFlag(2);
        setState(tagsChanged ? kStateWriting : kStateRescanning);
        notifyStateChanged();
    }
    else
    {
        writeScanFlag(1);
        if (state.load() != kStateWriting)
        {
            setState(kStateWriting);
            notifyStateChanged();
        }
    }
    startScanThread([this, globals, profile, slow] { scanThreadEntryFromSetup(globals, profile, slow); });
    return true;
}

bool Database::Impl::logScanRecovery(int scan)
{
    if (scan == 1 || scan == 2)
        ZQ_STD::logPrintf("ALERT! Recovering database from crash or misbehaving host...");
    else if (scan == 3)
        ZQ_STD::logPrintf("Recovering database from quitting while scanning...");
    return scan >= 1 && scan <= 3;
}

int Database::Impl::getScanState() const
{
    const bool held = holdsLock();
    if (const int32_t known = knownScanFlag.load(); held && known >= 0) return known;
    try
    {
        const int64_t scan = connection.queryInt("SELECT scan FROM main.globals;");
        const int flag = scan >= 1 && scan <= 3 ? static_cast<int>(scan) : 0;
        if (held) knownScanFlag.store(flag);
        return flag;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("sqlite exception: %s", error.what());
        return 1;
    }
}

void Database::Impl::writeScanFlag(int flag)
{
    static const char* const statements[] = {
        "UPDATE main.globals SET scan=0;", "UPDATE main.globals SET scan=1;",
        "UPDATE main.globals SET scan=2;", "UPDATE main.globals SET scan=3;"};
    connection.execute(statements[flag]);
    knownScanFlag.store(flag);
}

int64_t Database::Impl::getChangeCounter() const
{
    return connection.queryInt("SELECT dbcc FROM main.globals;");
}

void Database::Impl::bumpChangeCounter()
{
    for (int attempt = 0; attempt < changeCounterAttempts; ++attempt)
    {
        try
        {
            connection.execute("UPDATE main.globals SET dbcc = dbcc + 1;");
            lastSeenChangeCount.fetch_add(1);
            return;
        }
        catch (const std::exception&)
        {
            std::this_thread::sleep_for(changeCounterPause);
        }
    }
}

void Database::Impl::notifyStateChanged()
{
    dispatching = true;
    const int32_t current = state.load();
    if (current != reportedState)
    {
        if (current == kStateReady) loadDirectoryCacheIfValid(false);
        reportedState = current;
        forEachDelegate([&](DatabaseUpdatesDelegate& delegate)
                        { delegate.databaseStateChanged(&owner, current, 0); });
    }
    dispatching = false;
}

void Database::Impl::notifyUpdateBegin(DatabaseUpdatesDelegate* delegate)
{
    if (dispatching && delegate)
        delegate->databaseWillChange(&owner);
    else
        forEachDelegate([&](DatabaseUpdatesDelegate& each) { each.databaseWillChange(&owner); });
}

void Database::Impl::notifyUpdateEnd(DatabaseUpdatesDelegate* delegate)
{
    if (dispatching && delegate)
        delegate->databaseDidChange(&owner);
    else
        forEachDelegate([&](DatabaseUpdatesDelegate& each) { each.databaseDidChange(&owner); });
}

void Database::Impl::notifySearchesChanged()
{
    forEachDelegate([&](DatabaseUpdatesDelegate& delegate) { delegate.searchesChanged(&owner); });
}

void Database::Impl::holdForInstall()
{
    writeScanFlag(2);
    heldForInstall.store(true);
    setState(kStateRescanning);
    notifyStateChanged();
}

void Database::Impl::releaseAfterInstall()
{
    writeScanFlag(0);
    heldForInstall.store(false);
    setState(kStateReady);
    notifyStateChanged();
    rebuildDirectoryCache();
}

bool Database::Impl::timerCallback()
{
    if (!scanning.load() && !heldForInstall.load())
    {
        const int scan = getScanState();
        if (scan == 0)
            setState(kStateReady);
        else if (scan == 1 || scan == 2)
            setState(kStateOtherProcess);
    }
    if (state.load() != reportedState)
    {
        if (state.load() == kStateReady) finishScanIfDone();
        notifyStateChanged();
    }
    pollObserver();
    // While a scan writes, the kept marks wait for it; the editor never waits here.
    if (unwrittenMarks.due(UnwrittenMarks::Clock::now()) && !scanning.load())
        if (const std::unique_lock scan(scanMutex, std::try_to_lock); scan) writeUnwrittenMarks();
    return true;
}

void Database::Impl::addScanRoot(const BrowserPath& browserPath, const boost::filesystem::path& fsPath)
{
    const bool known = std::any_of(scanRoots.begin(), scanRoots.end(),
                                   [&](const ScanRoot& root) { return root.browserPath == browserPath; });
    if (known) return;
    scanRoots.push_back({browserPath, fsPath});
    if (observer) observer->addRoot(ZQ_FilesystemSupport::toStdPath(fsPath));
}

void Database::Impl::addDelegate(DatabaseUpdatesDelegate* delegate)
{
    delegates.push_back(delegate);
    delegate->databaseStateChanged(&owner, reportedState, 0);
    if (ZQ_TimerClientList* timers = delegate->getTimerClients(); timers && !timers->hasTimerClient(this))
        timers->addTimerClient(this);
}

void Database::Impl::removeDelegate(DatabaseUpdatesDelegate* delegate)
{
    if (ZQ_TimerClientList* timers = delegate->getTimerClients()) timers->removeTimerClient(this);
    const auto found = std::find(delegates.begin(), delegates.end(), delegate);
    if (found != delegates.end()) delegates.erase(found);
    if (delegates.empty()) abortScan();
}

void Database::Impl::finishScanIfDone()
{
    if (scanThread.joinable()) scanThread.join();
    if (changesBlocked.load() && holdsLock())
    {
        changesBlocked.store(false);
        rebuildDirectoryCache();
        forEachDelegate([&](DatabaseUpdatesDelegate& delegate) { delegate.databaseRescanned(&owner, true); });
        startRescan(false, false, 0);
    }
}

void Database::Impl::reloadSearchLists()
{
    if (savedSearches) savedSearches->load();
    if (searchHistory) searchHistory->load();
}

// Predefined searches join the saved searches (once each) before the list reads its table.
void Database::Impl::setUpSearchLists()
{
    if (searchHistory) return;
    searchHistory = std::make_shared<SearchHistory>(*this, searchHistoryLimit);
    if (connection.tableExists(searchHistory->getTableName()))
        searchHistory->load();
    else
        searchHistory->createTable();
    savedSearches = std::make_shared<SavedSearches>(*this);
    const bool savedTableExists = connection.tableExists(savedSearches->getTableName());
    if (!savedTableExists) savedSearches->createTable();
    installPredefinedSearches(*savedSearches, connection);
    if (savedTableExists) savedSearches->load();
}
} // namespace ZQ_Presets

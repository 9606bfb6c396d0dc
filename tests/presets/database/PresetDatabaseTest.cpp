#include "DatabaseFixture.h"

#include "presets/database/ZQ_SqliteStatement.h"

#include <boost/filesystem/fstream.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

using namespace database_fixture;

namespace
{
class PresetDatabase : public DatabaseFixture
{
  protected:
    std::map<std::string, std::string> schemaTexts()
    {
        std::map<std::string, std::string> texts;
        ZQ_Sqlite::Statement query(outside(), "SELECT name, sql FROM sqlite_master;");
        while (query.step() == SQLITE_ROW)
            texts[query.getText(0)] = query.getText(1);
        return texts;
    }

    // Reopens the closed database with a fresh manager, registers one list and returns the journal.
    std::vector<std::string> reopenAndRegister(bool scanOnStartup, bool* result, int32_t* state,
                                               bool tickOnce = false)
    {
        ZQ_PresetManagerImpl manager;
        std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager, scanOnStartup, result);
        *state = database->getImpl().getState();
        RecordingList list("a", journal, &timers);
        database->addDelegate(&list);
        if (tickOnce) timers.tick();
        database->removeDelegate(&list);
        return journal;
    }
};
} // namespace

TEST_F(PresetDatabase, FreshOpenMakesTheFilesAndTheSchema)
{
    auto manager = std::make_unique<ZQ_PresetManagerImpl>();
    bool result = false;
    // A slow scan waits before it writes: the new row stays as it was made.
    startLogCapture();
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(*manager, false, &result, true);
    EXPECT_TRUE(result);
    // Its scan flag is the one just made: no crash to recover from, nothing out of sync.
    const std::string log = capturedLog();
    for (const char* line : {"Recovering database", "out of sync"})
        EXPECT_EQ(log.find(line), std::string::npos) << line;
    EXPECT_TRUE(fs::exists(databasePath));
    EXPECT_TRUE(fs::exists(tmp / "ZOF2_Presets.presetsdb.lock"));
    EXPECT_TRUE(fs::exists(tmp / "ZOF2_Presets.presetsdb-wal"));
    EXPECT_TRUE(fs::exists(tmp / "ZOF2_Presets.tagsdb")) << "beside the preset database";
    EXPECT_FALSE(fs::exists(scripts / "ZOF2_Presets.tagsdb")) << "the scripts are only read";

    const std::map<std::string, std::string> texts = schemaTexts();
    const std::map<std::string, std::string> expected = {
        {"presets",
         "CREATE TABLE presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT "
         "NOT NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT)"},
        {"tagMap", "CREATE TABLE tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL)"},
        {"idi", "CREATE UNIQUE INDEX idi ON presets(presetID)"},
        {"idb", "CREATE INDEX idb ON presets(bank)"},
        {"idx", "CREATE INDEX idx ON presets(name, format, path)"},
        {"idp", "CREATE INDEX idp ON tagMap(presetID)"},
        {"idt", "CREATE INDEX idt ON tagMap(tagID)"},
        {"globals",
         "CREATE TABLE globals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,lastUp "
         "INT,count INT,dbcc INT NOT NULL,scan INT NOT NULL,tagCreate INT NO NULL)"},
    };
    for (const auto& [name, sql] : expected)
        EXPECT_EQ(texts.count(name) ? texts.at(name) : "<missing>", sql) << name;

    const std::pair<const char*, int64_t> values[] = {
        {"version", 8}, {"count", 1}, {"dbcc", 0}, {"scan", 1}, {"tagCreate", 0}};
    for (const auto& [column, value] : values)
        EXPECT_EQ(globals(column), value) << column;
    ZQ_Sqlite::Statement product(outside(), "SELECT product FROM main.globals;");
    ASSERT_EQ(product.step(), SQLITE_ROW);
    EXPECT_EQ(product.getText(0), fs::absolute(databasePath).string());
    EXPECT_EQ(outside().getJournalMode(), ZQ_Sqlite::kJournalWal);

    RecordingList list("a", journal, &timers);
    database->addDelegate(&list);
    EXPECT_EQ(journal, std::vector<std::string>{"a:state 5 0"});
    EXPECT_EQ(timers.clients, std::vector<ZQ_TimerClient*>{&database->getImpl()});
    database->removeDelegate(&list);
    EXPECT_TRUE(timers.clients.empty());

    database.reset();
    manager = std::make_unique<ZQ_PresetManagerImpl>();
    EXPECT_FALSE(fs::exists(tmp / "ZOF2_Presets.presetsdb.lock"));
    openAndSetUp(*manager);
    EXPECT_EQ(globals("count"), 2);
}

TEST_F(PresetDatabase, OutdatedGlobalsAreRebuilt)
{
    for (const int version : {7, 2})
    {
        fs::remove(databasePath);
        exec("CREATE TABLE globals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,lastUp "
             "INT,count INT,dbcc INT NOT NULL,scan INT NOT NULL,tagCreate INT NO NULL);"
             "INSERT INTO globals VALUES(" +
             std::to_string(version) +
             ", 'old', 1, 1, 40, 3, 0, 5);"
             "CREATE TABLE presets(presetID INTEGER PRIMARY KEY, name TEXT);INSERT INTO presets VALUES(1, "
             "'Old');"
             "CREATE TABLE tags(tagID INT);CREATE TABLE tagGroups(tagGroupID INT);");
        ZQ_PresetManagerImpl manager;
        startLogCapture();
        std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager, false, nullptr, true);
        EXPECT_EQ(capturedLog().find("Recovering database"), std::string::npos) << version;
        EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateWriting) << version;
        EXPECT_EQ(globals("version"), 8);
        EXPECT_EQ(globals("count"), 1);
        EXPECT_EQ(globals("scan"), 1);
        EXPECT_EQ(outside().queryInt("SELECT count(*) FROM main.presets;"), 0) << version;
        EXPECT_TRUE(outside().schemaObjectExists("idx", "index"));
        const bool oldTablesKept =
            outside().tableExists("main.tags") || outside().tableExists("main.tagGroups");
        EXPECT_EQ(oldTablesKept, version == 7) << version;
    }
}

TEST_F(PresetDatabase, MissingIndexesAreRepairedButTheBankIndex)
{
    makeScannedDatabase();
    exec("DROP INDEX idx; DROP INDEX idb;");
    startLogCapture();
    {
        ZQ_PresetManagerImpl manager;
        openAndSetUp(manager);
    }
    const std::string log = capturedLog();
    EXPECT_NE(log.find("WARNING: index idx didn't exist. Trying to create."), std::string::npos) << log;
    EXPECT_EQ(log.find("index idb"), std::string::npos) << log;
    EXPECT_EQ(log.find("index idi"), std::string::npos) << log;
    EXPECT_TRUE(outside().schemaObjectExists("idx", "index"));
    EXPECT_FALSE(outside().schemaObjectExists("idb", "index"));
}

TEST_F(PresetDatabase, CurrentDatabaseIsReadyWithoutAScan)
{
    makeScannedDatabase();
    bool result = false;
    int32_t state = 0;
    EXPECT_EQ(reopenAndRegister(false, &result, &state, true),
              (std::vector<std::string>{"a:state 5 0", "a:state 6 0"}));
    EXPECT_TRUE(result);
    EXPECT_EQ(state, ZQ_Presets::kStateReady);
    EXPECT_EQ(globals("scan"), 0);
}

TEST_F(PresetDatabase, StartupScanAndRecoveries)
{
    struct Case
    {
        const char* change; // applied to a scanned database before it is opened again
        bool scanOnStartup;
        std::vector<std::string> told; // what a list registered before the set-up hears from it
        const char* line;
    };
    const std::vector<std::string> rescan = {"a:state 5 0", "a:state 2 0"};
    const std::vector<std::string> rebuild = {"a:state 5 0"};
    const Case cases[] = {
        {"", true, rescan, nullptr},
        {"UPDATE globals SET tagCreate = 1;", true, rebuild,
         "TagsDB and PresetDB out of sync (tag creation changed). Requires scanning..."},
        {"UPDATE globals SET tagCreate = 1;", false, rebuild,
         "TagsDB and PresetDB out of sync (tag creation changed). Requires scanning..."},
        {"UPDATE globals SET scan = 1;", false, rescan,
         "ALERT! Recovering database from crash or misbehaving host..."},
        {"UPDATE globals SET scan = 3;", false, rescan,
         "Recovering database from quitting while scanning..."},
    };
    for (const Case& test : cases)
    {
        fs::remove(databasePath);
        makeScannedDatabase();
        if (*test.change) exec(test.change);
        journal.clear();
        startLogCapture();
        ZQ_PresetManagerImpl manager;
        std::shared_ptr<ZQ_Presets::Database> database = manager.openDatabase(databasePath);
        RecordingList list("a", journal, &timers);
        database->addDelegate(&list);
        EXPECT_TRUE(
            manager.setupDatabase(database, tagsText(), nksMapping(), false, test.scanOnStartup, false));
        std::erase_if(journal,
                      [](const std::string& entry) { return entry.find(":state") == std::string::npos; });
        EXPECT_EQ(journal, test.told) << test.change;
        EXPECT_TRUE(waitUntilReady(*database)) << test.change;
        const std::string log = capturedLog();
        EXPECT_EQ(globals("scan"), 0) << test.change;
        EXPECT_NE(log.find("preset scan completed in "), std::string::npos) << test.change << log;
        if (test.line)
        {
            EXPECT_NE(log.find(test.line), std::string::npos) << test.change << log;
        }
        database->removeDelegate(&list);
    }
}

TEST_F(PresetDatabase, TimerFollowsTheScanFlag)
{
    makeScannedDatabase();
    // The holder of the lock is the only writer of the flag; the second database follows it.
    ZQ_PresetManagerImpl holderManager;
    std::shared_ptr<ZQ_Presets::Database> holder = openAndSetUp(holderManager);
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_FALSE(database->getImpl().holdsLock());
    RecordingList first("a", journal, &timers);
    RecordingList second("b", journal, &timers);
    database->addDelegate(&first);
    database->addDelegate(&second);
    EXPECT_EQ(timers.clients.size(), 1u);
    const std::pair<int, int32_t> steps[] = {{0, 6}, {1, 4}, {0, 6}, {2, 4}, {3, 4}, {0, 6}, {3, 6}};
    for (const auto& [flag, state] : steps)
    {
        exec("UPDATE globals SET scan = " + std::to_string(flag) + ";");
        timers.tick();
        EXPECT_EQ(database->getImpl().getReportedState(), state) << flag;
    }
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:state 5 0", "b:state 5 0", "a:state 6 0", "b:state 6 0",
                                        "a:state 4 0", "b:state 4 0", "a:state 6 0", "b:state 6 0",
                                        "a:state 4 0", "b:state 4 0", "a:state 6 0", "b:state 6 0"}));
    database->removeDelegate(&first);
    database->removeDelegate(&second);
}

TEST_F(PresetDatabase, TheLockHolderTicksWithoutStatements)
{
    makeScannedDatabase();
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    ASSERT_TRUE(impl.holdsLock());
    RecordingList list("a", journal, &timers);
    database->addDelegate(&list);
    timers.tick(); // delivers state 6, which loads the directory cache
    ASSERT_EQ(impl.getReportedState(), ZQ_Presets::kStateReady);

    int statements = 0;
    sqlite3_trace_v2(
        impl.getConnection().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*)
        {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    for (int tick = 0; tick < 10; ++tick)
        timers.tick();
    EXPECT_EQ(statements, 0);
    impl.writeScanFlag(3);
    EXPECT_EQ(impl.getScanState(), 3) << "the flag it wrote";
    EXPECT_EQ(globals("scan"), 3);
    sqlite3_trace_v2(impl.getConnection().handle(), 0, nullptr, nullptr);
    impl.writeScanFlag(0);
    database->removeDelegate(&list);
}

TEST_F(PresetDatabase, UpdatesGoToOneListWhileStatesAreDelivered)
{
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    RecordingList first("a", journal, &timers);
    RecordingList second("b", journal, &timers);
    database->addDelegate(&first);
    database->addDelegate(&second);
    journal.clear();
    impl.notifyUpdateBegin(&first);
    impl.notifyUpdateEnd(&second);
    impl.notifySearchesChanged();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:will change", "b:will change", "a:did change",
                                                 "b:did change", "a:searches", "b:searches"}));
    database->removeDelegate(&first);
    database->removeDelegate(&second);
    database->removeDelegate(&second);
}

TEST_F(PresetDatabase, OnePathIsOneDatabase)
{
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    RecordingList list("a", journal, &timers);
    database->addDelegate(&list);
    journal.clear();

    const fs::path spelledOtherwise = tmp / "Scripts" / ".." / "ZOF2_Presets.presetsdb";
    std::shared_ptr<ZQ_Presets::Database> again = manager.openDatabase(spelledOtherwise);
    EXPECT_EQ(again, database);
    EXPECT_EQ(manager.getDatabases().size(), 1u);
    EXPECT_FALSE(manager.setupDatabase(again, tagsText(), nksMapping(), false, false, false));
    // Each search list's reload, then the set-up's own.
    EXPECT_EQ(journal, std::vector<std::string>(3, "a:searches"));
    database->removeDelegate(&list);
}

TEST_F(PresetDatabase, ChangeCounterCountsAndTheLockHolderResetsIt)
{
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager, false, nullptr, true);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    impl.bumpChangeCounter();
    impl.bumpChangeCounter();
    EXPECT_EQ(impl.getChangeCounter(), 2);
    EXPECT_EQ(impl.getLastSeenChangeCount(), 2);

    // A second database of the same file in this process (another manager) is refused the lock.
    ZQ_PresetManagerImpl other;
    std::shared_ptr<ZQ_Presets::Database> second = openAndSetUp(other);
    EXPECT_FALSE(second->getImpl().holdsLock());
    EXPECT_EQ(second->getImpl().getState(), ZQ_Presets::kStateWriting);
    EXPECT_EQ(impl.getChangeCounter(), 2);
    EXPECT_TRUE(impl.holdsLock());
}

TEST_F(PresetDatabase, UnreadablePathGivesADatabaseInMemory)
{
    const fs::path working = fs::current_path();
    fs::current_path(tmp);
    startLogCapture();
    ZQ_PresetManagerImpl manager;
    const fs::path unreadable = tmp / "missing folder" / "ZOF2_Presets.presetsdb";
    std::shared_ptr<ZQ_Presets::Database> database = manager.openDatabase(unreadable);
    const bool result = manager.setupDatabase(database, tagsText(), nksMapping(), false, false, true);
    const std::string log = capturedLog();
    fs::current_path(working);

    EXPECT_NE(log.find("ERROR: Preset Database not accessable at " + unreadable.string() + ", "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(". Changes to presets might not be saved."), std::string::npos) << log;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(
        boxes.boxes[0].rfind("Preset Database not accessable|Please fix permission, then restart. path: " +
                                 unreadable.string() + ", error: ",
                             0),
        0u)
        << boxes.boxes[0];
    EXPECT_TRUE(database->getImpl().isInMemory());
    EXPECT_TRUE(result);
    EXPECT_TRUE(database->getImpl().holdsLock());
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateWriting);
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().string().find(".lock"), std::string::npos) << entry.path();
}

TEST_F(PresetDatabase, DamagedFilesGiveADatabaseInMemoryAndStayAsTheyWere)
{
    makeScannedDatabase();
    const int64_t page = outside().queryInt("PRAGMA page_size;");
    const int64_t globalsPage =
        outside().queryInt("SELECT rootpage FROM sqlite_master WHERE name='globals';");
    ASSERT_GT(globalsPage, 1);
    std::string damaged;
    {
        fs::ifstream in(databasePath, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::srand(7);
    for (int64_t at = (globalsPage - 1) * page; at < globalsPage * page; ++at)
        damaged[static_cast<size_t>(at)] = static_cast<char>(std::rand());
    std::string random(8192, '\0');
    for (char& c : random)
        c = static_cast<char>(std::rand());

    for (const std::string& content : {damaged, random})
    {
        {
            fs::ofstream out(databasePath, std::ios::binary | std::ios::trunc);
            out << content;
        }
        boxes.boxes.clear();
        {
            ZQ_PresetManagerImpl manager;
            std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
            EXPECT_TRUE(database->getImpl().isInMemory());
            EXPECT_EQ(manager.getDatabases(), std::vector<std::shared_ptr<ZQ_Presets::Database>>{database});
            EXPECT_EQ(boxes.shown().size(), 1u);
        }
        fs::ifstream in(databasePath, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(after == content) << "file changed";
        EXPECT_FALSE(fs::exists(tmp / "ZOF2_Presets.presetsdb.lock"));
    }
}

TEST_F(PresetDatabase, AFileOfAnotherSchemaStaysUntouchedAndTheFallbackScansTheRoots)
{
    const fs::path library = tmp / "Presets";
    fs::create_directories(library / "Bass");
    fs::ofstream(library / "Bass" / "Lead.qmp") << "#ZQ=ZOF2\n#cm=main\n";
    roots = {{ZQ_Presets::BrowserPath("\\Local"), library}};
    const std::pair<const char*, const char*> cases[] = {
        {"another program's tables", "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');"},
        {"globals of another layout", "CREATE TABLE globals(name TEXT); INSERT INTO globals VALUES('x');"},
    };
    for (const auto& [what, sql] : cases)
    {
        fs::remove(databasePath);
        outside().execute(sql);
        std::string before;
        {
            fs::ifstream in(databasePath, std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), {});
        }
        boxes.boxes.clear();
        {
            ZQ_PresetManagerImpl manager;
            std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
            ASSERT_TRUE(database->getImpl().isInMemory()) << what;
            EXPECT_EQ(boxes.shown().size(), 1u) << what;
            ASSERT_TRUE(waitUntilReady(*database)) << what;
            EXPECT_EQ(database->queryCount("SELECT count(*) FROM presets;"), 1) << what;
        }
        fs::ifstream in(databasePath, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before)
            << what << ": file changed";
        EXPECT_FALSE(fs::exists(databasePath.string() + "-wal")) << what;
    }
}

TEST_F(PresetDatabase, OldDatabaseIsMovedOnce)
{
    const fs::path old = tmp / "ZOF2_Presets.db";
    fs::ofstream(old) << "old";
    ZQ_PresetManagerImpl::moveOldDatabase(databasePath);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(databasePath));
    fs::ofstream(old) << "older";
    ZQ_PresetManagerImpl::moveOldDatabase(databasePath);
    EXPECT_TRUE(fs::exists(old));
    fs::ifstream in(databasePath);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
}

TEST_F(PresetDatabase, ManagerTellsEveryListWhenItCloses)
{
    auto manager = std::make_unique<ZQ_PresetManagerImpl>();
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(*manager);
    RecordingList first("a", journal, nullptr);
    RecordingList second("b", journal, nullptr);
    database->addDelegate(&first);
    database->addDelegate(&second);
    journal.clear();
    manager.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:closing", "b:closing"}));
    database->removeDelegate(&first);
    database->removeDelegate(&second);
}

TEST_F(PresetDatabase, AFileWithoutTheTextIndexGetsItFilledFromItsRows)
{
    makeScannedDatabase();
    exec("DROP TRIGGER IF EXISTS presetTextInsert; DROP TRIGGER IF EXISTS presetTextDelete; DROP TRIGGER IF "
         "EXISTS presetTextUpdate; DROP TABLE IF EXISTS presetText; DROP INDEX IF EXISTS presetTags; INSERT "
         "INTO presets VALUES(5, 'Old Pad', 1, '\\Local', 0, 'Ann', '', '', '');");
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    EXPECT_EQ(outside().queryInt("SELECT rowid FROM main.presetText WHERE presetText MATCH '\"old pad\"';"),
              5);
    EXPECT_NO_THROW(
        outside().execute("INSERT INTO main.presetText(presetText, rank) VALUES('integrity-check', 1);"));
    EXPECT_TRUE(outside().schemaObjectExists("presetTags", "index"));
    EXPECT_TRUE(outside().schemaObjectExists("presetTextUpdate", "trigger"));
}

#include "SqliteFixture.h"

#include "presets/database/ZQ_SqliteCachedStatement.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteGlobPattern.h"
#include "presets/database/ZQ_SqliteLiteral.h"
#include "presets/database/ZQ_SqliteLog.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransactionEnd.h"
#include "support/CapturedLog.h"

#include <chrono>
#include <functional>
#include <thread>
#include <typeindex>

using namespace ZQ_Sqlite;

namespace
{
// The dynamic type and text of what the call threw; the type of void when it threw nothing.
std::pair<std::type_index, std::string> thrown(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& exception)
    {
        return {typeid(exception), exception.what()};
    }
    return {typeid(void), ""};
}
} // namespace

TEST(SqliteResultCodes, PrimaryCodesHaveTheirClassAllOthersTheBase)
{
    const struct
    {
        int code;
        std::type_index type;
    } cases[] = {
        {1, typeid(exceptions::error)},     {5, typeid(exceptions::busy)},
        {14, typeid(exceptions::cantopen)}, {19, typeid(exceptions::constraint)},
        {26, typeid(exceptions::notadb)},   {0, typeid(sqlite_exception)},
        {27, typeid(sqlite_exception)},     {28, typeid(sqlite_exception)},
        {100, typeid(sqlite_exception)},    {101, typeid(sqlite_exception)},
        {2067, typeid(sqlite_exception)}, // SQLITE_CONSTRAINT_UNIQUE stays unreduced
    };
    for (const auto& c : cases)
    {
        auto [type, text] = thrown([&] { throwForResultCode(c.code); });
        EXPECT_EQ(type, c.type) << "code " << c.code;
        EXPECT_EQ(text, sqlite3_errstr(c.code)) << "code " << c.code;
    }
    EXPECT_EQ(thrown([] { throwForResultCode(101); }).second, "no more rows available");
}

TEST_F(SqliteFixture, QueryIntReadsColumnZeroOfTheFirstRow)
{
    EXPECT_EQ(connection.queryInt("SELECT 42, 7;"), 42);
    EXPECT_EQ(connection.queryInt("SELECT 9007199254740993;"), 9007199254740993);
    EXPECT_EQ(connection.queryInt("SELECT NULL;"), 0);

    auto noRow = thrown([&] { connection.queryInt("SELECT 1 WHERE 0;"); });
    EXPECT_EQ(noRow.first, typeid(sqlite_exception));
    EXPECT_EQ(noRow.second, "no more rows available");
    EXPECT_EQ(thrown([&] { connection.queryInt("SELEKT 1;"); }).first, typeid(exceptions::error));
}

TEST_F(SqliteFixture, OpensInSerializedMode)
{
    EXPECT_NE(sqlite3_db_mutex(connection.handle()), nullptr);
}

// Under LeakSanitizer this also shows that the handle SQLite hands out on failure is closed.
TEST_F(SqliteFixture, OpeningInAMissingFolderThrowsCantOpen)
{
    EXPECT_EQ(thrown([&] { Connection::open((tmp / "missing" / "x.db").string()); }).first,
              typeid(exceptions::cantopen));
}

// Two hosts share one library: a write that meets the other's short transaction waits for it instead
// of failing with "database is locked" (which ends a scan early).
TEST_F(SqliteFixture, AWriteWaitsForAnotherConnectionsShortTransaction)
{
    exec("CREATE TABLE t (x INTEGER);");
    auto other = Connection::open((tmp / "main.db").string());
    exec(other, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1);");
    std::thread committer(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            exec(other, "COMMIT;");
        });
    char* message = nullptr;
    const int result = sqlite3_exec(connection.handle(), "INSERT INTO t VALUES (2);", nullptr, nullptr, &message);
    committer.join();
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    EXPECT_EQ(connection.queryInt("SELECT COUNT(*) FROM t;"), 2);
}

TEST_F(SqliteFixture, SchemaObjectsAreLookedUpInTheNamedCatalogue)
{
    exec("CREATE TABLE globals (version INT); CREATE INDEX idi ON globals (version);");
    {
        auto tags = Connection::open((tmp / "tags.db").string());
        exec(tags, "CREATE TABLE tagOnly (id INT);");
    }
    connection.attach((tmp / "tags.db").string(), "tagsDB");

    const struct
    {
        const char* name;
        const char* type;
        bool exists;
    } cases[] = {
        {"main.globals", "table", true},
        {"globals", "table", true},
        {"idi", "index", true},
        {"idi", "table", false},
        {"tagsDB.tagOnly", "table", true},
        {"main.tagOnly", "table", false},
        {"tagOnly", "table", false},    // the plain catalogue is the main database's
        {"x.y.globals", "table", true}, // three parts: the last one, in the main catalogue
        {"x.tagsDB.tagOnly", "table", false},
        {"globals' OR '1'='1", "table", false}, // the name is a value, never SQL
        {"nothing", "table", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connection.schemaObjectExists(c.name, c.type), c.exists) << c.name << " " << c.type;
    EXPECT_TRUE(connection.tableExists("tagsDB.tagOnly"));
    EXPECT_FALSE(connection.tableExists("idi"));

    EXPECT_EQ(thrown([&] { connection.tableExists("nosuch.globals"); }).first, typeid(exceptions::error));
    EXPECT_EQ(thrown([&] { connection.tableExists("main;DROP TABLE globals;--.x"); }).first,
              typeid(exceptions::misuse));
    EXPECT_TRUE(connection.tableExists("globals"));
}

TEST_F(SqliteFixture, JournalModeFollowsWhatSqliteAnswers)
{
    EXPECT_EQ(connection.getJournalMode(), kJournalDelete);
    exec("PRAGMA journal_mode=WAL;"); // SQLite answers "wal"
    EXPECT_EQ(connection.getJournalMode(), kJournalWal);
    EXPECT_EQ(Connection::open(":memory:").getJournalMode(), kJournalMemory);

    const std::pair<const char*, JournalMode> names[] = {
        {"wal", kJournalWal},
        {"WAL", kJournalWal},
        {"Truncate", kJournalTruncate},
        {"persist", kJournalPersist},
        {"off", kJournalOff},
        {"banana", kJournalOff},
        {"", kJournalOff},
        {"wall", kJournalOff},
    };
    for (const auto& [name, mode] : names)
        EXPECT_EQ(journalModeFromName(name), mode) << name;
}

TEST_F(SqliteFixture, AttachBindsAPathWithQuotes)
{
    const auto folder = tmp / "O'Neil";
    boost::filesystem::create_directories(folder);
    {
        auto other = Connection::open((folder / "it's.db").string());
        exec(other, "CREATE TABLE t (v INT); INSERT INTO t VALUES (7);");
    }
    connection.attach((folder / "it's.db").string(), "other");
    EXPECT_EQ(connection.queryInt("SELECT v FROM other.t;"), 7);

    EXPECT_EQ(thrown([&] { connection.attach((folder / "it's.db").string(), "x; DETACH other"); }).first,
              typeid(exceptions::misuse));
    EXPECT_EQ(thrown([&] { connection.attach((tmp / "no" / "such.db").string(), "third"); }).first,
              typeid(exceptions::cantopen));
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM pragma_database_list;"), 2);
}

TEST_F(SqliteFixture, QuotesEscapedForALiteralReadBackAsTheText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"O'Neil", "O''Neil"}, {"''", "''''"}, {"it's Bob's", "it''s Bob''s"}, {"plain", "plain"}, {"", ""},
    };
    exec("CREATE TABLE kept (n TEXT);");
    for (const auto& [text, escaped] : cases)
    {
        EXPECT_EQ(escapeSqlQuotes(text), escaped) << text;
        exec("INSERT INTO kept VALUES ('" + escapeSqlQuotes(text) + "');");
        Statement read(connection, "SELECT count(*) FROM kept WHERE n = ?;");
        read.bind(1, std::string_view(text));
        ASSERT_EQ(read.step(), SQLITE_ROW);
        EXPECT_EQ(read.getInt64(0), 1) << text;
    }
    // A quote that would end the literal early stays inside it: nothing after it runs.
    const std::string hostile = "x'); DROP TABLE kept; --";
    exec("INSERT INTO kept VALUES ('" + escapeSqlQuotes(hostile) + "');");
    EXPECT_TRUE(connection.tableExists("kept"));
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM kept;"), 6);
}

TEST_F(SqliteFixture, GlobPatternsMatchTheirTextLiterally)
{
    const std::pair<const char*, const char*> cases[] = {
        {"'[a]", "''[[]a[]]"},
        {"Pad [1]", "Pad [[]1[]]"},
        {"*?x", "*?x"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(escapeGlobPattern(text), escaped) << text;

    exec(
        "CREATE TABLE names (n TEXT); INSERT INTO names VALUES ('Pad [1] x'), ('Pad 1 x'), ('O''Neil [1]');");
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM names WHERE n GLOB '" + escapeGlobPattern("Pad [1]") +
                                  "*';"),
              1);
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM names WHERE n GLOB '" +
                                  escapeGlobPattern("O'Neil [1]") + "';"),
              1);
}

TEST_F(SqliteFixture, GetTextKeepsEveryByteAndReadsNullAsEmpty)
{
    Statement statement(connection, "SELECT NULL, CAST(x'610062' AS TEXT), 12;");
    ASSERT_EQ(sqlite3_step(statement.handle()), SQLITE_ROW);
    EXPECT_EQ(statement.getText(0), "");
    EXPECT_EQ(statement.getText(1), std::string("a\0b", 3));
    EXPECT_EQ(statement.getText(2), "12");
}

TEST_F(SqliteFixture, AStatementKeepsItsDatabaseOpen)
{
    exec("CREATE TABLE t (v INT); INSERT INTO t VALUES (5);");
    Statement statement(connection, "SELECT v FROM t;");
    Statement moved = std::move(statement);
    EXPECT_EQ(statement.handle(), nullptr);
    connection = {};
    ASSERT_EQ(sqlite3_step(moved.handle()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(moved.handle(), 0), 5);
}

TEST_F(SqliteFixture, PreparingBadSqlThrows)
{
    EXPECT_EQ(thrown([&] { Statement(connection, "SELECT FROM;"); }).first, typeid(exceptions::error));
    EXPECT_EQ(thrown([&] { Statement(connection, "SELECT * FROM missing;"); }).first,
              typeid(exceptions::error));
}

TEST_F(SqliteFixture, CachedStatementBindsFromOneAndReadsFromZero)
{
    exec("CREATE TABLE t (a INT, b TEXT, c INT);");
    static const std::string insertSql = "INSERT INTO t VALUES (?, ?, ?);";
    static const std::string selectSql = "SELECT a, b, c FROM t WHERE a >= ? ORDER BY a;";
    CachedStatement insert(connection, insertSql);
    CachedStatement select(connection, selectSql);

    for (int64_t row : {1, 4})
    {
        insert.prepareOrReset().bind(row).bind("row " + std::to_string(row)).bind(row * 10);
        EXPECT_EQ(insert.step(), SQLITE_DONE);
    }
    insert.release();
    EXPECT_FALSE(insert.isPrepared());

    select.prepareOrReset().bind(2);
    ASSERT_EQ(select.step(), SQLITE_ROW);
    std::string text;
    EXPECT_EQ(select.getInt64(), 4);
    select.getText(text);
    EXPECT_EQ(text, "row 4");
    EXPECT_EQ(select.getInt64(), 40);
    EXPECT_EQ(select.step(), SQLITE_DONE);

    // A reset statement forgets the old bindings and starts over at parameter 1.
    select.prepareOrReset();
    ASSERT_EQ(select.step(), SQLITE_DONE); // a >= NULL matches nothing
    select.prepareOrReset().bind(0);
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.getInt64(), 1);

    // Reading a NULL column gives 0 and "".
    insert.prepareOrReset().bind(9);
    EXPECT_EQ(insert.step(), SQLITE_DONE);
    select.prepareOrReset().bind(9);
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.getInt64(), 9);
    text = "stale";
    select.getText(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(select.getInt64(), 0);

    select.prepareOrReset().bind(1);
    EXPECT_EQ(thrown([&] { select.bind(2); }).first, typeid(exceptions::range));
}

TEST(SqliteLog, CopiesEntriesExceptTheRoutineOnes)
{
    const std::pair<int, const char*> cases[] = {
        {283, ""},
        {284, ""},
        {1, "sqlite log: (1) no such table: x\n"},
        {SQLITE_WARNING, "sqlite log: (28) 100% sure\n"},
    };
    for (const auto& [code, line] : cases)
    {
        startLogCapture();
        sqliteLogCallback(nullptr, code, code == SQLITE_WARNING ? "100% sure" : "no such table: x");
        const std::string log = capturedLog();
        if (*line == 0)
            EXPECT_EQ(log, "") << code;
        else
            EXPECT_TRUE(log.starts_with(line)) << log;
    }
}

class SqliteTransactionTest : public SqliteFixture
{
  protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        exec("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
             "CREATE TABLE child (p INT REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
             "PRAGMA foreign_keys=ON;");
    }
    int64_t children() { return connection.queryInt("SELECT count(*) FROM child;"); }
    // A row whose deferred foreign-key check fails at the commit.
    void beginWithOrphan() { exec("BEGIN TRANSACTION; INSERT INTO child VALUES (99);"); }
};

TEST_F(SqliteTransactionTest, ReleaseCommitsOnceAndGiveUpEndsNothing)
{
    exec("BEGIN TRANSACTION; INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1);");
    TransactionEnd guard(connection);
    guard.release();
    EXPECT_EQ(sqlite3_get_autocommit(connection.handle()), 1);
    EXPECT_NO_THROW(guard.release()); // a second END would fail: no transaction is active
    EXPECT_EQ(children(), 1);

    {
        exec("BEGIN TRANSACTION; INSERT INTO child VALUES (1);");
        TransactionEnd rolledBack(connection);
        exec("ROLLBACK TRANSACTION;");
        rolledBack.giveUp();
    }
    EXPECT_EQ(children(), 1);
}

TEST_F(SqliteTransactionTest, AFailedCommitThrowsAndTheGuardRollsBackLater)
{
    beginWithOrphan();
    startLogCapture();
    {
        TransactionEnd guard(connection);
        EXPECT_EQ(thrown([&] { guard.release(); }).first, typeid(exceptions::constraint));
        EXPECT_EQ(sqlite3_get_autocommit(connection.handle()), 0); // still open
    }
    EXPECT_NE(capturedLog().find(
                  "sqlite: END TRANSACTION failed (19) FOREIGN KEY constraint failed, rolled back (0)"),
              std::string::npos);
    EXPECT_EQ(sqlite3_get_autocommit(connection.handle()), 1);
    EXPECT_EQ(children(), 0);
}

TEST_F(SqliteTransactionTest, AGuardLeftByAnotherExceptionNeverThrows)
{
    beginWithOrphan();
    startLogCapture();
    try
    {
        TransactionEnd guard(connection);
        throw std::logic_error("body failed");
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "body failed");
    }
    EXPECT_NE(capturedLog().find("rolled back (0)"), std::string::npos);
    EXPECT_EQ(children(), 0);

    // A commit that works is still made on the way out.
    try
    {
        exec("BEGIN TRANSACTION; INSERT INTO parent VALUES (2);");
        TransactionEnd guard(connection);
        throw std::logic_error("after the body");
    }
    catch (const std::logic_error&)
    {
    }
    EXPECT_EQ(connection.queryInt("SELECT count(*) FROM parent;"), 1);
}

TEST_F(SqliteFixture, AWrittenDatabaseReadsBackInAFreshConnection)
{
    const std::string path = (tmp / "presets.db").string();
    {
        auto writer = Connection::open(path);
        exec(writer, "CREATE TABLE presets (name TEXT, format INT); CREATE INDEX idp ON presets (name);");
        exec(writer, "BEGIN TRANSACTION;");
        TransactionEnd commit(writer);
        static const std::string insertSql = "INSERT INTO presets VALUES (?, ?);";
        CachedStatement insert(writer, insertSql);
        for (const char* name : {"Lead 1", "Pad 2"})
        {
            insert.prepareOrReset().bind(name).bind(1);
            ASSERT_EQ(insert.step(), SQLITE_DONE);
        }
        insert.release();
        commit.release();

        exec(writer, "BEGIN TRANSACTION; INSERT INTO presets VALUES ('Lost', 1); ROLLBACK TRANSACTION;");
    }
    auto reader = Connection::open(path);
    EXPECT_TRUE(reader.schemaObjectExists("idp", "index"));
    EXPECT_EQ(reader.queryInt("SELECT count(*) FROM presets;"), 2);
    EXPECT_EQ(reader.queryInt("SELECT count(*) FROM presets WHERE name = 'Lost';"), 0);
    Statement names(reader, "SELECT name FROM presets ORDER BY name;");
    ASSERT_EQ(sqlite3_step(names.handle()), SQLITE_ROW);
    EXPECT_EQ(names.getText(0), "Lead 1");
}

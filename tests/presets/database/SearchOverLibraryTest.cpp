// Searches run over a small library whose names are made of SQL and pattern characters: the typed text
// must change no statement and find what a plain scan of the rows finds, and the indexed statements must
// find exactly what the plain ones find.
#include "SearchLibrary.h"
#include "SearchModelFixture.h"

#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_SearchItem.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using search_library::presetSchema;

struct Row
{
    std::string name, path, author, desc;
    std::vector<int64_t> tags;
};

const std::vector<Row> library = {
    {"x') OR 1=1 --", "\\Local", "Mallory", "", {20001}},
    {"'; DROP TABLE presets; --", "\\Local\\Evil", "Bobby", "little", {0}},
    {"it's 50%_ off", "\\Local", "O'Neil", "\"it's\"", {40000}},
    {"50%_", "\\User", "it's me", "", {40000, 50000}},
    {"50%x", "\\User", "", "it's", {}},
    {"back\\slash", "\\User\\Pad's [Old]", "", "", {1}},
    {"Caf\xC3\xA9 Pad", "\\User\\Pad's [Old]2", "", "", {20000}},
    {"Cafe\xCC\x81 Lead", "\\User", "", "", {30001}},
    {"plain", "\\Local", "", "", {}},
    // Upper-case accented letters are no match for lower-case ones in LIKE, though the index folds them.
    {"CAF\xC3\x89 Loud", "\\Extra", "", "Caf\xC3\xA9 au lait", {}},
    {"100% pure_x\\y", "\\Extra", "Ann \"Q\" O'Hara", "a_b%c", {40000}},
    {"Stra\xC3\x9F"
     "e",
     "\\Extra",
     "",
     "K\xE2\x84\xAA"
     "elvin",
     {}},
};

// What LIKE '%needle%' finds: ASCII letters without case, every other byte as it is.
bool containsIgnoringAsciiCase(const std::string& text, const std::string& needle)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

bool inAnyField(const Row& row, const std::string& needle)
{
    return containsIgnoringAsciiCase(row.name, needle) || containsIgnoringAsciiCase(row.author, needle) ||
           containsIgnoringAsciiCase(row.desc, needle);
}

bool hasTag(const Row& row, int64_t tagID)
{
    return std::find(row.tags.begin(), row.tags.end(), tagID) != row.tags.end();
}

class SearchOverLibrary : public testing::Test
{
  protected:
    ZQ_Sqlite::Connection connection = ZQ_Sqlite::Connection::open(":memory:");
    std::unique_ptr<ZQ_Tags::Description> model = search_fixture::makeModel();

    void SetUp() override
    {
        exec(presetSchema);
        ZQ_Sqlite::Statement preset(connection, "INSERT INTO main.presets VALUES(?,?,1,?,0,?,?,'','');");
        ZQ_Sqlite::Statement mark(connection, "INSERT INTO main.tagMap VALUES(?,?);");
        for (size_t id = 0; id < library.size(); ++id)
        {
            preset.bind(1, int64_t(id));
            preset.bind(2, library[id].name);
            preset.bind(3, library[id].path);
            preset.bind(4, library[id].author);
            preset.bind(5, library[id].desc);
            ASSERT_EQ(preset.step(), SQLITE_DONE);
            preset.reset();
            for (int64_t tagID : library[id].tags)
            {
                mark.bind(1, int64_t(id));
                mark.bind(2, tagID);
                ASSERT_EQ(mark.step(), SQLITE_DONE);
                mark.reset();
            }
        }
        ZQ_Presets::createPresetTextIndex(connection); // filled from the rows already there
    }

    void exec(const char* sql)
    {
        ASSERT_EQ(sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    ZQ_Presets::SearchQuery parse(const std::string& input)
    {
        ZQ_Presets::SearchItem item;
        item.setFromUserInput(input, {}, {}, *model);
        return item.query;
    }

    // The names the select finds, in its order, checking that the count agrees.
    std::vector<std::string> search(const ZQ_Presets::SearchQuery& query, bool showJunk = true,
                                    std::optional<std::string> path = std::string("\\"),
                                    ZQ_Presets::SearchStatementForm form = ZQ_Presets::kIndexedForm,
                                    std::optional<int64_t> rootTag = std::nullopt)
    {
        const ZQ_Sqlite::BoundQuery count = query.buildCountSql(*model, rootTag, path, showJunk, form);
        const ZQ_Sqlite::BoundQuery select = query.buildSelectSql(*model, rootTag, path, showJunk, form);
        ZQ_Sqlite::Statement counting = count.prepare(connection);
        EXPECT_EQ(counting.step(), SQLITE_ROW) << count.sql;
        const int64_t counted = counting.getInt64(0);
        std::vector<std::string> names;
        ZQ_Sqlite::Statement selecting = select.prepare(connection);
        for (int result; (result = selecting.step()) == SQLITE_ROW;)
            names.push_back(selecting.getText(1));
        EXPECT_EQ(int64_t(names.size()), counted) << select.sql;
        return names;
    }

    static std::vector<std::string> scan(const std::function<bool(const Row&)>& matches)
    {
        std::vector<std::string> names;
        for (const Row& row : library)
            if (matches(row)) names.push_back(row.name);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b)
                  { return sqlite3_stricmp(a.c_str(), b.c_str()) < 0; });
        return names;
    }

    void expectLibraryIntact()
    {
        EXPECT_EQ(connection.queryInt("SELECT COUNT(*) FROM main.presets;"), int64_t(library.size()));
        // The two preset tables, the text index and the index's own four tables.
        EXPECT_EQ(connection.queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type='table';"), 7);
        expectIndexMatchesRows();
    }

    void expectIndexMatchesRows()
    {
        EXPECT_NO_THROW(connection.execute(
            "INSERT INTO main.presetText(presetText, rank) VALUES('integrity-check', 1);"));
    }

    // Both forms find the same presets; true when the indexed form used the index.
    bool expectFormsAgree(const ZQ_Presets::SearchQuery& query, bool showJunk = true,
                          std::optional<int64_t> rootTag = std::nullopt)
    {
        const std::string root("\\");
        EXPECT_EQ(search(query, showJunk, root, ZQ_Presets::kIndexedForm, rootTag),
                  search(query, showJunk, root, ZQ_Presets::kPlainForm, rootTag))
            << query.searchString;
        return query.buildCountSql(*model, rootTag, std::nullopt, showJunk).sql.find("MATCH") !=
               std::string::npos;
    }

    bool expectFormsAgree(const std::string& input, bool showJunk = true)
    {
        return expectFormsAgree(parse(input), showJunk);
    }
};

TEST_F(SearchOverLibrary, TypedTextNeverBecomesSqlAndFindsWhatAScanFinds)
{
    const struct
    {
        const char* input;
        std::vector<const char*> typedPieces; // none may appear in the statement text
        std::function<bool(const Row&)> matches;
    } cases[] = {
        // Unbalanced: no text condition, every preset.
        {"x') OR 1=1 --", {"x'", "1=1", "--"}, [](const Row&) { return true; }},
        {"'; DROP TABLE presets; --",
         {"';", "DROP", "TABLE", "presets;", "--"},
         [](const Row& r)
         {
             return inAnyField(r, "';") && inAnyField(r, "DROP") && inAnyField(r, "TABLE") &&
                    inAnyField(r, "presets;") && inAnyField(r, "--");
         }},
        {"\"it's\" name:50%_",
         {"it's", "50%_", "50\\%"},
         [](const Row& r) { return inAnyField(r, "it's") && containsIgnoringAsciiCase(r.name, "50%_"); }},
        {"\\", {"'\\\\'"}, [](const Row& r) { return inAnyField(r, "\\"); }},
        {"name=50?_",
         {"50?"},
         [](const Row& r)
         { return r.name.size() == 4 && r.name.compare(0, 2, "50") == 0 && r.name[3] == '_'; }},
        {"caf\xC3\xA9",
         {"caf"},
         [](const Row& r) { return inAnyField(r, "caf\xC3\xA9") || inAnyField(r, "cafe\xCC\x81"); }},
        {"#Bass", {}, [](const Row& r) { return hasTag(r, 20000); }},
        {"50 #Mono #Dark",
         {},
         [](const Row& r) { return inAnyField(r, "50") && hasTag(r, 40000) && hasTag(r, 50000); }},
        {"#Bass:Sub #Keys:Piano", {}, [](const Row& r) { return hasTag(r, 20001) || hasTag(r, 30001); }},
    };
    for (const auto& c : cases)
    {
        const ZQ_Presets::SearchQuery query = parse(c.input);
        const ZQ_Sqlite::BoundQuery select =
            query.buildSelectSql(*model, std::nullopt, std::string("\\"), true);
        for (const char* piece : c.typedPieces)
            EXPECT_EQ(select.sql.find(piece), std::string::npos) << c.input << ": " << select.sql;
        EXPECT_EQ(search(query), scan(c.matches)) << c.input;
        expectLibraryIntact();
    }
}

TEST_F(SearchOverLibrary, IndexedStatementsFindWhatThePlainOnesFind)
{
    const struct
    {
        const char* input;
        bool indexed;
    } cases[] = {
        {"caf\xC3\xA9", true},
        {"cafe\xCC\x81", true},
        {"CAF\xC3\x89", true},
        {"caf\xC3\xA9 au", true},
        {"name:caf\xC3\xA9", true},
        {"caf", true},
        {"ca", false},
        {"Pad", true},
        {"pad lead", true},
        {"pad OR lead", false},
        {"NOT pad", false},
        {"pad NOT lead", true},
        {"caf AND (pad OR lead)", true},
        {"name:pad", true},
        {"name: pad", true},
        {"author:o'neil", true},
        {"O'Hara", true},
        {"\"it's\"", true},
        {"it's", true},
        {"50%_", true},
        {"50%", true},
        {"%", false},
        {"_", false},
        {"\\", false},
        {"x\\y", true},
        {"pure_", true},
        {"\"Q\"", false},
        {"\"Q\" O'H", true},
        {"a_b%", true},
        {"desc:a_b%c", true},
        {"name=50?_", false},
        {"DROP TABLE", true},
        {"; --", false},
        {"'; DROP TABLE presets; --", true},
        {"x') OR 1=1 --", false},
        {"Stra\xC3\x9F"
         "e",
         true},
        {"STRASSE", true},
        {"kelvin", true},
        {"pad #Bass", true},
        {"50 #Mono", false},
        {"100 #Mono #Dark", true},
        {"lait #Sub #Piano", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(expectFormsAgree(c.input), c.indexed) << c.input;
        expectFormsAgree(c.input, false);
    }
    expectLibraryIntact();
}

// The candidates' tags are counted as the plain statements count them, also for a preset that holds a
// tag twice: its two rows make it no match for that tag alone.
TEST_F(SearchOverLibrary, IndexedStatementsCountTheTagsOfEachCandidateAsThePlainOnes)
{
    exec("INSERT INTO main.tagMap VALUES(3, 40000); INSERT INTO main.tagMap VALUES(10, 30001); "
         "INSERT INTO main.tagMap VALUES(10, 30001); INSERT INTO main.tagMap VALUES(6, 40000);");
    const struct
    {
        const char* text;
        std::vector<int64_t> included, excluded, groups;
        std::optional<int64_t> rootTag;
    } cases[] = {
        {"50%", {40000}, {}, {}, std::nullopt},
        {"50%", {40000, 50000}, {}, {}, std::nullopt},
        {"50%", {50000}, {}, {}, 40000},
        {"50%", {40000}, {}, {}, 40000},
        {"pure", {30001, 40000}, {}, {}, std::nullopt},
        {"pure", {30001}, {}, {}, std::nullopt},
        {"caf", {}, {}, {2}, std::nullopt},
        {"caf", {20000}, {}, {}, 40000},
        {"caf", {1, 20000, 30001}, {}, {}, std::nullopt},
        {"caf", {}, {40000}, {}, std::nullopt},
        {"50%", {}, {50000, 20001}, {}, std::nullopt},
        {"DROP", {}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        ZQ_Presets::SearchQuery query = parse(c.text);
        query.tagsIncluded = c.included;
        query.tagsExcluded = c.excluded;
        query.allInGroup = c.groups;
        for (bool showJunk : {true, false})
            EXPECT_TRUE(expectFormsAgree(query, showJunk, c.rootTag)) << c.text;
    }
    ZQ_Presets::SearchQuery mono = parse("50%");
    mono.tagsIncluded = {40000};
    EXPECT_EQ(search(mono), std::vector<std::string>{"it's 50%_ off"});
    mono.searchString = "pure";
    mono.tagsIncluded = {30001};
    EXPECT_EQ(search(mono), std::vector<std::string>{"100% pure_x\\y"});
}

TEST_F(SearchOverLibrary, TheIndexFollowsEveryEditOfThePresets)
{
    const auto found = [&](const std::string& input)
    {
        EXPECT_TRUE(expectFormsAgree(input)) << input;
        return search(parse(input));
    };
    connection.execute("UPDATE main.presets SET name='Warm Keys' WHERE name='plain';");
    EXPECT_EQ(found("warm"), std::vector<std::string>{"Warm Keys"});
    EXPECT_TRUE(found("plain").empty());
    connection.execute("UPDATE main.presets SET author='Warmth', path='\\Moved' WHERE name='50%x';");
    EXPECT_EQ(found("warm"), (std::vector<std::string>{"50%x", "Warm Keys"}));
    connection.execute("DELETE FROM main.presets WHERE name='Warm Keys';");
    EXPECT_EQ(found("warm"), std::vector<std::string>{"50%x"});
    connection.execute(
        "INSERT INTO main.presets VALUES(77, 'Warmer', 1, '\\User', 0, NULL, NULL, NULL, NULL);");
    EXPECT_EQ(found("warm"), (std::vector<std::string>{"50%x", "Warmer"}));
    expectIndexMatchesRows();

    // A full scan empties the tables at once; what it writes next is indexed as it is written.
    ASSERT_EQ(sqlite3_exec(connection.handle(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ZQ_Presets::deleteAllPresetRows(connection);
    connection.execute("INSERT INTO main.presets VALUES(0, 'Warm Again', 1, '\\User', 0, '', '', '', '');");
    ASSERT_EQ(sqlite3_exec(connection.handle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(found("warm"), std::vector<std::string>{"Warm Again"});
    EXPECT_EQ(connection.queryInt("SELECT COUNT(*) FROM main.tagMap;"), 0);
    expectIndexMatchesRows();
    connection.execute("DELETE FROM main.presets;");
    EXPECT_TRUE(found("warm").empty());
    expectIndexMatchesRows();
}

// A library an older build wrote lacks the tag index by tag: it is made as the library opens, and the
// searches find what they found.
TEST_F(SearchOverLibrary, TheTagIndexByTagIsMadeForALibraryThatLacksIt)
{
    const std::vector<std::string> before = search(parse("caf #Sub #Piano"));
    exec("DROP INDEX main.tagPresets;");
    ZQ_Presets::createPresetTextIndex(connection);
    EXPECT_TRUE(connection.schemaObjectExists("main.tagPresets", "index"));
    EXPECT_EQ(search(parse("caf #Sub #Piano")), before);
    expectLibraryIntact();
}

TEST_F(SearchOverLibrary, JunkExcludedTagsAndFoldersNarrowTheResult)
{
    EXPECT_EQ(search(parse("50"), false), (std::vector<std::string>{"50%_", "50%x", "it's 50%_ off"}));
    ZQ_Presets::SearchQuery query = parse("");
    query.tagsExcluded = {40000};
    EXPECT_EQ(search(query, false, std::string("\\Local")),
              (std::vector<std::string>{"plain", "x') OR 1=1 --"}));
    EXPECT_EQ(search(query, true, std::string("\\Local")),
              (std::vector<std::string>{"'; DROP TABLE presets; --", "plain", "x') OR 1=1 --"}));
    // The folder and below, by path elements: "Pad's [Old]2" is not below "Pad's [Old]".
    EXPECT_EQ(search(parse(""), true, std::string("\\User\\Pad's [Old]")),
              (std::vector<std::string>{"back\\slash"}));
    query = parse("");
    query.searchPath = "\\User\\Pad's [Old]2";
    EXPECT_EQ(search(query, true, std::nullopt), (std::vector<std::string>{"Caf\xC3\xA9 Pad"}));
    EXPECT_EQ(search(parse(""), true, std::nullopt).size(), library.size());
}

TEST_F(SearchOverLibrary, TextSqliteRejectsFailsAsThatStatementAlone)
{
    for (const char* input : {"a (b)", "(a) b", "OR", "pad AND", "lead (pad)"})
    {
        const ZQ_Sqlite::BoundQuery select =
            parse(input).buildSelectSql(*model, std::nullopt, std::string("\\"), true);
        EXPECT_THROW(select.prepare(connection), ZQ_Sqlite::sqlite_exception) << input;
        expectLibraryIntact();
    }
}
} // namespace

namespace
{
// Three hundred presets named "den tri n", five of them "dentri n" too: the pieces "ent" and "ntr" are
// rare, "den" and "tri" in every preset.
class TextIndexQuery : public testing::Test
{
  protected:
    ZQ_Sqlite::Connection connection = ZQ_Sqlite::Connection::open(":memory:");

    void SetUp() override
    {
        ASSERT_EQ(sqlite3_exec(connection.handle(), presetSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        ZQ_Presets::createPresetTextIndex(connection);
        ZQ_Sqlite::Statement preset(connection, "INSERT INTO main.presets VALUES(?,?,1,'\\',0,?,'','','');");
        for (int64_t id = 0; id < 300; ++id)
        {
            preset.bind(1, id);
            preset.bind(2, "den tri " + std::to_string(id));
            preset.bind(3, id % 60 == 7 ? "dentri" : "");
            ASSERT_EQ(preset.step(), SQLITE_DONE);
            preset.reset();
        }
    }

    std::string query(const std::vector<std::string>& arguments)
    {
        std::string sql = "SELECT presetTextQuery(?";
        for (size_t i = 1; i < arguments.size(); ++i)
            sql += ", ?";
        ZQ_Sqlite::Statement statement = ZQ_Sqlite::BoundQuery{sql + ");", arguments}.prepare(connection);
        EXPECT_EQ(statement.step(), SQLITE_ROW);
        return statement.getText(0);
    }
};

TEST_F(TextIndexQuery, LooksUpTheRarestPieceWhenItsCandidatesCostLess)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* query;
    } cases[] = {
        {{"", "dentri"}, "\"ent\""},
        {{"name", "dentri"}, "name : \"ent\""},        // no name holds it
        {{"author", "Dentri"}, "author : \"Dentri\""}, // every piece as rare as the text
        {{"", "den tri"}, "\"den tri\""},              // every piece common
        {{"", "den"}, "\"den\""},
        {{"", "xyz\"q"}, "\"xyz\"\"q\""}, // no preset holds any piece
        {{"", "caf\xC3\xA9", "cafe\xCC\x81"}, "(\"caf\xC3\xA9\" OR \"cafe\xCC\x81\")"}, // two forms
    };
    for (const auto& c : cases)
        EXPECT_EQ(query(c.arguments), c.query) << c.arguments[1];
    ZQ_Sqlite::Statement withoutText(connection, "SELECT presetTextQuery('name');");
    EXPECT_EQ(withoutText.step(), SQLITE_ERROR);
}
} // namespace

namespace
{
// A generated library large enough for the index's choice of pieces to matter (it judges a piece by the
// first 64 rows of its list), with junk and favourite marks and a few tags held twice on top of its
// three tags per preset.
class SearchOverGeneratedLibrary : public testing::Test
{
  protected:
    static constexpr int64_t presetCount = 4000;

    static void SetUpTestSuite()
    {
        connection = new ZQ_Sqlite::Connection(ZQ_Sqlite::Connection::open(":memory:"));
        search_library::fill(*connection, presetCount);
        connection->execute(
            "INSERT INTO main.tagMap SELECT presetID, 0 FROM main.presets WHERE presetID % 17 = 3;"
            "INSERT INTO main.tagMap SELECT presetID, 3 FROM main.presets WHERE presetID % 11 = 5;"
            "INSERT INTO main.tagMap SELECT presetID, 7 FROM main.presets WHERE presetID % 13 = 5;"
            "INSERT INTO main.tagMap SELECT presetID, min(tagID) FROM main.tagMap WHERE "
            "presetID % 101 = 7 GROUP BY presetID;");
        // One preset holds a tag more often than a chunk of the tag index walk reads at once.
        for (int n = 0; n < 20; ++n)
            connection->execute("INSERT INTO main.tagMap VALUES(1234, 40001);");
    }
    static void TearDownTestSuite()
    {
        delete connection;
        connection = nullptr;
    }

    using Row = std::tuple<int64_t, std::string, std::string, int64_t, std::optional<int64_t>>;

    // The select's rows in their order, checked against the count.
    static std::vector<Row> rows(const ZQ_Presets::SearchQuery& query, bool showJunk,
                                 std::optional<int64_t> rootTag, const std::optional<std::string>& path,
                                 ZQ_Presets::SearchStatementForm form)
    {
        const std::unique_ptr<ZQ_Tags::Description> model = search_fixture::makeModel();
        ZQ_Sqlite::Statement select =
            query.buildSelectSql(*model, rootTag, path, showJunk, form).prepare(*connection);
        std::vector<Row> found;
        while (select.step() == SQLITE_ROW)
            found.emplace_back(select.getInt64(0), select.getText(1), select.getText(2), select.getInt64(3),
                               select.isNull(4) ? std::nullopt : std::optional<int64_t>(select.getInt64(4)));
        ZQ_Sqlite::Statement count =
            query.buildCountSql(*model, rootTag, path, showJunk, form).prepare(*connection);
        EXPECT_EQ(count.step(), SQLITE_ROW);
        std::set<int64_t> presets;
        for (const Row& row : found)
            presets.insert(std::get<0>(row));
        EXPECT_EQ(count.getInt64(0), int64_t(presets.size())) << query.searchString;
        return found;
    }

    static ZQ_Sqlite::Connection* connection;
};

ZQ_Sqlite::Connection* SearchOverGeneratedLibrary::connection = nullptr;

TEST_F(SearchOverGeneratedLibrary, IndexedStatementsFindThePlainOnesRowsInTheirOrder)
{
    // The index looks a rare piece of "dentri" up, not the word: the comparisons below run both ways.
    ZQ_Sqlite::Statement pieces(*connection,
                                "SELECT presetTextQuery('', 'dentri'), presetTextQuery('', 'den');");
    ASSERT_EQ(pieces.step(), SQLITE_ROW);
    EXPECT_EQ(pieces.getText(0), "\"ntr\"");
    EXPECT_EQ(pieces.getText(1), "\"den\"");

    const std::unique_ptr<ZQ_Tags::Description> model = search_fixture::makeModel();
    const struct
    {
        const char* input;
        std::vector<int64_t> excluded, groups;
        std::optional<int64_t> rootTag;
        std::optional<std::string> path;
    } cases[] = {
        {"dentri", {}, {}, {}, "\\"},
        {"DENTRI #Mono", {}, {}, {}, "\\"},
        {"den", {}, {}, {}, "\\"},
        {"gorvo", {}, {}, {}, "\\"},
        {"kalo mi", {}, {}, {}, "\\"},
        {"name:shiex", {}, {}, {}, "\\"},
        {"author:dax #Sub", {}, {}, {}, "\\"},
        {"bank:bel #Reese #Dark", {}, {}, {}, "\\"},
        {"desc:\"delay with te\"", {}, {}, {}, "\\"},
        {"use:hul #3", {}, {}, {}, "\\"},
        {"ulam NOT vo", {}, {}, {}, "\\"},
        {"tri AND (ka OR lo)", {}, {}, {}, "\\"},
        {"fentri", {40000}, {}, {}, "\\"},
        {"trika", {20000, 50001}, {}, {}, "\\"},
        {"corpa", {}, {2}, {}, "\\"},
        {"exam", {}, {}, 40001, "\\"},
        {"repeats nuka", {}, {}, {}, "\\Local\\Factory"},
        {"tails 7", {}, {}, {}, std::nullopt},
        {"dentri", {1, 2, 4, 5, 6, 8, 20000, 30000, 50002}, {}, {}, "\\"}, // a list too long to walk
        {"gorvo", {}, {1, 2, 3, 4, 5}, {}, "\\"},
        {"Author", {}, {}, 40001, "\\"},
    };
    int indexed = 0;
    for (const auto& c : cases)
    {
        ZQ_Presets::SearchItem item;
        item.setFromUserInput(c.input, {}, {}, *model);
        ZQ_Presets::SearchQuery query = item.query;
        query.tagsExcluded = c.excluded;
        query.allInGroup = c.groups;
        indexed +=
            query.buildCountSql(*model, c.rootTag, c.path, true).sql.find("MATCH") != std::string::npos;
        for (bool showJunk : {true, false})
        {
            const std::vector<Row> plain = rows(query, showJunk, c.rootTag, c.path, ZQ_Presets::kPlainForm);
            EXPECT_EQ(rows(query, showJunk, c.rootTag, c.path, ZQ_Presets::kIndexedForm), plain) << c.input;
            EXPECT_FALSE(plain.empty()) << c.input;
        }
    }
    EXPECT_EQ(indexed, int(std::size(cases))); // every text has a term the index looks up
}
} // namespace

namespace
{
// presetTagCount gives what counting the preset's rows gives, whatever order the presets come in.
TEST_F(SearchOverGeneratedLibrary, PresetTagCountsAreThePresetsRowsOfTheTags)
{
    const auto counts = [](const std::string& count, const char* order)
    {
        ZQ_Sqlite::Statement statement(*connection, "SELECT presetID, " + count +
                                                        " FROM main.presets p WHERE presetID % 7 < 5 ORDER BY " +
                                                        order + ";");
        std::vector<std::pair<int64_t, int64_t>> found;
        while (statement.step() == SQLITE_ROW)
            found.emplace_back(statement.getInt64(0), statement.getInt64(1));
        return found;
    };
    const char* const tagLists[] = {"40000", "0", "40001", "3, 7", "40000, 40000, 50000", "99999",
                                    "20000, 20001, 20002, 30000, 30001, 40000, 40001, 40002"};
    const char* const orders[] = {"presetID", "presetID DESC", "name", "presetID % 3, presetID"};
    for (const char* tags : tagLists)
        for (const char* order : orders)
        {
            const auto expected =
                counts("(SELECT COUNT(*) FROM main.tagMap tm WHERE tm.presetID = p.presetID AND tm.tagID IN (" +
                           std::string(tags) + "))",
                       order);
            EXPECT_EQ(counts("presetTagCount(p.presetID, " + std::string(tags) + ")", order), expected)
                << tags << " by " << order;
        }
    ZQ_Sqlite::Statement none(*connection, "SELECT presetTagCount(NULL, 1);");
    ASSERT_EQ(none.step(), SQLITE_ROW);
    EXPECT_EQ(none.getInt64(0), 0);
    // The collecting function takes only the pointer a walk binds.
    ZQ_Sqlite::Statement forged(*connection, "SELECT presetTagCollect(1234, 1);");
    EXPECT_EQ(forged.step(), SQLITE_ERROR);
}
} // namespace

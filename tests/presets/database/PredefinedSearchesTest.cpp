#include "SqliteFixture.h"
#include "support/CapturedLog.h"

#include "presets/database/ZQ_PredefinedSearches.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDatabase.h"

#include <boost/filesystem/fstream.hpp>

#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace
{
class PredefinedSearches : public SqliteFixture
{
  protected:
    void write(const fs::path& path, const std::string& text)
    {
        fs::ofstream(path, std::ios::binary) << text;
    }

    fs::path searchesFile() const { return tmp / "ZOF2_PredefinedSearches.json"; }

    // Builds the tags database from a small vocabulary and returns the log it wrote.
    std::string buildTags()
    {
        write(tmp / "ZOF2_Presets.tags",
              "Favourites: 3\nCategories:\n'Bass:Sub, Reese'\nFeatures:\n'Mono'\n");
        write(tmp / "ZOF2.nksmap", "FX\n");
        startLogCapture();
        built = ZQ_Tags::buildTagDatabase(tmp / "ZOF2_Presets.tagsdb", tmp / "ZOF2_Presets.tags",
                                          tmp / "ZOF2.nksmap");
        const std::string log = capturedLog();
        tags = ZQ_Sqlite::Connection::open((tmp / "ZOF2_Presets.tagsdb").string());
        return log;
    }

    // "id|name|search" per row, in table order.
    std::vector<std::string> rows()
    {
        std::vector<std::string> result;
        ZQ_Sqlite::Statement select(tags, "SELECT id, name, search FROM predefinedSearches;");
        while (select.step() == SQLITE_ROW)
            result.push_back(select.getText(0) + "|" + select.getText(1) + "|" + select.getText(2));
        return result;
    }

    int built = -1;
    ZQ_Sqlite::Connection tags;
};

TEST_F(PredefinedSearches, TheFileBesideTheMappingFillsTheTable)
{
    EXPECT_EQ(ZQ_Presets::predefinedSearchesPath("/d/ZOF2.nksmap"),
              fs::path("/d/ZOF2_PredefinedSearches.json"));
    write(searchesFile(), R"({"predefinedSearches": [
        {"id": "a", "name": "Subs", "search": "#Sub"},
        {"id": "it's", "name": "", "search": "pad #Mono"},
        {"id": "c", "name": "Reese \"x\"", "search": "name:50%"}]})");
    const std::string log = buildTags();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a|Subs|#Sub", "it's||pad #Mono", "c|Reese \"x\"|name:50%"}));
    EXPECT_NE(log.find("Creating Predefined Searches from file '" + searchesFile().string() + "':"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("  1-id:'a' name:'Subs' search:'#Sub'"), std::string::npos) << log;
    EXPECT_NE(log.find("  3-id:'c' name:'Reese \"x\"' search:'name:50%'"), std::string::npos) << log;
    EXPECT_TRUE(tags.tableExists("tags"));
}

TEST_F(PredefinedSearches, WithoutAFileThereIsNoTable)
{
    const std::string log = buildTags();
    EXPECT_EQ(built, 1);
    EXPECT_NE(log.find("No file @ '" + searchesFile().string() + "' - Predefined Searches are not created."),
              std::string::npos)
        << log;
    EXPECT_FALSE(tags.tableExists("predefinedSearches"));
}

// A broken file loses the searches from the faulty entry on, and nothing of the tag vocabulary.
TEST_F(PredefinedSearches, ABrokenFileKeepsTheEntriesBeforeTheFaultAndTheTags)
{
    const struct
    {
        const char* json;
        std::vector<std::string> kept;
    } cases[] = {
        {R"({"predefinedSearches": [{"id": "a", "name": "A", "search": "x"}, {"id": "b", "name": "B"}]})",
         {"a|A|x"}},
        {R"({"predefinedSearches": [{"id": "a", "name": "A", "search": "x"}, {"id": 2, "name": "B", "search": ""}]})",
         {"a|A|x"}},
        {R"({"predefinedSearches": ["a"]})", {}},
        {R"({"predefinedSearches": {"id": "a"}})", {}},
        {R"(["a"])", {}},
        {R"({"predefinedSearches": [)", {}},
        {R"({"other": []})", {}},
    };
    for (const auto& c : cases)
    {
        write(searchesFile(), c.json);
        const std::string log = buildTags();
        EXPECT_EQ(built, 1) << c.json;
        EXPECT_EQ(rows(), c.kept) << c.json;
        const bool valid = std::string(c.json).find("other") != std::string::npos;
        EXPECT_EQ(log.find("ERROR: predefined searches '" + searchesFile().string() + "' rejected - ") ==
                      std::string::npos,
                  valid)
            << log;
        EXPECT_EQ(tags.queryInt("SELECT COUNT(*) FROM tags;"), 3 + 3 + 1) << c.json; // favourites, Bass, Mono
        tags = {};
        fs::remove(tmp / "ZOF2_Presets.tagsdb");
    }
}
} // namespace

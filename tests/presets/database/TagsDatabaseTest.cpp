#include "SqliteFixture.h"
#include "support/CapturedLog.h"

#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDatabase.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/fstream.hpp>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace
{
const char* const nksMap = "FX\nNKSVersion=1.5\nType, 'Delay', ''\n";

class TagsDatabase : public SqliteFixture
{
  protected:
    void write(const fs::path& path, const std::string& text)
    {
        fs::ofstream(path, std::ios::binary) << text;
    }

    // Builds tags.tagsdb from the text (and the mapping when given) and returns buildTagDatabase's result.
    int build(const std::string& tags, const char* mapping = nksMap)
    {
        write(tmp / "ZOF2_Presets.tags", tags);
        if (mapping) write(tmp / "ZOF2.nksmap", mapping);
        return ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap");
    }
    fs::path database() const { return tmp / "ZOF2_Presets.tagsdb"; }

    // "id name group alt" per tag, in tagID order.
    std::vector<std::string> tags()
    {
        std::vector<std::string> rows;
        const ZQ_Sqlite::Connection tagsDB = ZQ_Sqlite::Connection::open(database().string());
        ZQ_Sqlite::Statement query(tagsDB, "SELECT tagID, name, tagGroupID, alt FROM tags ORDER BY tagID;");
        while (query.step() == SQLITE_ROW)
            rows.push_back(std::to_string(query.getInt64(0)) + " " + query.getText(1) + " " +
                           std::to_string(query.getInt64(2)) +
                           (query.isNull(3) ? "" : " " + query.getText(3)));
        return rows;
    }
    int64_t count(const std::string& sql)
    {
        return ZQ_Sqlite::Connection::open(database().string()).queryInt(sql);
    }

    // The model of the built database.
    std::unique_ptr<ZQ_Tags::Description> model()
    {
        connection.attach(database().string(), "tagsDB");
        auto description = std::make_unique<ZQ_Tags::Description>();
        description->load(connection);
        return description;
    }
};
} // namespace

TEST_F(TagsDatabase, FavouritesAreGroupZero)
{
    const std::pair<int, std::vector<std::string>> cases[] = {
        {9, {"0 Junk 0", "1 Favourite 1 0 1", "8 Favourite 8 0 8"}},
        {0, {"0 Junk 0", "1 Favourite 1 0 1"}},
        {200, {"0 Junk 0", "1 Favourite 1 0 1", "97 Favourite 97 0 97"}},
    };
    for (const auto& [requested, expected] : cases)
    {
        fs::remove(database());
        EXPECT_EQ(build("Favourites: " + std::to_string(requested) + "\n"), 1);
        const std::vector<std::string> rows = tags();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows.front(), expected[0]);
        EXPECT_EQ(rows[1], expected[1]);
        EXPECT_EQ(rows.back(), expected.back());
        EXPECT_EQ(count("SELECT mode FROM tagGroups WHERE tagGroupID=0 AND name='Favourites';"), 0);
    }
}

TEST_F(TagsDatabase, CategoriesNumberTheirGroupsAndTags)
{
    EXPECT_EQ(build("Favourites: 3\nCategories:\n'Bass/Low:Sub, Reese, Keys:Piano/Pno'\nCharacter:\n'Dark, "
                    "Bright'\n"),
              1);
    EXPECT_EQ(tags(),
              (std::vector<std::string>{"0 Junk 0", "1 Favourite 1 0 1", "2 Favourite 2 0 2",
                                        "20000 Bass 2 Low", "20001 Sub 2", "20002 Reese 2", "30000 Keys 3",
                                        "30001 Piano 3 Pno", "40000 Dark 4", "40001 Bright 4"}));
    EXPECT_EQ(count("SELECT parentID FROM tagGroups WHERE name='Keys';"), 1);
    EXPECT_EQ(count("SELECT mode FROM tagGroups WHERE name='Character';"), 1);
    EXPECT_EQ(count("SELECT displaysGroups FROM tagGlobals;"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tagGlobals WHERE product='ZOF2';"), 1);

    // Hidden groups: no own-name tags.
    fs::remove(database());
    build("Favourites: 2\nCategoriesHidden:\n'Bass:Sub'\n");
    EXPECT_EQ(tags().back(), "20000 Sub 2");
    EXPECT_EQ(count("SELECT displaysGroups FROM tagGlobals;"), 0);
}

namespace
{
// Commits of every connection to a tags database opened while it is installed.
std::atomic<int> tagsCommits{0};

int countCommit(void*)
{
    ++tagsCommits;
    return 0;
}

int hookTagsConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(connection, "main");
    if (file && std::strstr(file, ".tagsdb")) sqlite3_commit_hook(connection, countCommit, nullptr);
    return SQLITE_OK;
}
} // namespace

TEST_F(TagsDatabase, ANewDatabaseIsWrittenInOneCommit)
{
    std::string categories;
    for (int k = 0; k < 200; ++k)
        categories += (k ? ", " : "") + std::string("Tag") + std::to_string(k);
    const struct
    {
        const char* what;
        std::string tags;
        const char* mapping;
        int result;
    } cases[] = {
        {"vocabulary", "Favourites: 9\nCategories:\n'Group:" + categories + "'\n", nksMap, 1},
        {"no mapping", "Favourites: 9\n", nullptr, 0},
        {"rejected text", "Favourites: 9\nFeatures:\n'Mono, Mono'\n", nksMap, 0},
    };
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookTagsConnection));
    for (const auto& c : cases)
    {
        fs::remove(database());
        fs::remove(tmp / "ZOF2.nksmap");
        tagsCommits = 0;
        EXPECT_EQ(build(c.tags, c.mapping), c.result) << c.what;
        // The rejected text is built again as favourites only, in a second commit.
        EXPECT_EQ(tagsCommits, c.result == 0 && c.mapping ? 2 : 1) << c.what;
        EXPECT_GE(tags().size(), c.result == 1 ? 209u : 2u) << c.what;
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(hookTagsConnection));
}

TEST_F(TagsDatabase, ATagNameIsRefusedOnlyWhereItsGroupHoldsItAlready)
{
    const std::pair<const char*, int> cases[] = {
        {"Features:\n'Mono, Mono'\n", 0},
        // The sub-category's own tag.
        {"Categories:\n'Bass:Sub, Bass'\n", 0},
        {"Categories:\n'Bass:Bass'\n", 0},
        {"CategoriesHidden:\n'Bass:Bass'\n", 1},
        {"Categories:\n'Bass:Sub, Keys:Sub'\nCharacter:\n'Sub'\n", 1},
        {"Features:\n'Mono, mono'\n", 1},
    };
    for (const auto& [text, result] : cases)
    {
        fs::remove(database());
        EXPECT_EQ(build(std::string("Favourites: 9\n") + text), result) << text;
    }
    EXPECT_EQ(count("SELECT count(*) FROM tags WHERE name='mono' OR name='Mono';"), 2);
}

TEST_F(TagsDatabase, ARejectedTextLeavesFavouritesOnlyAndIsTriedAgain)
{
    startLogCapture();
    EXPECT_EQ(build("Favourites: 9\nFeatures:\n'Mono, Mono'\n"), 0);
    EXPECT_NE(capturedLog().find("tag already registered: Mono"), std::string::npos);
    EXPECT_EQ(tags(), (std::vector<std::string>{"0 Junk 0", "1 Favourite 1 0 1"}));
    // The next start compiles the text again.
    write(tmp / "ZOF2_Presets.tags", "Favourites: 9\nFeatures:\n'Mono, Stereo'\n");
    fs::last_write_time(tmp / "ZOF2_Presets.tags", fs::last_write_time(database()) + 1);
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap"), 1);
    EXPECT_EQ(tags().back(), "10001 Stereo 1");

    for (const char* text : {"A:\n'x'\nA:\n'y'\n", "Categories:\n'Bass:Sub, Bass:Sub2'\n"})
    {
        fs::remove(database());
        EXPECT_EQ(build(text), text[0] == 'A' ? 0 : 1) << text;
    }
}

TEST_F(TagsDatabase, ATagOfNoLoadedGroupIsSkippedWithItsNumbersInTheLog)
{
    build("Favourites: 3\nFeatures:\n'Mono'\n");
    ZQ_Sqlite::Connection::open(database().string())
        .execute("INSERT INTO tags (tagID, name, tagGroupID) VALUES (99001, 'Stray', 77);");
    startLogCapture();
    const auto tags = model();
    EXPECT_NE(capturedLog().find("tag 99001 'Stray' of no loaded tag group (77) skipped"), std::string::npos);
    EXPECT_TRUE(tags->findTagIDs("Stray").empty());
    EXPECT_EQ(tags->findTagIDs("Mono"), std::vector<int64_t>{10000});
}

TEST_F(TagsDatabase, KeepOrRebuild)
{
    // Without a mapping file an existing database is kept, even when the text is newer.
    EXPECT_EQ(build("Favourites: 5\n", nullptr), 0); // favourites only, the text unread
    EXPECT_EQ(tags().size(), 2u);
    fs::last_write_time(tmp / "ZOF2_Presets.tags", fs::last_write_time(database()) + 10);
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap"), 2);

    // With one, a newer text rebuilds, an older one keeps.
    write(tmp / "ZOF2.nksmap", nksMap);
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap"), 1);
    EXPECT_EQ(tags().size(), 5u);
    fs::last_write_time(tmp / "ZOF2_Presets.tags", fs::last_write_time(database()) - 10);
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap"), 2);
    fs::remove(tmp / "ZOF2_Presets.tags");
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap"), 2);
    fs::remove(database());
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(database(), tmp / "ZOF2_Presets.tags", tmp / "ZOF2.nksmap"), 0);
    EXPECT_EQ(count("SELECT mode FROM tagGroups WHERE tagGroupID=0;"), 2);
}

TEST_F(TagsDatabase, ProductTextAndPaths)
{
    EXPECT_EQ(ZQ_Tags::productText("/x/ZOF2_Presets.tags"), "ZOF2");
    EXPECT_EQ(ZQ_Tags::productText("/x/Short.tags"), "Short");
    EXPECT_EQ(ZQ_Tags::productText("/x/It's_Presets.tags"), "It's"); // bound, not pasted
    fs::create_directories(tmp / "db");
    // Beside the preset database, though the tags text's folder may be written.
    EXPECT_EQ(ZQ_Tags::tagDatabasePath(tmp / "ZOF2_Presets.tags", tmp / "db"), tmp / "db" / "ZOF2_Presets.tagsdb");

    write(tmp / "It's_Presets.tags", "Favourites: 2\n");
    write(tmp / "ZOF2.nksmap", nksMap);
    EXPECT_EQ(ZQ_Tags::buildTagDatabase(tmp / "q.tagsdb", tmp / "It's_Presets.tags", tmp / "ZOF2.nksmap"), 1);
    EXPECT_EQ(ZQ_Sqlite::Connection::open((tmp / "q.tagsdb").string())
                  .queryInt("SELECT count(*) FROM tagGlobals WHERE product='It''s';"),
              1);
}

TEST_F(TagsDatabase, TheModelAndItsLookups)
{
    build(
        "Favourites: 3\nCategories:\n'Bass:Sub/Sub Bass, Reese, Keys/Piano Keys:Piano/Pno'\n"
        "Features:\n'Mono, Tempo Sync'\nCharacter:\n'Dark, Bright'\n",
        "FX\nNKSVersion=1.0\nCategory, 'Bass', 'Sub', 'Character', 'Sub-Bass'\nApplication, 'Mono', 'Bass'\n"
        "Type, 'Delay', ''\nMode, 'Mixbus'\n");
    const auto tags = model();
    ASSERT_EQ(tags->groups.size(), 6u);
    EXPECT_EQ(tags->NKSKind, 1u);
    EXPECT_EQ(tags->NKSVersion, 0u);
    const ZQ_Tags::TagGroup& features = *tags->groups[4];
    EXPECT_EQ(features.displayName, "Application");
    EXPECT_EQ(tags->groups[5]->mode, 1u);
    const ZQ_Tags::TagGroup& categories = *tags->groups[1];
    EXPECT_EQ(tags->countEntries(categories), 2);
    EXPECT_EQ(tags->getSubCategories(categories).size(), 2u);
    EXPECT_EQ(tags->groups[3]->altNames, (std::vector<std::string>{"Piano Keys"}));

    EXPECT_EQ(tags->getTagName(30001, 1), "Keys:Piano");
    EXPECT_EQ(tags->getTagName(30000, 1), "Keys");
    EXPECT_EQ(tags->getTagName(30001, 2), "Pno");
    EXPECT_EQ(tags->getTagName(30001, 0), "Piano");
    EXPECT_EQ(tags->getTagName(30007, 1), ""); // inside the range, held by no tag
    EXPECT_EQ(tags->joinTagNames({20001, 30001}), "Bass:Sub, Keys:Piano");
    EXPECT_EQ(tags->joinTagNames({}), "");

    EXPECT_EQ(tags->findTagIDs("CAT:keys:PIANO"), std::vector<int64_t>{30001});
    EXPECT_EQ(tags->findTagIDs("keys:pno"), std::vector<int64_t>{30001});
    EXPECT_EQ(tags->findTagIDs("dark"), std::vector<int64_t>{50000});
    EXPECT_EQ(tags->findTagIDs("Tag:Keys:Piano"), std::vector<int64_t>{});
    EXPECT_EQ(tags->findTagIDs("Category:Keys:Piano:x"), std::vector<int64_t>{});
    EXPECT_EQ(tags->findTagsMatching("Keys:Piano, Keys", categories), (std::vector<int64_t>{30000, 30001}));
    EXPECT_EQ(tags->findTagsMatching("Piano Keys:Pno, Bass:Sub Bass, Bass:Nope, Junk", categories),
              (std::vector<int64_t>{20001, 30001}));
    EXPECT_EQ(tags->findTagsMatching("Tempo Sync, Mono, mono", features),
              (std::vector<int64_t>{40000, 40001}));

    PresetMetaData record;
    record.tags = {{2, {20001, 29999}}, {3, {30001}}, {5, {50001}}};
    const std::vector<ZQ_Tags::Tag> entries = tags->getPresetTags(1, record);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Bass:Sub");
    EXPECT_EQ(entries[1].tagID, -1);
    EXPECT_EQ(entries[2].name, "Keys:Piano");
    EXPECT_EQ(tags->getPresetTags(5, record).at(0).name, "Bright");
    EXPECT_TRUE(tags->getPresetTags(4, record).empty());

    ASSERT_NE(tags->nksMapping, nullptr);
    EXPECT_EQ(tags->nksMapping->getPredefinedTypes(), (NKS_TextPairs{{"Delay", ""}}));
    EXPECT_EQ(tags->nksMapping->typesForCategory({"Bass", "Sub Bass"}, {}, {}, *tags),
              (NKS_TextPairs{{"Character", "Sub-Bass"}}));
    EXPECT_EQ(tags->nksMapping->modesForFeature("Mono", {}, {}, *tags), NKS_Names{"Bass"});
}

TEST_F(TagsDatabase, AFavouritesOnlyModelKeepsNoMapping)
{
    build("Favourites: 3\n");
    EXPECT_EQ(model()->nksMapping, nullptr);
}

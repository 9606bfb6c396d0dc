// The product's own tag vocabulary and NKS mapping, compiled into a tags database, and a meta block
// written into the product's own state and read back by the state reader.
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "params/ZQ_ParaMan.h"
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/ZQ_PresetMetaWriter.h"
#include "presets/database/ZQ_SearchItem.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDatabase.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace fs = boost::filesystem;

namespace
{
const fs::path scripts = fs::path(ZQ_TEST_DATA_DIR) / ".." / ".." / "data" / "ZOF2.data" / "Scripts";

class ProductTags : public testing::Test
{
  protected:
    void SetUp() override
    {
        tmp = fs::temp_directory_path() / fs::unique_path("zq-product-tags-%%%%-%%%%");
        fs::create_directories(tmp);
        for (const char* name : {"ZOF2_Presets.tags", "ZOF2.nksmap", "ZOF2_PredefinedSearches.json"})
            fs::copy_file(scripts / name, tmp / name);
        startLogCapture();
        built = ZQ_Tags::buildTagDatabase(tmp / "ZOF2_Presets.tagsdb", tmp / "ZOF2_Presets.tags",
                                          tmp / "ZOF2.nksmap");
        log = capturedLog();
        connection = ZQ_Sqlite::Connection::open((tmp / "main.db").string());
        connection.attach((tmp / "ZOF2_Presets.tagsdb").string(), "tagsDB");
        tags.load(connection);
    }
    void TearDown() override
    {
        connection = {};
        fs::remove_all(tmp);
    }

    int64_t tagID(const char* text) const
    {
        const std::vector<int64_t> found = tags.findTagIDs(text);
        EXPECT_EQ(found.size(), 1u) << text;
        return found.empty() ? -1 : found[0];
    }

    fs::path tmp;
    int built = -1;
    std::string log;
    ZQ_Sqlite::Connection connection;
    ZQ_Tags::Description tags;
};
} // namespace

TEST_F(ProductTags, EveryPredefinedSearchNamesTagsOfTheVocabulary)
{
    EXPECT_NE(log.find("Creating Predefined Searches from file '"), std::string::npos) << log;
    ZQ_Sqlite::Statement rows(connection, "SELECT id, name, search FROM tagsDB.predefinedSearches;");
    int count = 0;
    while (rows.step() == SQLITE_ROW)
    {
        ++count;
        const std::string search = rows.getText(2);
        // Each command names a tag, or with ":*" a whole sub-category (which the parser reports as not
        // handled, as the tag filter's own searches are).
        ZQ_Presets::SearchQuery query;
        const bool tagsOnly = ZQ_Presets::parseUserInput(search, query, tags);
        EXPECT_EQ(tagsOnly, search.find(":*") == std::string::npos) << search;
        EXPECT_EQ(query.searchString, "") << search;
        EXPECT_EQ(query.tagsIncluded.size() + query.allInGroup.size(),
                  size_t(std::count(search.begin(), search.end(), '#')))
            << search;
        EXPECT_FALSE(rows.getText(1).empty());
    }
    EXPECT_GE(count, 3);
}

TEST_F(ProductTags, TheProductFilesCompileWithoutErrors)
{
    EXPECT_EQ(built, 1);
    EXPECT_NE(log.find("ZOF2.nksmap' parsed with 0 errors."), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    ASSERT_GE(tags.groups.size(), 2u);
    EXPECT_EQ(tags.groups[0]->name, "Favourites");
    EXPECT_EQ(tags.groups[0]->tags.size(), 9u);
    const ZQ_Tags::TagGroup* features = tags.findGroupByName("Features", std::strcmp);
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->displayName, "Application");
    EXPECT_EQ(tags.findGroupByName("Character", std::strcmp)->mode, 1u);
    EXPECT_EQ(tags.NKSKind, 1u);
    EXPECT_EQ(tags.NKSVersion, 1u);
    ASSERT_NE(tags.nksMapping, nullptr);
    EXPECT_EQ(tags.nksMapping->typesForCategory({"Echo", "Tape"}, {}, {}, tags),
              (NKS_TextPairs{{"Delay", "Tape"}}));
    EXPECT_EQ(tags.nksMapping->modesForFeature("Vocal", {}, {}, tags), NKS_Names{"Vocal"});
}

TEST_F(ProductTags, AMetaBlockInTheDefaultStateLoadsBackUnchanged)
{
    const int32_t idZOF2 = ZQ_FourCC("ZOF2");
    ZOF2_AudioMan saved(idZOF2);
    saved.engage();
    int32_t length = 0;
    const char* text = saved.getStateInfo(&length, nullptr);
    fs::ofstream(tmp / "Lead.qmp", std::ios::binary).write(text, length);

    PresetMetaData record;
    record.bank = "Factory";
    record.author = "Someone";
    record.description = "It's \"a\"\tdelay */ with \\ in it";
    record.usage = "Tap: 1/4, feedback // high";
    const int64_t tape = tagID("Echo:Tape"), dotted = tagID("Rhythmic:Dotted"), vocal = tagID("Vocals");
    record.tags = {{tags.findGroupByName("Echo", std::strcmp)->tagGroupID, {tape}},
                   {tags.findGroupByName("Rhythmic", std::strcmp)->tagGroupID, {dotted}},
                   {tags.findGroupByName("Features", std::strcmp)->tagGroupID, {vocal}}};
    ASSERT_TRUE(writePresetMetaData(tmp / "Lead.qmp", record, tags));

    ZOF2_AudioMan loaded(idZOF2);
    loaded.engage();
    ASSERT_TRUE(loaded.loadPreset(tmp / "Lead.qmp"));
    const ZQ_ParaMan& meta = *loaded.getParaMan();
    EXPECT_STREQ(meta.getMetaText(0), record.author.c_str());
    EXPECT_STREQ(meta.getMetaText(1), record.description.c_str());
    EXPECT_STREQ(meta.getMetaText(2), record.usage.c_str());
    EXPECT_STREQ(meta.getMetaText(3), "Echo:Tape, Rhythmic:Dotted");
    EXPECT_STREQ(meta.getMetaText(4), "Vocals");
    EXPECT_STREQ(meta.getMetaText(6), record.bank.c_str());
    for (int32_t i = 0; i < saved.getNumParameters(false); ++i)
    {
        const ZQ_ParameterInfo* info = saved.getParamInfo(i, false);
        if (info->kind() == ZQ_PARAM_METER) continue;
        EXPECT_EQ(saved.getParameterValue(i, false), loaded.getParameterValue(i, false)) << info->key;
    }
}

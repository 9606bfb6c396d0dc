// The committed factory presets are what the tool writes from the bank texts, and the preset library
// finds every one of them in the built data folder with its meta data and tags.
#include "FactoryPresetWriter.h"

#include "support/BuildPaths.h"
#include "support/WrittenTree.h"

#include "presets/database/DatabaseFixture.h"
#include "presets/database/ZQ_SearchItem.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sfs = std::filesystem;

namespace
{
// The tool's bank texts and the product's scripts it reads, the presets committed from what it writes,
// and the copy of those the build puts in its data folder.
sfs::path banksFolder()
{
    return zqFactoryBanksDir();
}

sfs::path scriptsFolder()
{
    return sfs::path(zqSourceDataDir()) / "Scripts";
}

sfs::path committedPresetsFolder()
{
    return sfs::path(zqSourceDataDir()) / "Presets" / "ZOF2";
}

database_fixture::fs::path builtPresetsFolder()
{
    return database_fixture::fs::path(zqBuildDataDir()).parent_path() / "Presets" / "ZOF2";
}
} // namespace

TEST(FactoryPresetsTool, WritesExactlyTheCommittedPresetsByteForByteOnEveryRun)
{
    TemporaryFolder first("zof2-factory-first"), second("zof2-factory-second");
    std::vector<std::string> written = writeFactoryPresets(banksFolder(), scriptsFolder(), first.path);
    writeFactoryPresets(banksFolder(), scriptsFolder(), second.path);
    std::sort(written.begin(), written.end());
    ASSERT_GE(written.size(), 60u);
    ASSERT_EQ(filesBelow(committedPresetsFolder()), written)
        << "run zof2-factory-presets tools/factory-presets/banks data/ZOF2.data/Scripts "
           "data/ZOF2.data/Presets/ZOF2 and commit what it writes";
    // The library never lists a "default.qmp", and none of these is the built-in default sound.
    EXPECT_EQ(std::count_if(written.begin(), written.end(),
                            [](const std::string& file)
                            { return sfs::path(file).filename() == "default.qmp"; }),
              0);
    for (const std::string& file : written)
    {
        const std::string bytes = bytesOf(first.path / file);
        EXPECT_TRUE(bytes == bytesOf(second.path / file)) << file << " differs between two runs";
        EXPECT_TRUE(bytes == bytesOf(committedPresetsFolder() / file))
            << file << " differs from the committed one";
    }
}

namespace
{
// A committed preset's state as written: its setting lines and the names of its modulation sources.
struct WrittenPreset
{
    std::map<std::string, std::string> settings;
    std::vector<std::string> sources; // by number, from the "#ms=" lines

    double number(const std::string& name) const { return std::stod(settings.at(name)); }
    std::string source(const std::string& name) const { return sources.at(size_t(number(name))); }
};

std::vector<WrittenPreset> committedPresets()
{
    std::vector<WrittenPreset> presets;
    for (const std::string& file : filesBelow(committedPresetsFolder()))
    {
        const std::string bytes = bytesOf(committedPresetsFolder() / file);
        const std::string state = bytes.substr(bytes.find("#ZQ="));
        WrittenPreset preset{readSettingLines(state), {}};
        for (size_t at = 0; (at = state.find("\n#ms=", at)) != std::string::npos; ++at)
            preset.sources.push_back(state.substr(at + 5, state.find('\n', at + 1) - at - 5));
        presets.push_back(std::move(preset));
    }
    return presets;
}

std::string line(int n, const char* key)
{
    return "ZOFc" + std::to_string(n) + ":" + key;
}

// Whether an audible line of the preset takes a modulation source whose name starts with `kind`.
bool modulatesALine(const WrittenPreset& preset, const std::string& kind)
{
    for (int n = 1; n <= 4; ++n)
        for (const char* key : {"MSSrc", "RTSrc", "TMSrc", "PanSc", "OutSc", "FS1"})
            if (preset.number(line(n, "Out")) + std::fabs(preset.number(line(n, "OutDt"))) > 0 &&
                preset.source(line(n, key)).rfind(kind, 0) == 0)
                return true;
    return false;
}
} // namespace

// The library shows what the product has: every feedback routing and slot effect, both slots, synced
// lines at other ratios, LFO and envelope modulation and both compressors.
TEST(FactoryPresetsTool, BetweenThemThePresetsUseEveryPartOfTheProduct)
{
    const std::vector<WrittenPreset> presets = committedPresets();
    ASSERT_GE(presets.size(), 60u);
    using Uses = std::function<bool(const WrittenPreset&)>;
    std::vector<std::pair<std::string, Uses>> parts;
    for (int routing = 0; routing <= 6; ++routing)
        parts.push_back({"matrix routing " + std::to_string(routing),
                         [=](const WrittenPreset& p) { return p.number("ZOF2:Mtrx") == routing; }});
    for (int effect = 1; effect <= 7; ++effect)
        parts.push_back({"slot effect " + std::to_string(effect), [=](const WrittenPreset& p)
                         { return p.number("ZOF2:Mfx1") == effect || p.number("ZOF2:Mfx2") == effect; }});
    for (const char* slot : {"ZOF2:Mfx1", "ZOF2:Mfx2"})
        parts.push_back({slot, [=](const WrittenPreset& p) { return p.number(slot) != 0; }});
    parts.push_back({"a synced line at another ratio", [](const WrittenPreset& p)
                     {
                         for (int n = 1; n <= 4; ++n)
                             if (p.number(line(n, "Tbse")) <= 1 && p.number(line(n, "Rto")) != 100 &&
                                 p.number(line(n, "Out")) > 0)
                                 return true;
                         return false;
                     }});
    for (const char* kind : {"Lfo", "MSEG"})
        parts.push_back({std::string("a line modulated by an ") + kind,
                         [=](const WrittenPreset& p) { return modulatesALine(p, kind); }});
    for (const char* compressor : {"1", "2"})
        parts.push_back({std::string("compressor ") + compressor, [=](const WrittenPreset& p)
                         {
                             return p.number(std::string("ZOF2:DyMo") + compressor) != 0 &&
                                    p.number(std::string("ZOF2:DyCp") + compressor) > 0;
                         }});
    for (const auto& [part, uses] : parts)
        EXPECT_TRUE(std::any_of(presets.begin(), presets.end(), uses)) << "no preset uses " << part;
}

TEST(FactoryPresetsTool, NamesTheLineOfEveryFaultInABankText)
{
    const FactoryTagModel model(scriptsFolder());
    const std::string good = "author me\npreset A\ncomment c\ntags Tape\n";
    struct Case
    {
        std::string text;
        std::string message; // after "bank.txt:"
    } cases[] = {
        {"comment c\n", "1: a 'preset' line must come first"},
        {"preset A\ncolour red\n", "2: unknown keyword 'colour'"},
        {"preset A\ncomment\n", "2: 'comment' needs a value"},
        {good + "preset A\n", "5: a second preset named 'A'"},
        {"preset a/b\n", "1: 'a/b' cannot be a preset file name"},
        {"preset default\n", "1: 'default' cannot be a preset file name"},
        {"preset A\ncomment c\n", "1: preset 'A' needs an author, a comment and tags"},
        {good + "set ZOF2Wet=3\n", "5: malformed setting 'ZOF2Wet=3' (expected MODULE:KEY=VALUE)"},
        {good + "set ZOF2:Moist=3\n", "5: the default state has no ZOF2:Moist"},
        {good + "set ZOF2:Wet=300\n", "5: ZOF2:Wet=300 is written as 100.00"},
        {good + "set ZOF2:Mtrx=Triangle\n", "5: ZOF2:Mtrx has no value named 'Triangle'"},
        {good + "set ZOF2:Wet=3\nset ZOF2:Wet=4\n", "6: a second setting of ZOF2:Wet"},
        {"author me\npreset A\ncomment c\ntags Tape, Purple\n",
         "2: 'Purple' names no one tag of the vocabulary"},
        {"author me\npreset A\ncomment c\ntags Favourite 1\n",
         "2: 'Favourite 1' names no one tag of the vocabulary"},
        {"author me\npreset A\ncomment c\ntags Echo:Tape, Echo\n",
         "2: 'Echo' beside another tag of Echo, which its own tag stands for"},
        {"author me\npreset A\ncomment c\ntags Ambient, Ambient:Wash\n",
         "2: 'Ambient:Wash' beside another tag of Ambient, which its own tag stands for"},
        {"author me\npreset A\ncomment c\ntags Analog, Digital, Tape, Slapback, Ping-Pong, Dotted, Triplet, "
         "Multi-Tap, Polyrhythm, Stutter, Chorus\n",
         "2: more than 10 category tags"},
    };
    for (const Case& c : cases)
    {
        std::string message;
        try
        {
            const FactoryBank bank = parseFactoryBank(c.text, "Bank", "bank.txt");
            for (const FactoryPreset& preset : bank.presets)
                makeFactoryPresetFile(bank, preset, model.tags());
        }
        catch (const std::runtime_error& error)
        {
            message = error.what();
        }
        EXPECT_EQ(message, "bank.txt:" + c.message) << c.text;
    }
}

namespace
{
class FactoryPresetsScan : public database_fixture::DatabaseFixture
{
};
} // namespace

TEST_F(FactoryPresetsScan, FindsEveryPresetOfTheBuiltDataFolderWithItsMetaDataAndTags)
{
    roots = {{ZQ_Presets::BrowserPath("\\Local"), builtPresetsFolder()}};
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    const ZQ_Tags::Description& tags = database->getImpl().getTagDescription();

    struct Found
    {
        std::string author, description, bank;
        std::vector<int64_t> tags;
    };
    std::map<int64_t, std::string> names; // presetID: "path|name"
    std::map<std::string, Found> found;   // "path|name"
    {
        ZQ_Sqlite::Statement rows(outside(), "SELECT presetID, path, name, author, desc, bank FROM presets;");
        while (rows.step() == SQLITE_ROW)
        {
            const std::string key = rows.getText(1) + "|" + rows.getText(2);
            EXPECT_EQ(found.count(key), 0u) << key << " twice in its bank";
            names[rows.getInt64(0)] = key;
            found[key] = {rows.getText(3), rows.getText(4), rows.getText(5), {}};
        }
        ZQ_Sqlite::Statement tagRows(outside(), "SELECT presetID, tagID FROM tagMap ORDER BY tagID;");
        while (tagRows.step() == SQLITE_ROW)
            found[names[tagRows.getInt64(0)]].tags.push_back(tagRows.getInt64(1));
    }

    std::map<int64_t, int> presetsPerTag;
    size_t presets = 0;
    std::set<std::string> bankPaths;
    for (const FactoryBank& bank : readFactoryBanks(banksFolder()))
        for (const FactoryPreset& preset : bank.presets)
        {
            ++presets;
            bankPaths.insert("\\Local\\" + bank.name);
            const std::string key = "\\Local\\" + bank.name + "|" + preset.name;
            ASSERT_EQ(found.count(key), 1u) << key << " is not in the database";
            const PresetMetaData expected = factoryMetaData(bank, preset, tags);
            std::vector<int64_t> expectedTags;
            for (const auto& [group, ids] : expected.tags)
                expectedTags.insert(expectedTags.end(), ids.begin(), ids.end());
            std::sort(expectedTags.begin(), expectedTags.end());
            const Found& row = found[key];
            EXPECT_EQ(row.author, expected.author) << key;
            EXPECT_EQ(row.description, expected.description) << key;
            EXPECT_EQ(row.bank, bank.name) << key;
            EXPECT_EQ(row.tags, expectedTags) << key;
            for (int64_t tag : row.tags)
                ++presetsPerTag[tag];
        }
    // The plug-in's own folders beside the banks ("MIDI Programs") are not the factory's.
    EXPECT_EQ(std::count_if(found.begin(), found.end(),
                            [&](const auto& entry)
                            { return bankPaths.count(entry.first.substr(0, entry.first.find('|'))) != 0; }),
              std::ptrdiff_t(presets));

    const ZQ_Tags::TagGroup* categories = tags.findGroupByName("Categories", std::strcmp);
    ASSERT_NE(categories, nullptr);
    const std::vector<const ZQ_Tags::TagGroup*> subCategories = tags.getSubCategories(*categories);
    EXPECT_EQ(subCategories.size(), 6u);
    // Every specific tag finds presets; the sub-category's own tag, which stands for the sub-category as
    // a whole, a preset may do without.
    for (const ZQ_Tags::TagGroup* subCategory : subCategories)
        for (const ZQ_Tags::Tag& tag : subCategory->tags)
        {
            if (tag.tagID == subCategory->minTagID) continue;
            EXPECT_GE(presetsPerTag[tag.tagID], 2) << subCategory->name << ":" << tag.name;
        }
}

// The saved searches the product ships (installed into every new preset database) each find presets of
// the factory library to choose from.
TEST_F(FactoryPresetsScan, EveryShippedSavedSearchFindsTwoPresetsOrMore)
{
    const database_fixture::fs::path shipped =
        database_fixture::fs::path(scriptsFolder().string()) / "ZOF2_PredefinedSearches.json";
    database_fixture::fs::copy_file(shipped, scripts / shipped.filename());
    roots = {{ZQ_Presets::BrowserPath("\\Local"), builtPresetsFolder()}};
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    const ZQ_Tags::Description& tags = database->getImpl().getTagDescription();

    const ZQ_Sqlite::Connection connection = outside();
    connection.attach((tmp / "ZOF2_Presets.tagsdb").string(), "tagsDB");
    ZQ_Sqlite::Statement searches(connection, "SELECT name, search FROM tagsDB.predefinedSearches;");
    int count = 0;
    while (searches.step() == SQLITE_ROW)
    {
        ++count;
        ZQ_Presets::SearchQuery query;
        ZQ_Presets::parseUserInput(searches.getText(1), query, tags);
        ZQ_Sqlite::Statement found = query.buildCountSql(tags, std::nullopt, std::nullopt, true).prepare(connection);
        ASSERT_EQ(found.step(), SQLITE_ROW);
        EXPECT_GE(found.getInt64(0), 2) << searches.getText(0) << " (" << searches.getText(1) << ")";
    }
    EXPECT_GE(count, 3);
}

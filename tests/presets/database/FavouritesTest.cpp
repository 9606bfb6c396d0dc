#include "PresetEditsFixture.h"

#include "support/CapturedLog.h"

#include "presets/database/ZQ_FavouritesFile.h"

#include <boost/filesystem/fstream.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

using namespace database_fixture;

namespace
{
using json = nlohmann::json;

std::string readText(const fs::path& file)
{
    std::ifstream stream(file.string(), std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, const std::string& text)
{
    std::ofstream(file.string(), std::ios::binary) << text;
}

class Favourites : public PresetEditsFixture
{
  protected:
    // A full rescan's write as it touches the marks: dump, all rows replaced, restore, empty dump.
    void rescan(const std::function<void()>& writeRows)
    {
        ASSERT_TRUE(impl->dumpFavourites(false));
        db().execute("DELETE FROM tagMap; DELETE FROM presets;");
        writeRows();
        impl->restoreFavouritesDump(false);
        impl->clearFavouritesDump(false);
    }
    int32_t markOf(int64_t id) const
    {
        const auto [mark, found] = impl->getFavourite(id);
        return found ? mark : -1;
    }
};
} // namespace

TEST_F(Favourites, MarksSurviveARescanWhenPathNameAndFormatStay)
{
    insert(1, "Lead", "\\Local\\Leads");
    insert(2, "Pad", "\\Local\\Pads");
    insert(3, "Bass", "\\Local");
    insert(4, "Keys", "\\Local");
    mark(1, 2);
    mark(2, 2);
    mark(3, 0);
    mark(4, 5);
    mark(4, tag("Character:Dark"));
    rescan(
        [&]
        {
            insert(10, "Lead", "\\Local\\Leads");
            insert(11, "Pad 2", "\\Local\\Pads"); // renamed
            insert(12, "Bass", "\\Local", 4);     // another format
            insert(13, "Keys", "\\Local");
        });
    EXPECT_EQ(markOf(10), 2);
    EXPECT_EQ(markOf(11), -1);
    EXPECT_EQ(markOf(12), -1);
    EXPECT_EQ(tagsOf(13), std::vector<int64_t>{5}) << "only marks are dumped";
    EXPECT_EQ(count("SELECT COUNT(*) FROM favDump"), 0);

    // The second dump fills the table that is there; a row beyond the favourites group is dropped.
    mark(10, 12);
    rescan([&] { insert(20, "Lead", "\\Local\\Leads"); });
    EXPECT_EQ(tagsOf(20), std::vector<int64_t>{2});
}

TEST_F(Favourites, OldListsMarkPresetsUnderLocalElseUser)
{
    insert(1, "Warm Pad", "\\Local\\Pads");
    insert(2, "Cold Pad", "\\User\\Pads");
    insert(3, "Lost", "\\Local");
    insert(4, "Last One", "\\User\\Pads\\Soft");
    insert(5, "Warm Pad", "\\User\\Pads");
    fs::create_directories(tmp / "Presets");
    const fs::path junk = tmp / "Presets/Junk.db.txt";
    // A file name before any folder finds nothing; CR LF, tabs and bytes above 0x7E end lines.
    writeText(
        junk,
        std::string(
            "Lost.qmp\r\n\\Pads\\\r\nWarm Pad.qmp\r\nCold Pad.qmp\t\xC3\xA9\n\\Pads\\Soft\\\nLast One.qmp"));
    startLogCapture();
    impl->restoreOldFavourites(junk, 0, true);
    const std::string log = capturedLog();
    EXPECT_EQ(markOf(1), 0);
    EXPECT_EQ(markOf(2), 0);
    EXPECT_EQ(markOf(3), -1);
    EXPECT_EQ(markOf(4), 0) << "a last line without line break is read whole";
    EXPECT_EQ(markOf(5), -1) << "\\Local comes first";
    EXPECT_NE(log.find("old favourite path: '\\Pads'"), std::string::npos) << log;
    EXPECT_NE(log.find("old favourite file: 'Lost.qmp' not found"), std::string::npos);
    EXPECT_NE(log.find("old favourite file: 'Warm Pad.qmp' found"), std::string::npos);

    const fs::path favourites = tmp / "Presets/Favourites.db.txt";
    writeText(favourites, "\\Pads\\\nWarm Pad.qmp\n");
    impl->restoreOldFavourites(favourites, 1, false);
    impl->restoreOldFavourites(tmp / "Presets/Missing.db.txt", 1, false);
    EXPECT_EQ(markOf(1), 1);
}

TEST_F(Favourites, ExportWritesEveryFavouriteSortedAndIndented)
{
    insert(1, "Lead", "\\Local\\Leads");
    insert(2, "Pad", "\\Local\\Pads\\Soft", 4);
    insert(3, "Bass", "\\Local");
    mark(1, 3);
    mark(2, 3);
    mark(3, 0);
    const fs::path file = tmp / "all.qvo-fav";
    ZQ_Presets::exportFavouritesFile(*database, file, "q-vo", "ZOF2", "ZOF2 FX", {0, false});
    const std::string text = readText(file);
    const json root = json::parse(text);
    EXPECT_EQ(text, root.dump(4) + "\n") << "keys ascending, four spaces, one line break";
    EXPECT_EQ(root.at("file_type"), "favourites");
    EXPECT_EQ(root.at("sub_product"), "ZOF2 FX");
    const json& members = root.at("tag-category-fav");
    std::vector<std::string> names;
    for (const auto& member : members.items())
        names.push_back(member.key());
    EXPECT_EQ(names, (std::vector<std::string>{"Favourite 1", "Favourite 2", "Favourite 3", "Favourite 4",
                                               "Favourite 5", "Favourite 6", "Favourite 7", "Favourite 8"}));
    EXPECT_TRUE(members.at("Favourite 1").empty());
    EXPECT_EQ(members.at("Favourite 3").size(), 2u);
    EXPECT_NE(text.find("\"db_path\": \"/Local/Pads/Soft\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"extension\": \".fxp\""), std::string::npos);

    ZQ_Presets::exportFavouritesFile(*database, tmp / "junk.qvo-fav", "q-vo", "ZOF2", "ZOF2 FX", {0, true});
    const json junk = json::parse(readText(tmp / "junk.qvo-fav"));
    EXPECT_EQ(junk.at("tag-category-fav").size(), 1u);
    EXPECT_EQ(junk.at("tag-category-fav").at("Junk").at(0).at("name"), "Bass");

    // A failed export keeps the file that was there.
    writeText(tmp / "kept.qvo-fav", "old");
    db().execute("DROP TABLE tagMap;");
    startLogCapture();
    ZQ_Presets::exportFavouritesFile(*database, tmp / "kept.qvo-fav", "q-vo", "ZOF2", "ZOF2 FX", {3, true});
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Error writing favourties file to " + (tmp / "kept.qvo-fav").string() + " - "),
              std::string::npos)
        << log;
    EXPECT_EQ(readText(tmp / "kept.qvo-fav"), "old");
}

TEST_F(Favourites, ReadingMapsMemberNamesToMarks)
{
    const fs::path file = tmp / "read.qvo-fav";
    writeText(file,
              R"({"manufacturer": "q-vo", "main_product": "ZOF2", "sub_product": "FX", "tag-category-fav":
        {"Junk": [], "Favourite 7": [], "Favourite 100": [], "Favs": [], "Favourite 99": []}})");
    const ZQ_Presets::FavouritesFile read = ZQ_Presets::readFavouritesFile(file);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.subProduct, "FX");
    // Key order: "Favourite 100", "Favourite 7", "Favourite 99", "Favs", "Junk".
    EXPECT_EQ(read.marks, (std::vector<int>{-1, 7, 99, -1, 0}));

    writeText(file, "{\"manufacturer\": ");
    const ZQ_Presets::FavouritesFile broken = ZQ_Presets::readFavouritesFile(file);
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->rfind("Error scanning favourites file " + file.string() + " - ", 0), 0u)
        << *broken.error;
    EXPECT_TRUE(ZQ_Presets::readFavouritesFile(tmp / "missing.qvo-fav").error);
}

TEST_F(Favourites, ImportAppliesMarksOfTheSameProductOnly)
{
    insert(1, "Lead", "\\Local\\Leads");
    insert(2, "Pad", "\\Local\\Pads");
    insert(3, "Bass", "\\Local");
    mark(2, 2);
    const fs::path file = tmp / "in.qvo-fav";
    writeText(file,
              R"({"manufacturer": "q-vo", "main_product": "ZOF2", "sub_product": "FX", "tag-category-fav": {
        "Favourite 2": [{"db_path": "/Local/Leads", "name": "lead", "extension": ".qmp"},
                        {"db_path": "/Local/Pads", "name": "Pad", "extension": ".qmp"},
                        {"db_path": "/Local/Gone", "name": "Gone", "extension": ".qmp"}],
        "Favourite 4": [{"db_path": "/Local/Pads", "name": "Pad", "extension": ".qmp"}],
        "Junk": [{"db_path": "/Local", "name": "Bass", "extension": ".qmp"}]}})");

    ZQ_Presets::FavouritesImportResult result;
    ZQ_Presets::importFavouritesFile(*database, result, file, "q-vo", "ZOF2", "Other", std::nullopt,
                                     std::nullopt);
    EXPECT_EQ(result.error, "sub product is FX, but expected Other.");
    EXPECT_TRUE(result.marksFound.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tagMap"), 1);

    startLogCapture();
    ZQ_Presets::importFavouritesFile(*database, result, file, "q-vo", "ZOF2", "FX", std::nullopt,
                                     std::nullopt);
    const std::string log = capturedLog();
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.marksFound, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(result.notFoundCount, 1);
    EXPECT_EQ(result.changedCount, 3) << "Bass to junk, Lead to 2, Pad to 4";
    EXPECT_EQ(result.unchangedCount, 1) << "Pad had 2";
    EXPECT_NE(log.find("Error: file '/Local/Gone/Gone.qmp' not found. Can not apply Favourite 2."),
              std::string::npos)
        << log;
    EXPECT_EQ(markOf(1), 2);
    EXPECT_EQ(markOf(2), 4);
    EXPECT_EQ(markOf(3), 0);

    // One member as another mark: every preset of Favourite 2 becomes junk.
    ZQ_Presets::importFavouritesFile(*database, result, file, "q-vo", "ZOF2", "FX", 2, 0);
    EXPECT_EQ(result.marksFound, std::vector<int>{2});
    EXPECT_EQ(markOf(1), 0);
    EXPECT_EQ(markOf(2), 0);

    writeText(file,
              R"({"manufacturer": "q-vo", "main_product": "ZOF2", "sub_product": "FX", "tag-category-fav": {
        "Favourite 1": [{"db_path": "/Local", "name": "Bass", "extension": ".qmp"}, {"db_path": 7}]}})");
    ZQ_Presets::importFavouritesFile(*database, result, file, "q-vo", "ZOF2", "FX", std::nullopt,
                                     std::nullopt);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->rfind("Error reading favourites file " + file.string() + " - ", 0), 0u);
    EXPECT_TRUE(result.marksFound.empty());
    EXPECT_EQ(result.changedCount, 0);
    EXPECT_EQ(markOf(3), 0) << "a file with one bad entry changes no mark";
}

// A file with one bad entry in any member is refused whichever members the import then reads: one the
// library has no mark for, or one beside the source mark.
TEST_F(Favourites, ImportRefusesAFileWithOneBadEntryInAnyMember)
{
    insert(3, "Bass", "\\Local");
    const fs::path file = tmp / "bad-member.qvo-fav";
    writeText(file,
              R"({"manufacturer": "q-vo", "main_product": "ZOF2", "sub_product": "FX", "tag-category-fav": {
        "Junk": [{"db_path": "/Local", "name": "Bass", "extension": ".qmp"}],
        "Favourite 50": [{"db_path": 7}]}})");
    for (const std::optional<int> sourceMark : {std::optional<int>(), std::optional<int>(0)})
    {
        ZQ_Presets::FavouritesImportResult result;
        ZQ_Presets::importFavouritesFile(*database, result, file, "q-vo", "ZOF2", "FX", sourceMark,
                                         sourceMark ? std::optional<int>(5) : std::nullopt);
        ASSERT_TRUE(result.error) << "source mark " << sourceMark.value_or(-1);
        EXPECT_EQ(result.error->rfind("Error reading favourites file " + file.string() + " - ", 0), 0u);
        EXPECT_TRUE(result.marksFound.empty());
        EXPECT_EQ(markOf(3), -1);
    }
}

TEST_F(Favourites, HostileNamesChangeMarksOnly)
{
    const std::string name = "x'); DROP TABLE presets; --";
    const std::string path = "\\Local\\O'Neil [1]";
    insert(1, name, path);
    insert(2, "Other", "\\Local");
    mark(1, 1);
    const fs::path file = tmp / "hostile.qvo-fav";
    ZQ_Presets::exportFavouritesFile(*database, file, "q-vo", "ZOF2", "FX", {1, true});
    db().execute("DELETE FROM tagMap;");
    json root = json::parse(readText(file));
    root["tag-category-fav"]["Favourite 1"].push_back(
        {{"db_path", "/Local'; DROP TABLE presets; --"}, {"name", "\" OR 1=1 --"}, {"extension", ".qmp"}});
    writeText(file, root.dump());
    ZQ_Presets::FavouritesImportResult result;
    ZQ_Presets::importFavouritesFile(*database, result, file, "q-vo", "ZOF2", "FX", std::nullopt, 5);
    EXPECT_EQ(result.changedCount, 1);
    EXPECT_EQ(result.notFoundCount, 1);
    EXPECT_EQ(markOf(1), 5);
    EXPECT_EQ(markOf(2), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM presets"), 2);
}

TEST_F(Favourites, TableCountsAreLogged)
{
    insert(1, "Lead", "\\Local");
    startLogCapture();
    ZQ_Presets::logTableCount("  ", "presets", "SELECT COUNT(*) FROM main.presets;", db());
    ZQ_Presets::logTableCount("  ", "fav dump cache", "SELECT COUNT(*) FROM main.favDump;", db());
    const std::string log = capturedLog();
    EXPECT_NE(log.find("  presets:1"), std::string::npos) << log;
    EXPECT_NE(log.find("counting fav dump cache failed with error:"), std::string::npos) << log;
    EXPECT_EQ(ZQ_Presets::favouriteName(0), "Junk");
    EXPECT_EQ(ZQ_Presets::favouriteName(98), "Favourite 98");
    EXPECT_EQ(ZQ_Presets::favouriteName(99), "?");
}

#include "DatabaseFixture.h"
#include "PresetLibrary.h"
#include "support/FullDiskVfs.h"

#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <thread>

using namespace database_fixture;

namespace
{
class FavouritesLibrary : public DatabaseFixture
{
  protected:
    // Every preset's mark by its name (the generated names are unique).
    static std::map<std::string, int64_t> marks(ZQ_Presets::Database& database)
    {
        std::map<std::string, int64_t> result;
        ZQ_Sqlite::Statement query(database.getImpl().getConnection(),
                                   "SELECT p.name, m.tagID FROM presets p JOIN tagMap m ON m.presetID = "
                                   "p.presetID WHERE m.tagID < 10000;");
        while (query.step() == SQLITE_ROW)
            result[query.getText(0)] = query.getInt64(1);
        return result;
    }
    static void mark(ZQ_Presets::Database& database, const fs::path& file, int32_t mark)
    {
        const std::optional<int64_t> presetID = database.getImpl().findPresetByPath(file);
        ASSERT_TRUE(presetID) << file;
        database.getImpl().setFavourite(*presetID, mark);
    }
    static fs::path presetFile(const fs::path& root, int number)
    {
        return root / ("Group " + std::to_string(number / 1000)) /
               ("Folder " + std::to_string(number / 100 % 10)) /
               ("Preset " + std::to_string(number) + ".qmp");
    }
};
} // namespace

TEST_F(FavouritesLibrary, MarksComeThroughRescansAndFromOneLibraryToAnother)
{
    const fs::path library = tmp / "Presets";
    preset_library::writeLibrary(library, 10000);
    fs::ofstream(library / "Junk.db.txt") << "\\Group 1\\Folder 2\\\r\nPreset 1200.qmp\r\nPreset 1201.qmp";
    fs::ofstream(library / "Favourites.db.txt") << "\\Group 3\\Folder 4\\\nPreset 3456.qmp\n";
    const fs::path copy = tmp / "Copy";
    fs::create_directories(copy);
    for (const fs::directory_entry& entry : fs::directory_iterator(library))
        fs::copy(entry.path(), copy / entry.path().filename(), fs::copy_options::recursive);

    roots = {{ZQ_Presets::BrowserPath("\\Local"), library}};
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> first = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*first));
    std::map<std::string, int64_t> expected = {{"Preset 1200", 0}, {"Preset 1201", 0}, {"Preset 3456", 1}};
    EXPECT_EQ(marks(*first), expected) << "the old lists at the first scan";

    for (int at = 0; at < 100; ++at)
    {
        mark(*first, presetFile(library, at * 97), 1 + at % 8);
        expected["Preset " + std::to_string(at * 97)] = 1 + at % 8;
    }
    for (int at = 0; at < 50; ++at)
    {
        mark(*first, presetFile(library, at * 61 + 5000), 0);
        expected["Preset " + std::to_string(at * 61 + 5000)] = 0;
    }
    ASSERT_EQ(expected.size(), 153u);
    ASSERT_EQ(marks(*first), expected);
    ASSERT_TRUE(first->getImpl().startRescan(false, false, 0));
    ASSERT_TRUE(waitUntilReady(*first));
    EXPECT_EQ(marks(*first), expected) << "a full rescan keeps every mark";
    EXPECT_EQ(first->queryCount("SELECT COUNT(*) FROM favDump;"), 0u);

    ZQ_Presets::exportFavouritesFile(*first, tmp / "all.qvo-fav", "q-vo", "ZOF2", "FX", {0, false});
    ZQ_Presets::exportFavouritesFile(*first, tmp / "junk.qvo-fav", "q-vo", "ZOF2", "FX", {0, true});

    databasePath = tmp / "Second.presetsdb";
    roots = {{ZQ_Presets::BrowserPath("\\Local"), copy}};
    std::shared_ptr<ZQ_Presets::Database> second = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*second));
    second->getImpl().clearFavouriteMarks(std::vector<int32_t>{0, 1});
    ZQ_Presets::FavouritesImportResult result;
    for (const char* file : {"all.qvo-fav", "junk.qvo-fav"})
    {
        ZQ_Presets::importFavouritesFile(*second, result, tmp / file, "q-vo", "ZOF2", "FX", std::nullopt,
                                         std::nullopt);
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.notFoundCount, 0);
    }
    EXPECT_EQ(marks(*second), expected);
}

TEST_F(FavouritesLibrary, AFailedRestoreRollsTheRescanBackWithEveryMark)
{
    const fs::path library = tmp / "Presets";
    preset_library::writeLibrary(library, 300);
    roots = {{ZQ_Presets::BrowserPath("\\Local"), library}};
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    std::map<std::string, int64_t> expected;
    for (int at = 0; at < 30; ++at)
    {
        mark(*database, presetFile(library, at * 7), 1 + at % 3);
        expected["Preset " + std::to_string(at * 7)] = 1 + at % 3;
    }
    ASSERT_EQ(marks(*database), expected);

    // Writing mark 2 back fails as a full disk would: the restore stops in the middle of the dump.
    const ZQ_Sqlite::Connection& connection = database->getImpl().getConnection();
    sqlite3_create_function(
        connection.handle(), "diskFull", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_error_code(context, SQLITE_FULL); },
        nullptr, nullptr);
    connection.execute("CREATE TEMP TRIGGER refuseMark BEFORE INSERT ON main.tagMap WHEN NEW.tagID = 2 "
                       "BEGIN SELECT diskFull(); END;");
    startLogCapture();
    ASSERT_TRUE(database->getImpl().startRescan(false, false, 0));
    ASSERT_TRUE(waitUntilReady(*database));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("insertPresets(favourites restore)"), std::string::npos) << log;
    EXPECT_EQ(marks(*database), expected) << "the old rows stand with their marks";
    EXPECT_EQ(database->queryCount("SELECT COUNT(*) FROM presets;"), 300u);

    connection.execute("DROP TRIGGER refuseMark;");
    ASSERT_TRUE(database->getImpl().startRescan(false, false, 0));
    ASSERT_TRUE(waitUntilReady(*database));
    EXPECT_EQ(marks(*database), expected) << "the next full rescan restores every mark";

    database->removeTagEverywhere(std::vector<int32_t>{2});
    for (auto it = expected.begin(); it != expected.end();)
        it = it->second == 2 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(marks(*database), expected);
    database->removeTagEverywhere();
    EXPECT_TRUE(marks(*database).empty());
}

// A library whose disk is full when the editor opens stays the library on the disk, and the box says
// why nothing can be written. The marks set meanwhile are shown at once and written once the disk has
// space again, so a library opened later has every one of them.
TEST_F(FavouritesLibrary, MarksSetWhileTheDiskIsFullAreKeptAndWrittenWhenItHasSpace)
{
    const fs::path library = tmp / "Presets";
    preset_library::writeLibrary(library, 300);
    roots = {{ZQ_Presets::BrowserPath("\\Local"), library}};
    std::map<std::string, int64_t> expected = {{"Preset 1", 1}};
    {
        ZQ_PresetManagerImpl manager;
        std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
        ASSERT_TRUE(waitUntilReady(*database));
        mark(*database, presetFile(library, 1), 1);
    }

    FullDiskVfs disk;
    disk.full = true;
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager, true);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    EXPECT_FALSE(impl.isInMemory()) << "the library on the disk stays";
    ASSERT_TRUE(waitUntilReady(*database));
    ZQ_Dialog::deliverAnswers(); // the box is shown as the editor's timer shows it
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].find("disk is full"), std::string::npos) << boxes.boxes[0];
    EXPECT_EQ(boxes.boxes[0].find("permission"), std::string::npos) << boxes.boxes[0];
    EXPECT_EQ(marks(*database), expected);

    RecordingList list("a", journal, &timers);
    database->addDelegate(&list);
    journal.clear();
    for (int at = 0; at < 20; ++at)
    {
        mark(*database, presetFile(library, 10 + at), 1 + at % 3);
        expected["Preset " + std::to_string(10 + at)] = 1 + at % 3;
    }
    mark(*database, presetFile(library, 1), -1);
    expected.erase("Preset 1");
    EXPECT_GT(disk.refused.load(), 0);
    EXPECT_EQ(marks(*database), (std::map<std::string, int64_t>{{"Preset 1", 1}})) << "nothing written yet";
    for (int at = 0; at < 20; ++at)
        EXPECT_EQ(impl.getFavourite(*impl.findPresetByPath(presetFile(library, 10 + at))).first, 1 + at % 3)
            << "kept while the disk is full";
    EXPECT_FALSE(impl.getFavourite(*impl.findPresetByPath(presetFile(library, 1))).second);

    disk.full = false;
    for (int tick = 0; tick < 500 && marks(*database) != expected; ++tick)
    {
        impl.timerCallback();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(marks(*database), expected) << "written once the disk has space";
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a:favourites"), journal.end());
    database->removeDelegate(&list);
    database.reset();

    ZQ_PresetManagerImpl later;
    std::shared_ptr<ZQ_Presets::Database> again = openAndSetUp(later);
    ASSERT_TRUE(waitUntilReady(*again));
    EXPECT_EQ(marks(*again), expected);
}

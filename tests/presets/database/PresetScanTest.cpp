#include "DatabaseFixture.h"
#include "PresetLibrary.h"

#include "presets/database/PresetScanRecord.h"
#include "presets/database/ZQ_PresetParseDelegate.h"
#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/fstream.hpp>

#include <chrono>

using namespace database_fixture;

namespace
{
class PresetScan : public DatabaseFixture
{
  protected:
    fs::path library;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        library = tmp / "Presets";
        fs::create_directories(library);
        roots = {{ZQ_Presets::BrowserPath("\\Local"), library},
                 {ZQ_Presets::BrowserPath("\\Missing"), tmp / "missing"},
                 {ZQ_Presets::BrowserPath("\\File"), tmp / "Scripts" / "ZOF2.nksmap"}};
    }

    void write(const fs::path& file, const std::string& content)
    {
        fs::create_directories(file.parent_path());
        fs::ofstream(file, std::ios::binary) << content;
    }

    // "id name path" per row, by presetID.
    std::vector<std::string> rows()
    {
        std::vector<std::string> result;
        ZQ_Sqlite::Statement query(outside(), "SELECT presetID, name, path FROM presets ORDER BY presetID;");
        while (query.step() == SQLITE_ROW)
            result.push_back(std::to_string(query.getInt64(0)) + " " + query.getText(1) + " " +
                             query.getText(2));
        return result;
    }
    int64_t count(const std::string& sql) { return outside().queryInt(sql); }
};
} // namespace

TEST_F(PresetScan, FullScanOfALibrary)
{
    write(library / "Lead.qmp", preset_library::metaBlock(1) + "#ZQ=1\n");
    write(library / "default.qmp", "#ZQ=1\n");
    write(library / "Default.qmp", "#ZQ=1\n");
    write(library / "Empty.qmp", "");
    write(library / "._Lead.qmp", "#ZQ=1\n");
    write(library / "Pads/Soft.fxp", "CcnK");
    write(library / "Pads/Deep/Pad.qmp", "#ZQ=1\n");
    write(library / "Pads/notes.txt", "text");
    fs::create_symlink(library, library / "Pads/Back");

    startLogCapture();
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    const std::string log = capturedLog();

    const std::vector<std::string> found = rows();
    ASSERT_EQ(found.size(), 4u) << testing::PrintToString(found);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < found.size(); ++at)
    {
        EXPECT_EQ(found[at].substr(0, found[at].find(' ')), std::to_string(at)) << "numbered in walk order";
        names.push_back(found[at].substr(found[at].find(' ') + 1));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Default \\Local", "Lead \\Local", "Pad \\Local\\Pads\\Deep",
                                               "Soft \\Local\\Pads"}));
    EXPECT_NE(log.find("scanPresetFile: skipping preset file " + (library / "Empty.qmp").string() +
                       " with byte size 0."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("preset scan completed in "), std::string::npos) << log;
    EXPECT_EQ(log.find("._Lead"), std::string::npos) << log;

    EXPECT_EQ(globals("scan"), 0);
    EXPECT_EQ(globals("dbcc"), 1);
    const ZQ_Sqlite::Connection tags =
        ZQ_Sqlite::Connection::open((tmp / "ZOF2_Presets.tagsdb").string());
    EXPECT_EQ(globals("tagCreate"), tags.queryInt("SELECT creation FROM tagGlobals;"));
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
    EXPECT_EQ(database->getImpl().getScanProgress(), 100.0f);

    // Lead's block: author, bank and three tags.
    const int64_t lead = *database->getImpl().findPresetByPath(library / "Lead.qmp");
    EXPECT_EQ(database->getImpl().getBank(1, lead), "Author 1");
    EXPECT_EQ(database->getImpl().getBank(7, lead), "Bank 1");
    EXPECT_EQ(count("SELECT count(*) FROM tagMap WHERE presetID = " + std::to_string(lead) + ";"), 3);

    // The walk in pre-order, the link back into the tree walked once.
    std::vector<std::string> cache;
    ZQ_Sqlite::Statement query(outside(), "SELECT level, dbPath FROM dirCache;");
    while (query.step() == SQLITE_ROW)
        cache.push_back(std::to_string(query.getInt64(0)) + " " + query.getText(1));
    EXPECT_EQ(cache,
              (std::vector<std::string>{"0 \\", "1 \\Local", "2 \\Local\\Pads", "3 \\Local\\Pads\\Deep"}));
    EXPECT_TRUE(database->getImpl().isDirectoryCached(library / "Pads"));
    EXPECT_FALSE(database->getImpl().isDirectoryCached(library / "Pads/Back"));
}

TEST_F(PresetScan, APresetBelowAFolderNamedWithABackslashIsFoundWhereItLies)
{
    for (const char* file : {"Back\\slash/Lead.qmp", "Back/slash/Pad.qmp", "Deep\\/x\\y/Bass.qmp"})
        write(library / file, "#ZQ=1\n");
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    for (const char* file : {"Back\\slash/Lead.qmp", "Back/slash/Pad.qmp", "Deep\\/x\\y/Bass.qmp"})
    {
        const std::optional<int64_t> presetID = impl.findPresetByPath(library / file);
        ASSERT_TRUE(presetID) << file;
        // The record's folder is the file's own, so the preset loads.
        EXPECT_EQ(impl.toFsPath(impl.getPresetPath(*presetID)), (library / file).parent_path()) << file;
        EXPECT_TRUE(impl.isDirectoryCached((library / file).parent_path())) << file;
        EXPECT_EQ(count("SELECT count(*) FROM dirCache WHERE dbPath = '" +
                        impl.getPresetPath(*presetID).getText() + "';"),
                  1)
            << file;
    }
}

TEST_F(PresetScan, IncrementalScanAddsNewFilesOnly)
{
    write(library / "A.qmp", "#ZQ=1\n");
    write(library / "B.qmp", "#ZQ=1\n");
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    // Only the rescan is to see C: the observer would answer its creation during the scan with a full one.
    database->getImpl().setObserver(nullptr);
    const std::vector<std::string> before = rows();
    write(library / "C.qmp", "#ZQ=1\n");
    ASSERT_TRUE(database->getImpl().startRescan(false, false, 1));
    EXPECT_FALSE(database->getImpl().startRescan(false, false, 1)) << "a scan runs";
    ASSERT_TRUE(waitUntilReady(*database));
    std::vector<std::string> after = rows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2), before);
    EXPECT_EQ(after[2], "2 C \\Local");
    EXPECT_EQ(globals("scan"), 0);
}

// The planner's statistics of the tag index are taken over the written tags: taken before them, they
// would describe an empty table until the next scan.
TEST_F(PresetScan, TheTagIndexStatisticsCountTheWrittenTags)
{
    for (int number = 0; number < 5; ++number)
        write(library / ("P" + std::to_string(number) + ".qmp"), preset_library::metaBlock(number) + "#ZQ=1\n");
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    const int64_t tags = count("SELECT count(*) FROM tagMap;");
    ASSERT_GT(tags, 0);
    ZQ_Sqlite::Statement stat(outside(), "SELECT stat FROM sqlite_stat1 WHERE idx = 'idt';");
    ASSERT_EQ(stat.step(), SQLITE_ROW) << "the index has statistics";
    const std::string text = stat.getText(0);
    EXPECT_EQ(text.substr(0, text.find(' ')), std::to_string(tags)) << text;
}

// The scan fills the text index after its inserts; every row a full scan, a rescan or a single file
// writes is found through it, and the index agrees with the rows.
TEST_F(PresetScan, TheTextIndexHoldsEveryRowTheScansWrite)
{
    for (const char* file : {"Tape Echo.qmp", "Pads/Deep Pad.qmp"})
        write(library / file, preset_library::metaBlock(3) + "#ZQ=1\n");
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    impl.setObserver(nullptr);
    const auto indexed = [&](const std::string& text)
    {
        ZQ_Sqlite::Statement query(outside(), "SELECT count(*) FROM presetText WHERE presetText MATCH ?;");
        query.bind(1, ZQ_Presets::presetTextQuery("", {text}));
        return query.step() == SQLITE_ROW ? query.getInt64(0) : -1;
    };
    const auto expectIndexMatchesRows = [&]
    {
        EXPECT_NO_THROW(
            outside().execute("INSERT INTO presetText(presetText, rank) VALUES('integrity-check', 1);"));
        EXPECT_TRUE(outside().schemaObjectExists("presetTextInsert", "trigger"));
    };
    EXPECT_EQ(indexed("Tape Echo"), 1);
    EXPECT_EQ(indexed("Author 3"), 2);
    expectIndexMatchesRows();

    write(library / "Tape Delay.qmp", preset_library::metaBlock(4) + "#ZQ=1\n");
    ASSERT_TRUE(impl.startRescan(false, false, 1));
    ASSERT_TRUE(waitUntilReady(*database));
    EXPECT_EQ(indexed("Tape"), 2);
    EXPECT_EQ(indexed("Author 4"), 1);
    expectIndexMatchesRows();

    write(library / "Tape Loop.qmp", "#ZQ=1\n");
    ASSERT_TRUE(impl.scanPresetFileInfo(library / "Tape Loop.qmp", ZQ_Presets::BrowserPath("\\Local"),
                                        library, std::nullopt)
                    .second);
    EXPECT_EQ(indexed("Tape"), 3);

    ASSERT_TRUE(impl.startRescan(false, false, 0));
    ASSERT_TRUE(waitUntilReady(*database));
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 4);
    EXPECT_EQ(indexed("Tape"), 3);
    expectIndexMatchesRows();
}

TEST_F(PresetScan, AbortDuringTheSlowScanWaitReturnsAtOnce)
{
    write(library / "A.qmp", "#ZQ=1\n");
    makeScannedDatabase();
    const int64_t rowsBefore = count("SELECT count(*) FROM presets;");
    write(library / "B.qmp", "#ZQ=1\n");
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager, true, nullptr, true);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    EXPECT_EQ(impl.getState(), ZQ_Presets::kStateRescanning);
    EXPECT_FALSE(impl.startRescan(false, false, 0));
    for (int wait = 0; wait < 500 && impl.getState() != ZQ_Presets::kStateParsing; ++wait)
        usleep(10000);
    const auto start = std::chrono::steady_clock::now();
    impl.abortScan();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(impl.isScanning());
    EXPECT_EQ(globals("scan"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), rowsBefore);
    EXPECT_EQ(impl.getState(), ZQ_Presets::kStateReady);
}

TEST_F(PresetScan, FavouritesInAPresetEndItsParseButKeepTheFields)
{
    write(library / "Fav.qmp",
          "/*@Meta\n\nAuthor:\n'Someone'\n\nFavourites:\n3\n\nBank:\n'Late'\n\n*/\n#ZQ=1\n");
    startLogCapture();
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ERROR: file not found during scan '" + (library / "Fav.qmp").string() +
                       "' - favourties can't be defined in presets"),
              std::string::npos)
        << log;
    EXPECT_EQ(database->getImpl().getBank(1, 0), "Someone");
    EXPECT_EQ(database->getImpl().getBank(7, 0), "");
}

TEST_F(PresetScan, OneFileThroughTheFilter)
{
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    write(library / "Sub/One.qmp", preset_library::metaBlock(2) + "#ZQ=1\n");
    write(library / "default.qmp", "#ZQ=1\n");
    write(library / "Other.txt", "#ZQ=1\n");
    const ZQ_Presets::BrowserPath local("\\Local");
    EXPECT_EQ(impl.scanPresetFileInfo(library / "Sub/One.qmp", local, library, std::nullopt),
              std::make_pair(int64_t(1), true));
    EXPECT_EQ(impl.scanPresetFileInfo(library / "Sub/One.qmp", local, library, int64_t(7)),
              std::make_pair(int64_t(7), true));
    EXPECT_FALSE(impl.scanPresetFileInfo(library / "default.qmp", local, library, std::nullopt).second);
    EXPECT_FALSE(impl.scanPresetFileInfo(library / "Other.txt", local, library, std::nullopt).second);
    EXPECT_FALSE(impl.scanPresetFileInfo(library / "Missing.qmp", local, library, std::nullopt).second);
    EXPECT_EQ(impl.getBank(1, 1), "Author 2");
    EXPECT_EQ(impl.getPresetPath(7).getText(), "\\Local\\Sub");
}

TEST_F(PresetScan, OneFileOfAnotherFormatIsStoredByItsNameAlone)
{
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    // The same meta block in both: only the qmp file's is read.
    write(library / "Read.qmp", preset_library::metaBlock(3) + "#ZQ=1\n");
    write(library / "Plain.fxp", preset_library::metaBlock(3) + "#ZQ=1\n");
    const ZQ_Presets::BrowserPath local("\\Local");
    const auto [read, readStored] =
        impl.scanPresetFileInfo(library / "Read.qmp", local, library, std::nullopt);
    const auto [plain, plainStored] =
        impl.scanPresetFileInfo(library / "Plain.fxp", local, library, std::nullopt);
    ASSERT_TRUE(readStored);
    ASSERT_TRUE(plainStored);
    EXPECT_EQ(impl.getBank(1, read), "Author 3");
    EXPECT_EQ(impl.getBank(1, plain), "");
    EXPECT_GT(count("SELECT count(*) FROM tagMap WHERE presetID=" + std::to_string(read) + ";"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM tagMap WHERE presetID=" + std::to_string(plain) + ";"), 0);
}

TEST_F(PresetScan, ParseDelegate)
{
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    const ZQ_Tags::Description& tags = database->getImpl().getTagDescription();
    const int64_t tape = tags.findTagIDs("Echo:Tape").at(0);
    const int64_t dark = tags.findTagIDs("Character:Dark").at(0);
    const int64_t init = tags.findTagIDs("Utility:Basic").at(0);

    struct Case
    {
        std::string block;
        std::string author, bank;
        std::vector<int64_t> tags;
        const char* line; // expected in the log, or null
    };
    const Case cases[] = {
        {"author:\n'Ann'\n", "", "", {}, "error: tag-category author not in definition file!\n"},
        {"Author:\n'[no Author]'\n\nBank:\n'[no Bank]'\n", "", "", {}, "[unknown] author name found."},
        {"Author:\n'[no author]'\n", "[no author]", "", {}, nullptr},
        {"Categories:\n'Echo:Tape, Tape'\n",
         "",
         "",
         {tape},
         "Tag 'Categories:Echo:Tape' found twice in meta data of '\\Local/A.qmp'. Will merge tags in "
         "database."},
        {"Categories:\n'Utility:Init'\n\nCharacter:\n'Dark'\n", "", "", {init, dark}, nullptr},
        {"Author:\n'O\\'Neil'\n", "O'Neil", "", {}, nullptr},
    };
    for (const Case& test : cases)
    {
        ZQ_Presets::PresetScanRecord record;
        record.file = "/x/A.qmp";
        record.directory = "\\Local";
        ZQ_Presets::PresetParseDelegate delegate(tags, record);
        startLogCapture();
        ZQ_Parser::parse("/*@Meta\n\n" + test.block + "\n*/\n", delegate);
        const std::string log = capturedLog();
        EXPECT_EQ(record.author, test.author) << test.block;
        EXPECT_EQ(record.bank, test.bank) << test.block;
        EXPECT_EQ(record.tags, test.tags) << test.block;
        if (test.line)
        {
            EXPECT_NE(log.find(test.line), std::string::npos) << test.block << log;
        }
    }

    ZQ_Presets::PresetScanRecord record;
    ZQ_Presets::PresetParseDelegate delegate(tags, record);
    EXPECT_THROW(delegate.tag("", "", "Tape", std::nullopt, 3), std::runtime_error);
    try
    {
        delegate.tag("", "", "Tape", std::nullopt, 3);
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "no tag type set");
    }
}

TEST_F(PresetScan, DroppedTagsAreCountedOverTheScan)
{
    write(library / "A.qmp", "/*@Meta\n\nCharacter:\n'Sparkly'\n\n*/\n");
    write(library / "B.qmp", "/*@Meta\n\nCharacter:\n'Sparkly'\n\n*/\n");
    startLogCapture();
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Dropping tag 'Character:Sparkly' 2 times.\n"), std::string::npos) << log;
}

TEST_F(PresetScan, LibraryOfTenThousandPresets)
{
    preset_library::writeLibrary(library, 10000);
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ASSERT_TRUE(waitUntilReady(*database));
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 10000);
    EXPECT_EQ(count("SELECT count(*) FROM tagMap;"), 30000);
    EXPECT_EQ(count("SELECT count(DISTINCT bank) FROM presets;"), 7);
    EXPECT_EQ(count("SELECT count(*) FROM dirCache;"), 1 + 1 + 10 + 100);
}

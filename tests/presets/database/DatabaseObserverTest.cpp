// A ready library in a temporary folder that follows changes on disk through its inotify observer,
// one batch per timer tick.
#include "DatabaseFixture.h"
#include "PresetLibrary.h"

#include "presets/database/PresetMetaData.h"

#include <boost/filesystem/fstream.hpp>
#include <sys/inotify.h>

#include <cstring>

namespace
{
using namespace database_fixture;

class DatabaseObserver : public DatabaseFixture
{
  protected:
    fs::path library;
    std::unique_ptr<ZQ_PresetManagerImpl> manager;
    std::shared_ptr<ZQ_Presets::Database> database;
    ZQ_Presets::Database::Impl* impl = nullptr;
    std::unique_ptr<RecordingList> list;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        library = tmp / "Presets";
        for (const char* name :
             {"Lead.qmp", "Pads/Soft.qmp", "Pads/Warm.qmp", "Bass/Sub.qmp", "Bass/Deep/Low.qmp"})
            writePreset(library / name, 1);
        roots.push_back({ZQ_Presets::BrowserPath("\\Local"), library});
        manager = std::make_unique<ZQ_PresetManagerImpl>();
        database = openAndSetUp(*manager);
        impl = &database->getImpl();
        ASSERT_TRUE(waitUntilReady(*database));
        ASSERT_NE(impl->getObserver(), nullptr);
        list = std::make_unique<RecordingList>("a", journal, &timers);
        database->addDelegate(list.get());
        journal.clear();
    }
    void TearDown() override
    {
        database->removeDelegate(list.get());
        database.reset();
        manager.reset();
        DatabaseFixture::TearDown();
    }

    static void writePreset(const fs::path& file, int number, const std::string& product = "ZOF2")
    {
        fs::create_directories(file.parent_path());
        fs::ofstream(file, std::ios::binary) << preset_library::metaBlock(number) << "#ZQ=" << product
                                             << "\n#cm=main\nvalue=" << number << "\n";
    }
    // The ticks that deliver what happened, then until a rescan it started is done.
    void settle()
    {
        impl->timerCallback();
        impl->timerCallback();
        ASSERT_TRUE(waitUntilReady(*database));
    }
    std::optional<int64_t> idOf(const std::string& relative) const
    {
        return impl->findPresetByPath(library / relative);
    }
    int64_t count(const std::string& sql) const { return impl->getConnection().queryInt(sql); }
    size_t countInJournal(const std::string& line) const
    {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), line));
    }
};
} // namespace

TEST_F(DatabaseObserver, CopiedPresetsOfThisProductAppear)
{
    writePreset(library / "New.qmp", 2);
    const std::string fxpHeader(60, 'x');
    fs::ofstream(library / "Ours.fxp", std::ios::binary) << fxpHeader << "#ZQ=ZOF2\n#cm=main\n";
    fs::ofstream(library / "Theirs.fxp", std::ios::binary) << fxpHeader << "#ZQ=Other\n#cm=main\n";
    fs::ofstream(library / "Scale.tun", std::ios::binary) << "! scale\n";
    settle();
    EXPECT_TRUE(idOf("New.qmp"));
    EXPECT_TRUE(idOf("Ours.fxp"));
    EXPECT_FALSE(idOf("Theirs.fxp"));
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 7);
    EXPECT_EQ(countInJournal("a:did change"), 1u);
}

TEST_F(DatabaseObserver, FoldersMovedInsideKeepTheirPresetsAndMovedOutLoseThem)
{
    const std::optional<int64_t> soft = idOf("Pads/Soft.qmp");
    ASSERT_TRUE(soft);
    impl->setFavourite(*soft, 3);
    fs::rename(library / "Pads", library / "Bass" / "Pads");
    settle();
    EXPECT_EQ(idOf("Bass/Pads/Soft.qmp"), soft);
    EXPECT_TRUE(idOf("Bass/Pads/Warm.qmp"));
    EXPECT_EQ(impl->getFavourite(*soft), std::make_pair(3, true));
    EXPECT_EQ(countInJournal("a:rescanned full"), 1u);
    EXPECT_TRUE(impl->isDirectoryCached(library / "Bass" / "Pads"));

    fs::rename(library / "Bass" / "Pads", tmp / "Pads");
    settle();
    EXPECT_FALSE(idOf("Bass/Pads/Soft.qmp"));
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM tagMap WHERE tagID < 10000;"), 0);
    writePreset(tmp / "Pads" / "Later.qmp", 3);
    settle();
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 3) << "the folder moved out is not watched";
}

TEST_F(DatabaseObserver, RemovingAFolderRemovesItsRowsMarksAndCacheRows)
{
    const std::optional<int64_t> low = idOf("Bass/Deep/Low.qmp");
    ASSERT_TRUE(low);
    impl->setFavourite(*low, 0);
    const std::string inBass = "SELECT count(*) FROM dirCache WHERE dbPath LIKE '\\Local\\Bass%';";
    ASSERT_EQ(count(inBass), 2);
    fs::remove_all(library / "Bass");
    settle();
    EXPECT_FALSE(idOf("Bass/Sub.qmp"));
    EXPECT_FALSE(idOf("Bass/Deep/Low.qmp"));
    EXPECT_EQ(count("SELECT count(*) FROM tagMap WHERE presetID=" + std::to_string(*low) + ";"), 0);
    EXPECT_EQ(count(inBass), 0);
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 3);
}

TEST_F(DatabaseObserver, ANewFolderComesInThroughOneIncrementalRescan)
{
    const std::optional<int64_t> lead = idOf("Lead.qmp");
    for (const char* name : {"One.qmp", "Two.qmp", "Three.qmp"})
        writePreset(tmp / "Staging" / "Keys" / name, 4);
    fs::rename(tmp / "Staging" / "Keys", library / "Keys");
    settle();
    EXPECT_TRUE(idOf("Keys/One.qmp"));
    EXPECT_TRUE(idOf("Keys/Two.qmp"));
    EXPECT_TRUE(idOf("Keys/Three.qmp"));
    EXPECT_EQ(idOf("Lead.qmp"), lead);
    EXPECT_EQ(countInJournal("a:state 2 0"), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 8);
}

TEST_F(DatabaseObserver, SavingOverAPresetReadsItAgainUnderItsPresetID)
{
    const std::optional<int64_t> lead = idOf("Lead.qmp");
    ASSERT_TRUE(lead);
    impl->setFavourite(*lead, 2);
    writePreset(library / "Lead.qmp", 5);
    settle();
    EXPECT_EQ(idOf("Lead.qmp"), lead);
    EXPECT_EQ(impl->getPresetMetaData(*lead)->author, "Author 5");
    EXPECT_EQ(impl->getFavourite(*lead), std::make_pair(2, true));
}

TEST_F(DatabaseObserver, AnInjectedOverflowMakesTheBatchInconclusive)
{
    inotify_event overflow{-1, IN_Q_OVERFLOW, 0, 0};
    std::vector<uint8_t> record(sizeof overflow);
    std::memcpy(record.data(), &overflow, sizeof overflow);
    impl->getObserver()->queueRecords(record);
    startLogCapture();
    impl->timerCallback();
    const std::string log = capturedLog();
    EXPECT_NE(log.find("NOTE: Encountered inconclusive filesystem event, rescan is required."),
              std::string::npos)
        << log;
    EXPECT_EQ(journal, std::vector<std::string>{});
}

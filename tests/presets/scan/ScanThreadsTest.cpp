// The scan thread writes while the editor thread reads the same database: run under ThreadSanitizer too.
#include "presets/database/DatabaseFixture.h"
#include "presets/database/PresetLibrary.h"

using namespace database_fixture;

namespace
{
class ScanThreads : public DatabaseFixture
{
};
} // namespace

TEST_F(ScanThreads, EditorQueriesBesideARunningScan)
{
    constexpr int presets = 2000;
    preset_library::writeLibrary(tmp / "Presets", presets);
    roots = {{ZQ_Presets::BrowserPath("\\Local"), tmp / "Presets"}};
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = openAndSetUp(manager);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    RecordingList list("a", journal, &timers);
    database->addDelegate(&list);

    int rounds = 0;
    for (; rounds < 20000 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning());
         ++rounds)
    {
        timers.tick();
        database->queryCount("SELECT count(*) FROM presets;");
        impl.getPresetRecord(rounds % presets);
        impl.getPresetMetaData(rounds % presets);
        impl.lookupPresetID("Preset 1", ".qmp", ZQ_Presets::BrowserPath("\\Local\\Group 0\\Folder 0"));
        impl.isDirectoryCached(tmp / "Presets");
        impl.getScanProgress();
        if (const PresetDirectoryCache* folders = impl.getFolderCache()) folders->findChildByName("Local");
        usleep(1000);
    }
    ASSERT_EQ(impl.getReportedState(), ZQ_Presets::kStateReady) << rounds;
    EXPECT_EQ(database->queryCount("SELECT count(*) FROM presets;"), uint32_t(presets));
    EXPECT_EQ(database->queryCount("SELECT count(*) FROM tagMap;"), uint32_t(3 * presets));
    EXPECT_EQ(journal.front(), "a:state 5 0");
    EXPECT_EQ(journal.back(), "a:state 6 0");
    EXPECT_TRUE(impl.startRescan(false, false, 0));
    impl.abortScan();
    EXPECT_FALSE(impl.isScanning());
    database->removeDelegate(&list);
}

// Two processes on one preset database: the peer program changes the shared file or leaves its scan
// unfinished, and the list follows at its next sync, as when the editor window gets the focus.
#include "DatabaseFoldersFixture.h"

#include "../database/peer/PeerProcess.h"

using namespace browser_fixture;

namespace
{
class SharedDatabaseTest : public DatabaseFoldersFixture
{
  protected:
    // The peer on the database file of the test's own database.
    std::unique_ptr<Peer> peerOnOwnDatabase()
    {
        const fs::path file = impl().getConnection().getFileName();
        return std::make_unique<Peer>(file, file.parent_path() / "ZOF2_Presets.tags",
                                      file.parent_path() / "ZOF2.nksmap");
    }
};
} // namespace

TEST_F(SharedDatabaseTest, ABankRenamedByAnotherProcessShowsAfterTheNextSyncWithoutARescan)
{
    makeTree({{"Local/Bass/Lead.qmp", presetWith("Ann", "Factory")}});
    list->setCurrentFolder(dbLocal, false);
    std::unique_ptr<Peer> peer = peerOnOwnDatabase();
    ASSERT_EQ(peer->answer(), "setup 0 state 4 lock 0");
    EXPECT_EQ(peer->ask("bank Factory Works").rfind("counter ", 0), 0u);
    EXPECT_EQ(childNames(banks), (std::vector<std::string>{"Factory", "[no Bank]"})) << "before the sync";

    list->syncWithDatabaseChanges();
    EXPECT_EQ(childNames(banks), (std::vector<std::string>{"Works", "[no Bank]"}));
    EXPECT_EQ(presetNames(child(banks, "Works")), (std::vector<std::string>{"Lead"}));
    EXPECT_FALSE(impl().isScanning());
    EXPECT_EQ(messages.count(121), 0) << "no scan state was reported";

    messages.received.clear();
    list->syncWithDatabaseChanges();
    EXPECT_TRUE(messages.received.empty()) << "an unchanged counter changes nothing";
    EXPECT_TRUE(peer->quit());
}

TEST_F(SharedDatabaseTest, AScanLeftUnfinishedByAnotherProcessIsFollowedByARescanAtTheNextSync)
{
    makeList();
    writeFile(library / "Local/Bass/Bell.qmp", presetWith("Ann", "Factory"));
    for (const bool killed : {false, true})
    {
        SCOPED_TRACE(killed ? "killed" : "quit");
        const fs::path folder = makeDatabaseFolder("");
        const fs::path file = folder / "ZOF2_Presets.presetsdb";
        Peer peer(file, folder / "ZOF2_Presets.tags", folder / "ZOF2.nksmap");
        ASSERT_EQ(peer.answer(), "setup 1 state 5 lock 1");
        ASSERT_EQ(peer.ask("ready"), "state 6");
        ASSERT_EQ(peer.ask("slowscan"), "scan 1 flag 2");

        ZQ_PresetManagerImpl sharing;
        std::shared_ptr<ZQ_Presets::Database> shared = sharing.openDatabase(file);
        shared->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), library / "Local");
        EXPECT_FALSE(sharing.setupDatabase(shared, folder / "ZOF2_Presets.tags", folder / "ZOF2.nksmap",
                                           false, false, false));
        ZQ_Presets::Database::Impl& followed = shared->getImpl();
        list->setDatabase(shared);
        shared->addDelegate(list.get());
        followed.timerCallback();
        EXPECT_EQ(followed.getReportedState(), ZQ_Presets::kStateOtherProcess);

        if (killed)
            peer.kill();
        else
            EXPECT_TRUE(peer.quit());
        // A quitting peer marks its scan as ended early (3) unless the file is busy at that moment; then
        // the flag of the running scan (2) stays, as after a crash. Both call for the same rescan.
        if (killed)
            EXPECT_EQ(followed.getScanState(), 2);
        else
            EXPECT_TRUE(followed.getScanState() == 3 || followed.getScanState() == 2)
                << followed.getScanState();
        followed.timerCallback();
        EXPECT_EQ(followed.getReportedState(), ZQ_Presets::kStateOtherProcess) << "the timer alone waits";

        messages.received.clear();
        list->syncWithDatabaseChanges();
        EXPECT_TRUE(followed.holdsLock());
        ASSERT_EQ(messages.count(121), 1);
        EXPECT_EQ(messages.received.front().value, 0) << "state 2: this process rescans";
        for (int tick = 0;
             tick < 6000 && (followed.isScanning() || followed.getReportedState() != ZQ_Presets::kStateReady);
             ++tick)
        {
            followed.timerCallback();
            usleep(10000);
        }
        EXPECT_EQ(followed.getScanState(), 0);
        EXPECT_EQ(followed.findPresetIDs("Bell", ".qmp").size(), 1u) << "the library was scanned";
        EXPECT_FALSE(list->treeRebuildPending);

        shared->removeDelegate(list.get());
        list->setDatabase(nullptr);
    }
}

// How the "Presets" list follows its database and the file system: the state reports and their
// messages, the rows the preset manager view draws and their time-sliced counts, and file events.
#include "DatabaseFoldersFixture.h"

#include "presets/browser/ModulePresetListListener.h"
#include "presets/browser/PresetVirtualFolder.h"

#include <functional>

using namespace browser_fixture;

namespace
{
std::vector<int32_t> messageNumbers(const MessageRecorder& recorder)
{
    std::vector<int32_t> numbers;
    for (const MessageRecorder::Message& message : recorder.received)
        numbers.push_back(message.message);
    return numbers;
}

class ListReactionsTest : public BrowserFixture
{
  protected:
    // Beside the file folders: "Favourites" with "Junk" and "Favourite 1", then "Tags".
    void SetUp() override
    {
        BrowserFixture::SetUp();
        makeList();
        PresetRootFolder* root = list->getRootFolder();
        favourites = root->addChild(std::make_unique<PresetVirtualFolder>("Favourites"));
        favourites->addChild(std::make_unique<PresetVirtualFolder>("Junk"));
        favourites->addChild(std::make_unique<PresetVirtualFolder>("Favourite 1"));
        root->addChild(std::make_unique<PresetVirtualFolder>("Tags"));
        list->option(PresetBrowserOptions::ShowJunk).set(false);
        list->setCurrentFolder(local, false);
        messages.received.clear();
    }
    std::vector<std::pair<std::string, int32_t>> rows(bool includeCollapsed)
    {
        std::vector<std::pair<std::string, int32_t>> named;
        for (const PresetFolderRow& row : list->collectFolderRows(includeCollapsed))
            named.emplace_back(row.folder->getName(), row.depth);
        return named;
    }
    PresetFolder* favourites = nullptr;
};
} // namespace

TEST_F(ListReactionsTest, ScanStatesTellTheViewsAndMarkTheTreeForARebuild)
{
    const struct
    {
        int32_t state;
        std::vector<int32_t> messages;
        int32_t value;
    } cases[] = {
        {0, {}, 0}, {1, {}, 0}, {2, {121}, 0}, {3, {121}, 1}, {4, {121}, 2}, {5, {122}, 0},
    };
    for (const auto& c : cases)
    {
        messages.received.clear();
        list->treeRebuildPending = false;
        list->databaseStateChanged(nullptr, c.state, 0);
        EXPECT_EQ(messageNumbers(messages), c.messages) << "state " << c.state;
        EXPECT_EQ(list->treeRebuildPending, !c.messages.empty()) << "state " << c.state;
        if (!c.messages.empty())
        {
            EXPECT_EQ(messages.received[0].value, c.value) << "state " << c.state;
        }
    }
}

TEST_F(ListReactionsTest, AReadyReportWithoutAPendingRebuildOnlyTellsWhenFlagged)
{
    for (const bool flag : {true, false})
    {
        messages.received.clear();
        list->treeRebuildPending = false;
        list->folderRowsState = 0;
        viewMan.setPresetDatabaseReady(false);
        list->databaseStateChanged(nullptr, 6, flag);
        EXPECT_EQ(messageNumbers(messages), flag ? std::vector<int32_t>{120} : std::vector<int32_t>{});
        EXPECT_EQ(list->folderRowsState, 1) << "the rows are marked in any case";
        EXPECT_TRUE(viewMan.isPresetDatabaseReady()) << "the editor's image loader may start";
    }
}

TEST_F(ListReactionsTest, TheJunkFolderIsMissingFromTheRowsWhileJunkIsHidden)
{
    favourites->setExpanded(true);
    EXPECT_EQ(rows(false),
              (std::vector<std::pair<std::string, int32_t>>{
                  {"Local", 1}, {"User", 1}, {"Favourites", 1}, {"Favourite 1", 2}, {"Tags", 1}}));
    list->option(PresetBrowserOptions::ShowJunk).set(true);
    EXPECT_EQ(rows(false).size(), 6u);
}

TEST_F(ListReactionsTest, BelowADeeperDisplayRootTheVirtualTopFoldersFollowItsSubTree)
{
    list->setDisplayRootFolder(keys); // \Local\Keys, level 2
    favourites->setExpanded(true);
    EXPECT_EQ(rows(false), (std::vector<std::pair<std::string, int32_t>>{
                               {"Soft", 1}, {"Favourites", 1}, {"Junk", 2}, {"Favourite 1", 2}, {"Tags", 1}}))
        << "the sub-trees of the virtual folders keep their junk folder; no Local, no User";
    favourites->setExpanded(false);
    EXPECT_EQ(rows(false),
              (std::vector<std::pair<std::string, int32_t>>{{"Soft", 1}, {"Favourites", 1}, {"Tags", 1}}));
}

TEST_F(ListReactionsTest, AFolderEventRebuildsTheTreeOtherEventsOnlyTellOfChanges)
{
    const struct
    {
        void (*event)(ModulePresetList&, const std::filesystem::path&, int32_t);
        int32_t kind;
        bool rebuilds;
        std::vector<int32_t> messages;
    } cases[] = {
        {[](ModulePresetList& l, const std::filesystem::path& p, int32_t k) { l.fileCreated(p, k); },
         1,
         true,
         {72}},
        {[](ModulePresetList& l, const std::filesystem::path& p, int32_t k) { l.fileMoved(p, p, k); },
         1,
         true,
         {72}},
        {[](ModulePresetList& l, const std::filesystem::path& p, int32_t k) { l.fileCreated(p, k); },
         0,
         false,
         {71, 70}},
        {[](ModulePresetList& l, const std::filesystem::path& p, int32_t k) { l.fileModified(p, k); },
         0,
         false,
         {70}},
    };
    int made = 0;
    for (const auto& c : cases)
    {
        const std::string name = "New " + std::to_string(++made);
        fs::create_directories(library / "Local" / name);
        messages.received.clear();
        list->changesBegin();
        c.event(*list, (library / "Local" / name).string(), c.kind);
        list->changesComplete(false);
        EXPECT_EQ(local->findFolderByName(name.c_str(), true) != nullptr, c.rebuilds) << name;
        EXPECT_EQ(messageNumbers(messages), c.messages) << name;
    }

    messages.received.clear();
    list->changesComplete(true);
    EXPECT_EQ(messageNumbers(messages), (std::vector<int32_t>{72, 71, 70})) << "inconclusive: everything";
}

namespace
{
class FolderRowsTest : public DatabaseFoldersFixture
{
  protected:
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        makeTree({{"Local/Bass/Lead.qmp", presetWith("Ann", "A")},
                  {"Local/Keys/Bell.qmp", presetWith("Bob", "B")}});
        // Each reading of the clock is 6 ms after the one before.
        list->setRowsClock(
            [this]
            { return std::chrono::steady_clock::time_point() + std::chrono::milliseconds(6 * ticks++); });
    }
    // The rows whose count is still out of date.
    size_t staleRows()
    {
        return size_t(std::count_if(list->folderRows.begin(), list->folderRows.end(),
                                    [](const PresetFolderRow& row) { return row.folder->needsRefresh; }));
    }
    int ticks = 0;
};
} // namespace

TEST_F(FolderRowsTest, TheRefreshStopsAfterTheFirstCountEndingPastTenMilliseconds)
{
    list->folderRows = list->collectFolderRows(true);
    list->folderRowsState = 2;
    for (const PresetFolderRow& row : list->folderRows)
    {
        row.folder->needsRefresh = true;
        row.folder->countRequested = true;
    }
    const size_t all = staleRows();
    ASSERT_GE(all, 4u);

    EXPECT_TRUE(list->refreshFolderRows(true));
    EXPECT_EQ(staleRows(), all - 2) << "6 ms after the first count, 12 ms after the second";
    EXPECT_EQ(list->folderRowsState, 2) << "the next draw goes on";

    EXPECT_FALSE(list->refreshFolderRows(false)) << "a hidden view counts nothing";
    while (list->folderRowsState == 2 && list->refreshFolderRows(true))
        ;
    EXPECT_EQ(staleRows(), 0u);
    EXPECT_EQ(list->folderRowsState, 0);
    EXPECT_FALSE(list->refreshFolderRows(true));
}

TEST_F(FolderRowsTest, RowsNotOnScreenStayPending)
{
    list->folderRows = list->collectFolderRows(true);
    list->folderRowsState = 2;
    for (const PresetFolderRow& row : list->folderRows)
    {
        row.folder->needsRefresh = true;
        row.folder->countRequested = row.folder->getName() != "Bank";
    }
    list->setRowsClock([] { return std::chrono::steady_clock::time_point(); });
    EXPECT_TRUE(list->refreshFolderRows(true));
    EXPECT_EQ(staleRows(), 1u);
    EXPECT_EQ(list->folderRowsState, 2);
}

TEST_F(FolderRowsTest, AnotherProcessesChangeCounterRebuildsTheTreeAndTellsTheViews)
{
    list->setCurrentFolder(dbLocal, false);
    list->syncWithDatabaseChanges();
    messages.received.clear();
    list->syncWithDatabaseChanges();
    EXPECT_TRUE(messages.received.empty()) << "an unchanged counter changes nothing";

    impl().getConnection().execute("UPDATE main.globals SET dbcc = dbcc + 1;");
    list->syncWithDatabaseChanges();
    // The rescanned tree, will and did change, then the searches (each search list's reload tells too).
    const std::vector<int32_t> told = messageNumbers(messages);
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(told.begin(), told.begin() + 3), (std::vector<int32_t>{72, 71, 70}));
    EXPECT_TRUE(std::all_of(told.begin() + 3, told.end(), [](int32_t message) { return message == 114; }));
    EXPECT_EQ(impl().getLastSeenChangeCount(), impl().getChangeCounter());
}

TEST_F(FolderRowsTest, TheLockHolderRescansAfterAScanThatQuit)
{
    impl().writeScanFlag(3); // as its own scan leaves the flag when the scan is abandoned
    list->syncWithDatabaseChanges();
    EXPECT_TRUE(impl().isScanning() || impl().getState() != ZQ_Presets::kStateReady);
    EXPECT_EQ(messages.count(121), 1) << "state 2 reached the list";
    waitForScan();
    EXPECT_EQ(impl().getScanState(), 0);
}

namespace
{
// The typed calls a view hears, by name ("scan 2" with the state).
class RecordingListener : public ModulePresetListListener
{
  public:
    void currentFolderChanged(ModulePresetList&) override { heard.push_back("folder"); }
    void rowsChanged(ModulePresetList&) override { heard.push_back("rows"); }
    void presetLoaded(ModulePresetList&) override { heard.push_back("preset"); }
    void scanStateChanged(ModulePresetList&, int32_t state) override
    {
        heard.push_back("scan " + std::to_string(state));
    }
    std::vector<std::string> heard;
};
} // namespace

TEST_F(ListReactionsTest, TheListenersHearTheFolderTheRowsThePresetAndTheScanStateBesideTheMessages)
{
    RecordingListener listener;
    list->addListener(&listener);
    list->addListener(&listener);
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> heard;
    } cases[] = {
        // The folder's presets are read again and the selection follows.
        {"current folder", [&] { list->setCurrentFolder(bass, true); }, {"folder", "rows", "rows", "rows"}},
        {"display root", [&] { list->setDisplayRootFolder(keys); }, {"rows", "rows", "rows", "rows"}},
        {"database changed", [&] { list->databaseDidChange(nullptr); }, {"rows"}},
        {"preset", [&] { list->notifyPresetChanged(true); }, {"rows", "preset"}},
        {"writing", [&] { list->databaseStateChanged(nullptr, 5, 0); }, {"scan 5"}},
        {"other process", [&] { list->databaseStateChanged(nullptr, 4, 0); }, {"scan 4"}},
        // After the scans above the tree is rebuilt first and the same folder made current again.
        {"ready",
         [&] { list->databaseStateChanged(nullptr, 6, 1); },
         {"rows", "rows", "rows", "rows", "scan 6"}},
        {"tag inspector", [&] { list->toggleTagInspector(); }, {}},
    };
    for (const auto& c : cases)
    {
        listener.heard.clear();
        messages.received.clear();
        c.change();
        EXPECT_EQ(listener.heard, c.heard) << c.what << ": once each, though added twice";
        EXPECT_FALSE(messages.received.empty()) << c.what << ": the broadcasts still go out";
    }

    list->removeListener(&listener);
    listener.heard.clear();
    list->setCurrentFolder(local, true);
    EXPECT_TRUE(listener.heard.empty());
}

#include "DatabaseFixture.h"

#include "foundation/ZQ_MessageBoxQueue.h"
#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using database_fixture::DatabaseFixture;
using database_fixture::RecordingList;

class RecordingBoxes : public ZQ_MessageBoxQueue
{
  public:
    void queueMessageBox(const std::string& title, const std::string& text) override
    {
        boxes.push_back(title + "|" + text);
    }
    std::vector<std::string> boxes;
};

class SearchLists : public DatabaseFixture
{
  protected:
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database;
    std::unique_ptr<RecordingList> list;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        database = openAndSetUp(manager);
        list = std::make_unique<RecordingList>("list", journal, nullptr);
        database->addDelegate(list.get());
        journal.clear();
    }

    void TearDown() override
    {
        database->removeDelegate(list.get());
        database.reset();
        DatabaseFixture::TearDown();
    }

    ZQ_Presets::Database::Impl& impl() { return database->getImpl(); }
    ZQ_Presets::SearchHistory& history() { return *impl().getSearchHistory(); }
    ZQ_Presets::SavedSearches& saved() { return *impl().getSavedSearches(); }
    int64_t rows(const std::string& table)
    {
        return impl().getConnection().queryInt("SELECT COUNT(*) FROM " + table);
    }

    static std::vector<std::string> inputs(const ZQ_Presets::SearchList& searches)
    {
        std::vector<std::string> result;
        for (const auto& item : searches.getItems())
            result.push_back(item->userInput);
        return result;
    }
    static std::vector<std::string> names(const ZQ_Presets::SearchList& searches)
    {
        std::vector<std::string> result;
        for (const auto& item : searches.getItems())
            result.push_back(item->name);
        return result;
    }
    // Inserts an entry made at the given time.
    void insertAt(ZQ_Presets::SearchList& searches, int64_t created, const std::string& input,
                  const std::string& name = {})
    {
        auto item = ZQ_Presets::makeSearchItem();
        item->ID = searches.nextFreeID();
        item->created = created;
        item->name = name;
        item->setFromUserInput(input, {}, {}, impl().getTagDescription());
        ASSERT_TRUE(searches.insert(item));
    }
};

TEST_F(SearchLists, SetUpMakesBothTablesAndTheHistoryKeepsTenEntries)
{
    EXPECT_TRUE(impl().getConnection().tableExists("main.searchHistory"));
    EXPECT_TRUE(impl().getConnection().tableExists("main.savedSearches"));
    EXPECT_EQ(history().getTitle(), "Search History");
    EXPECT_EQ(history().getCommands(), std::vector<std::string>{"Clear"});
    EXPECT_EQ(saved().getTitle(), "Saved Searches");
    EXPECT_TRUE(saved().getCommands().empty());
    for (int n = 1; n <= 11; ++n)
        insertAt(history(), 1000 + n, "pad " + std::to_string(n));
    EXPECT_EQ(rows("main.searchHistory"), 10);
    ASSERT_EQ(history().getItems().size(), 10u);
    EXPECT_EQ(history().getItems().front()->userInput, "pad 11"); // newest first
    EXPECT_EQ(history().getItems().back()->userInput, "pad 2");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "list:searches"), 11);
}

TEST_F(SearchLists, EqualQueriesStayUntilTheyAreRemovedOrLoaded)
{
    insertAt(history(), 100, "pad #Bass");
    insertAt(history(), 200, "lead");
    insertAt(history(), 300, "pad   #Bass"); // the same query, typed differently
    EXPECT_EQ(inputs(history()), (std::vector<std::string>{"pad   #Bass", "lead", "pad #Bass"}));
    EXPECT_FALSE(saved().removeDuplicateQueries(0));
    journal.clear();
    const int64_t newest = history().getItems().front()->ID;
    EXPECT_TRUE(history().removeDuplicateQueries(newest));
    EXPECT_EQ(inputs(history()), (std::vector<std::string>{"pad   #Bass", "lead"}));
    EXPECT_EQ(journal, std::vector<std::string>{"list:searches"});
    EXPECT_FALSE(history().removeDuplicateQueries(newest));

    insertAt(history(), 400, "lead");
    journal.clear();
    history().load(); // the newest entry's older twin goes
    EXPECT_EQ(inputs(history()), (std::vector<std::string>{"lead", "pad   #Bass"}));
    EXPECT_EQ(rows("main.searchHistory"), 2);
    EXPECT_EQ(journal, std::vector<std::string>{"list:searches"});
}

TEST_F(SearchLists, AnyNewEntryRemovesTheEmptyOnes)
{
    insertAt(history(), 100, "");
    insertAt(history(), 200, "pad");
    insertAt(history(), 300, "");
    insertAt(history(), 400, "");
    EXPECT_EQ(inputs(history()), (std::vector<std::string>{"", "pad"}));
    EXPECT_EQ(rows("main.searchHistory"), 2);
}

TEST_F(SearchLists, NextFreeIDIsTheSmallestUnused)
{
    EXPECT_EQ(saved().nextFreeID(), 0);
    for (int64_t ID : {0, 1, 3})
    {
        auto item = ZQ_Presets::makeSearchItem();
        item->ID = ID;
        item->userInput = "x" + std::to_string(ID);
        item->query.searchString = item->userInput;
        ASSERT_TRUE(saved().insert(item));
    }
    EXPECT_EQ(saved().nextFreeID(), 2);
    ASSERT_TRUE(saved().deleteItemRow(0));
    EXPECT_EQ(saved().nextFreeID(), 0);
    EXPECT_FALSE(saved().deleteItemRow(0));
    auto twin = ZQ_Presets::makeSearchItem();
    twin->ID = 1; // the key is taken: the row is not written and nothing changes
    startLogCapture();
    EXPECT_FALSE(saved().insert(twin));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Failed to add search item with ID:1"), std::string::npos) << log;
    EXPECT_EQ(saved().getItems().size(), 2u);
}

TEST_F(SearchLists, RenamingRefusesFileNameCharactersAndSortsByName)
{
    RecordingBoxes boxes;
    insertAt(saved(), 1, "b", "Basses");
    insertAt(saved(), 2, "l", "Leads");
    EXPECT_EQ(names(saved()), (std::vector<std::string>{"Basses", "Leads"}));
    ZQ_Presets::SearchItem* leads = saved().getItems().back().get();
    saved().renameItem(boxes, leads, "a/b");
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Renaming folder failed|The name 'a/b' can't be used."});
    EXPECT_EQ(leads->name, "Leads");
    saved().renameItem(boxes, leads, "Pads");
    EXPECT_EQ(names(saved()), (std::vector<std::string>{"Basses", "Pads"}));
    saved().load();
    EXPECT_EQ(names(saved()), (std::vector<std::string>{"Basses", "Pads"}));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(SearchLists, ClearEmptiesTableAndListAndNotifiesOnce)
{
    insertAt(history(), 1, "a");
    insertAt(history(), 2, "b");
    journal.clear();
    EXPECT_FALSE(history().runCommand("Delete"));
    EXPECT_TRUE(history().runCommand("Clear"));
    EXPECT_TRUE(history().getItems().empty());
    EXPECT_EQ(rows("main.searchHistory"), 0);
    EXPECT_EQ(journal, std::vector<std::string>{"list:searches"});
}

TEST_F(SearchLists, ModifyRewritesTheRowAndTellsOfNewResults)
{
    std::shared_ptr<ZQ_Presets::SearchItem> item = saved().addSearch("pad", {20001}, {}, std::string("Pads"));
    ASSERT_NE(item, nullptr);
    journal.clear();
    EXPECT_TRUE(saved().modify(*item, "lead #Character:any", {30001, 30001}, {}));
    EXPECT_EQ(journal, std::vector<std::string>{"list:search results"});
    saved().load();
    ASSERT_EQ(saved().getItems().size(), 1u);
    const ZQ_Presets::SearchItem& stored = *saved().getItems().front();
    EXPECT_EQ(stored.name, "Pads");
    EXPECT_EQ(stored.userInput, "lead #Character:any");
    EXPECT_EQ(stored.query, item->query);
    EXPECT_EQ(stored.query.searchString, "lead");
    EXPECT_EQ(stored.query.tagsIncluded, std::vector<int64_t>{30001});
    EXPECT_EQ(stored.query.allInGroup.size(), 1u);
}

TEST_F(SearchLists, ASearchMadeInAFolderKeepsItsPathThroughAddModifyAndLoad)
{
    std::shared_ptr<ZQ_Presets::SearchItem> item =
        saved().addSearch("pad", {}, {}, std::string("Pads"), "\\User\\Bank B");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->query.searchPath, "\\User\\Bank B");
    saved().load();
    EXPECT_EQ(saved().getItems().front()->query.searchPath, "\\User\\Bank B");
    ASSERT_TRUE(saved().modify(*saved().getItems().front(), "lead", {}, {}, "\\Factory"));
    saved().load();
    EXPECT_EQ(saved().getItems().front()->query.searchPath, "\\Factory");
    ASSERT_TRUE(saved().modify(*saved().getItems().front(), "lead", {}, {}));
    EXPECT_TRUE(saved().getItems().front()->query.searchPath.empty());
}

TEST_F(SearchLists, StoredRowsLoadWithTheirIDListsAndNullsAsEmpty)
{
    const ZQ_Sqlite::Connection& connection = impl().getConnection();
    connection.execute("INSERT INTO main.savedSearches VALUES(4, 7, 'Tagged', NULL, '\\User', '10001,10020', "
                       "NULL, '5', 'x #y');");
    connection.execute("INSERT INTO main.savedSearches(ID, created) VALUES(6, 9);");
    saved().load();
    ASSERT_EQ(saved().getItems().size(), 2u);
    const ZQ_Presets::SearchItem& empty = *saved().getItems().front();
    EXPECT_EQ(empty.ID, 6);
    EXPECT_TRUE(empty.name.empty() && empty.userInput.empty() && empty.query.isEmpty());
    const ZQ_Presets::SearchItem& tagged = *saved().getItems().back();
    EXPECT_EQ(tagged.created, 7);
    EXPECT_EQ(tagged.query.searchString, "");
    EXPECT_EQ(tagged.query.searchPath, "\\User");
    EXPECT_EQ(tagged.query.tagsIncluded, (std::vector<int64_t>{10001, 10020}));
    EXPECT_EQ(tagged.query.allInGroup, std::vector<int64_t>{5});
    EXPECT_EQ(tagged.userInput, "x #y");

    connection.execute("INSERT INTO main.savedSearches(ID, created, tagsIncluded) VALUES(8, 1, '1,,2');");
    journal.clear();
    testing::internal::CaptureStderr();
    saved().load();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("sqlite error:stoll"), std::string::npos);
    EXPECT_TRUE(journal.empty());
}
} // namespace

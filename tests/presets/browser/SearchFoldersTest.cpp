// The search history and the saved searches in the "Presets" library: what their search folders show,
// saving, deleting and renaming searches, and stepping round a search's presets.
#include "DatabaseFoldersFixture.h"

#include "presets/browser/PresetSearchFolder.h"
#include "presets/browser/ZQ_PresetManager.h"
#include "presets/database/ZQ_SearchList.h"
#include "support/CapturedLog.h"

using namespace browser_fixture;

namespace
{
class SearchFoldersTest : public DatabaseFoldersFixture
{
  protected:
    // Local/Bass holds Lead, Pad 10 and Pad 2; the search folders follow the generated tree.
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        makeTree({});
        PresetRootFolder* root = list->getRootFolder();
        history = static_cast<PresetSearchFolder*>(
            root->addChild(ZQ_PresetManager::makeSearchFolder(impl().getSearchHistory(), 1)));
        saved = static_cast<PresetSearchFolder*>(
            root->addChild(ZQ_PresetManager::makeSearchFolder(impl().getSavedSearches(), 0)));
    }
    void addSearch(ZQ_Presets::SearchList& searches, const std::string& input,
                   const std::optional<std::string>& name = std::nullopt)
    {
        ASSERT_TRUE(searches.addSearch(input, {}, {}, name));
    }
    PresetSearchItemFolder* entry(PresetSearchFolder* folder, const std::string& summary)
    {
        for (PresetFolder* child : folder->getChildren())
            if (child->getSummary() == summary) return static_cast<PresetSearchItemFolder*>(child);
        return nullptr;
    }
    std::vector<std::string> shown(PresetSearchFolder* folder)
    {
        std::vector<std::string> names;
        for (PresetFolder* child : folder->getChildren())
        {
            child->refreshCount();
            names.push_back(child->getDisplayName());
        }
        return names;
    }

    PresetSearchFolder* history = nullptr;
    PresetSearchFolder* saved = nullptr;
};
} // namespace

TEST_F(SearchFoldersTest, AnEntryShowsItsNameOrItsSearchAndTheNumberOfPresetsItFinds)
{
    addSearch(*impl().getSavedSearches(), "Pad", "Pads");
    addSearch(*impl().getSearchHistory(), "Lead");
    PresetSearchItemFolder* lead = entry(history, "Lead");
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->getDisplayName(), "Lead (*)") << "not counted yet";
    EXPECT_EQ(lead->getName(), std::to_string(lead->getItem()->ID));
    EXPECT_EQ(shown(history), std::vector<std::string>{"Lead (1)"});
    EXPECT_EQ(shown(saved), std::vector<std::string>{"Pads (2)"});
    EXPECT_EQ(presetNames(entry(saved, "Pads")), (std::vector<std::string>{"Pad 2", "Pad 10"}));
    EXPECT_EQ(history->countPresets(), 1);
    EXPECT_EQ(history->getCommands(), std::vector<std::string>{"Clear"});
    EXPECT_TRUE(saved->getCommands().empty());

    // A search of everything.
    addSearch(*impl().getSearchHistory(), "");
    PresetSearchItemFolder* everything = entry(history, "all presets");
    ASSERT_NE(everything, nullptr);
    everything->refreshCount();
    EXPECT_EQ(everything->getDisplayName(), "all presets (3)");

    // Only saved searches are renamed.
    EXPECT_FALSE(entry(history, "Lead")->canRename());
    ASSERT_TRUE(entry(saved, "Pads")->canRename());
    entry(saved, "Pads")->rename(&viewMan, "Soft");
    EXPECT_NE(entry(saved, "Soft"), nullptr);

    history->performAction("Clear", {});
    EXPECT_EQ(history->getChildCount(), 0u);
    EXPECT_FALSE(history->hasContent());
}

TEST_F(SearchFoldersTest, SaveSearchMovesTheEntryAndShowsItAndAFailedInsertKeepsItInTheHistory)
{
    addSearch(*impl().getSearchHistory(), "Lead");
    addSearch(*impl().getSearchHistory(), "Pad");
    EXPECT_EQ(entry(history, "Lead")->getCommands(), std::vector<std::string>{"Save Search"});

    // The saved searches refuse every row: the entry stays where it was.
    impl().getConnection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON savedSearches BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    entry(history, "Lead")->performAction("Save Search", {});
    EXPECT_NE(entry(history, "Lead"), nullptr);
    EXPECT_EQ(saved->getChildCount(), 0u);
    impl().getConnection().execute("DROP TRIGGER refuse;");

    entry(history, "Lead")->performAction("Save Search", {});
    EXPECT_EQ(entry(history, "Lead"), nullptr);
    PresetSearchItemFolder* kept = entry(saved, "Lead");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(list->getCurrentFolder(), kept);
    EXPECT_EQ(kept->getCommands(), std::vector<std::string>{"Delete"});
    impl().reloadSearchLists();
    EXPECT_EQ(impl().getSavedSearches()->getItems().size(), 1u) << "the table holds it";
    EXPECT_EQ(impl().getSearchHistory()->getItems().size(), 1u);
}

TEST_F(SearchFoldersTest, DeletingASavedSearchShowsTheOthersOrKeepsTheCurrentFolder)
{
    addSearch(*impl().getSavedSearches(), "Lead", "Leads");
    addSearch(*impl().getSavedSearches(), "Pad", "Pads");
    PresetFolder* bass = folderAt("\\Local\\Bass");
    list->setCurrentFolder(bass, false);

    entry(saved, "Leads")->performAction("Delete", {});
    EXPECT_EQ(entry(saved, "Leads"), nullptr);
    EXPECT_EQ(list->getCurrentFolder(), saved) << "the others remain";

    list->setCurrentFolder(bass, false);
    entry(saved, "Pads")->performAction("Delete", {});
    EXPECT_EQ(saved->getChildCount(), 0u);
    EXPECT_EQ(list->getCurrentFolder(), bass);
}

// A search's presets are the list the user narrowed down: Next and Prev go round it, the search stays
// current and nothing tells the browser that it ended.
TEST_F(SearchFoldersTest, SteppingPastTheEndOfASearchGoesRoundItsPresets)
{
    addSearch(*impl().getSavedSearches(), "Pad", "Pads");
    PresetSearchItemFolder* pads = entry(saved, "Pads");
    list->setCurrentFolder(pads, false);
    ASSERT_EQ(presetNames(pads), (std::vector<std::string>{"Pad 2", "Pad 10"}));
    list->loadPresetItem(&list->getItems().back());
    messages.received.clear();

    EXPECT_EQ(list->loadNextPreset(), 0);
    EXPECT_EQ(list->getCurrentFolder(), pads);
    EXPECT_EQ(list->getCurrentPresetName(), std::string("Pad 2"));
    EXPECT_EQ(list->loadPreviousPreset(), 1);
    EXPECT_EQ(list->getCurrentPresetName(), std::string("Pad 10"));
    EXPECT_EQ(list->loadPreviousPreset(), 0);
    EXPECT_EQ(list->getCurrentFolder(), pads);
    for (const MessageRecorder::Message& message : messages.received)
        EXPECT_NE(message.message, 115) << "the search did not end";

    // A current preset from elsewhere: Next takes the search's first, Prev its last.
    list->setCurrentPreset("Lead", ".qmp", std::nullopt);
    EXPECT_EQ(list->loadNextPreset(), 0);
    EXPECT_EQ(list->getCurrentPresetName(), std::string("Pad 2"));
    list->setCurrentPreset("Lead", ".qmp", std::nullopt);
    EXPECT_EQ(list->loadPreviousPreset(), 1);
    EXPECT_EQ(list->getCurrentPresetName(), std::string("Pad 10"));
}

TEST_F(SearchFoldersTest, SearchMessagesNameTheListByItsShortName)
{
    addSearch(*impl().getSearchHistory(), "Lead");
    list->setCurrentFolder(entry(history, "Lead"), false);
    ASSERT_EQ(list->getItems().size(), 1u);
    list->loadPresetItem(&list->getItems().front());
    messages.received.clear();
    addSearch(*impl().getSearchHistory(), "Pad");
    list->setCurrentFolder(entry(history, "Pad"), true);
    std::set<int32_t> sent;
    for (const MessageRecorder::Message& message : messages.received)
        if (message.message >= 114 && message.message <= 116)
        {
            sent.insert(message.message);
            EXPECT_EQ(static_cast<const char*>(message.data), list->getModuleShortName()) << message.message;
        }
    EXPECT_EQ(sent, (std::set<int32_t>{114, 116}));
}

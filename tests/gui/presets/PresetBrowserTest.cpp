// The preset browser of the preset views' script, on the fourth layer of 'Main': its columns and the
// selector's columns, the directory and search modes, searches from the field, the tag filter and the
// tree's search folders, the display root and its menu, the view menu, restore, the database indicator
// (in a real scan too) and the tagger's save overrides; a browser of a few children; and its pictures at
// GUI scale 1 and 2.
#include "TagViewsFixture.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/presets/ZQ_View_PresetBrowser.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SearchList.h"

#include <boost/filesystem/operations.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{
class PresetBrowserTest : public TagViewsFixture
{
  protected:
    static constexpr uint32_t enterKey = 0x0D;

    void SetUp() override
    {
        TagViewsFixture::SetUp();
        // Two presets whose names hold "Tape", one in each bank.
        writePreset(local / "Bank A/Old Tape.qmp", 26, "Bank A");
        writePreset(local / "Bank B/Tape Delay.qmp", 53, "Bank B");
        openEditor();
        auto* main = dynamic_cast<ZQ_View_Pane*>(editor.findControl("Main"));
        ASSERT_NE(main, nullptr);
        showFolder("Bank A");
        presets().loadPresetFile(bankA(3));
        main->selectLayer(3);
        browser = dynamic_cast<ZQ_View_PresetBrowser*>(editor.findControl("Browser"));
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(browser->isVisible());
        // The info pane starts shown.
        setInfoPane(false);
        paint();
    }

    const ZQ_View_PresetBrowser::Children& children() const { return browser->getChildren(); }
    ZQ_Presets::SearchHistory& history() { return *presets().getDatabase()->getImpl().getSearchHistory(); }
    std::set<std::string> shownPresets()
    {
        std::set<std::string> names;
        for (const PresetListItem& item : presets().getItems())
            names.insert(item.record->name);
        return names;
    }
    void typeSearch(const std::string& text)
    {
        clickOn(children().searchTextInput);
        editor.type(text);
        editor.key(enterKey);
        paint();
    }
    // The entries of the menu a click at the control opens, with their flags; the menu is closed.
    std::map<std::string, uint32_t> menuOf(const ZQ_ViewControl* control, int32_t modifiers = 0)
    {
        return entriesOfMenu([&] { clickOn(control, modifiers); });
    }
    void choose(const ZQ_ViewControl* control, const std::string& entry, int32_t modifiers = 0)
    {
        editor.chooseInNextMenu({entry});
        clickOn(control, modifiers);
    }
    // The column of that stack: its weight, or -1 when it is no column.
    int32_t weightOf(const ZQ_Layout::Stack* stack) const
    {
        for (const ZQ_View_PresetBrowser::Column& column : browser->getColumns())
            if (column.stack == stack) return column.weight;
        return -1;
    }
    void setInfoPane(bool on)
    {
        presets().option(PresetBrowserOptions::ShowPresetInspector).set(on);
        browser->receiveMessage(nullptr, ZQ_Message_PresetShowDirectory, 0, nullptr);
        paint();
    }
    std::string fieldText() const { return children().searchTextInput->getText(); }
    // The folder of the tree that shows the search.
    PresetFolder* searchFolder(const std::shared_ptr<ZQ_Presets::SearchItem>& search)
    {
        return presets().getRootFolder()->findDescendant(
            [&](PresetFolder& candidate)
            {
                auto* shown = dynamic_cast<PresetSearchItemFolder*>(&candidate);
                return shown && shown->getItem() == search;
            });
    }
    // The search's folder chosen in the tree, which the browser takes the search over from.
    void chooseInTree(const std::shared_ptr<ZQ_Presets::SearchItem>& search)
    {
        ASSERT_NE(search, nullptr);
        paint();
        PresetFolder* shown = searchFolder(search);
        ASSERT_NE(shown, nullptr);
        presets().setCurrentFolder(shown, true);
        paint();
        ASSERT_EQ(browser->getCurrentSearch(), search);
    }
    std::shared_ptr<ZQ_Presets::SearchItem>
    saveSearch(const std::string& text, const std::vector<int64_t>& tags, const std::string& name)
    {
        return presets().getDatabase()->getImpl().getSavedSearches()->addSearch(text, tags, {}, name);
    }

    ZQ_View_PresetBrowser* browser = nullptr;
};

// 0xAARRGGBB of an opaque colour, as the window holds it.
uint32_t opaque(const ZQ_Colour& colour)
{
    const auto channel = [](float value, int shift)
    { return uint32_t(std::lround(value * 255.0f)) << shift; };
    return 0xFF000000u | channel(colour.getRed(), 16) | channel(colour.getGreen(), 8) |
           channel(colour.getBlue(), 0);
}

class PresetBrowserPictureTest : public PresetBrowserTest, public testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        PresetBrowserTest::SetUp();
        countFoldersInEveryDraw();
    }
    // A click on the folder's name in the browser's tree.
    void clickFolder(PresetFolder* wanted)
    {
        const ZQ_View_PresetManager* tree = children().managerView;
        const std::vector<PresetFolderRow> rows = presets().collectFolderRows(false);
        const auto at = std::find_if(rows.begin(), rows.end(),
                                     [&](const PresetFolderRow& row) { return row.folder == wanted; });
        ASSERT_NE(at, rows.end());
        const ZQ_Rect r = tree->getBounds();
        const auto row = float(at - rows.begin() - tree->getFirstRow());
        editor.advanceClock(1000);
        editor.click(r.x + float(at->depth - 1) * 16.0f + 40.0f, r.y + row * 16.0f + 8.0f);
        paint();
    }
};

// A browser of two children: the selector's column and a label named as the search button.
class FewChildrenBrowserTest : public TagViewsFixture
{
  protected:
    void SetUp() override
    {
        TagViewsFixture::SetUp();
        openEditor("CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' "
                   "layerMask='ffffffff'\n"
                   "CONTROL type='PresetBrowser' name='Few' bounds='0.00 0.00 300.00 200.00' parent='Main' "
                   "layerMask='ffffffff'\n"
                   "PROPERTY control='Few' name='columns' id='0' value='3'\n"
                   "CONTROL type='Layout-Stack' name='_PresetSelectorStack' bounds='0.00 0.00 50.00 50.00' "
                   "parent='Few' layerMask='ffffffff'\n"
                   "CONTROL type='Label' name='_SearchButton' bounds='0.00 0.00 50.00 16.00' parent='Few' "
                   "layerMask='ffffffff'\n"
                   "CONTROL type='TagFilter' name='_TagFilterView 2' bounds='0.00 20.00 100.00 100.00' "
                   "parent='Few' layerMask='ffffffff'\n");
        few = dynamic_cast<ZQ_View_PresetBrowser*>(editor.findControl("Few"));
        ASSERT_NE(few, nullptr);
    }

    ZQ_View_PresetBrowser* few = nullptr;
};
} // namespace

TEST_F(PresetBrowserTest, FindsEveryChildOfTheScript)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    const void* found[] = {c.managerStack,
                           c.selectorStack,
                           c.inspectorStack,
                           c.managerFrameStack,
                           c.tagFilterFrameStack,
                           c.displayRootStack,
                           c.directoryButton,
                           c.searchButton,
                           c.viewMenuButtonPS,
                           c.viewMenuButtonPI,
                           c.managerView,
                           c.tagFilterView,
                           c.selectorView,
                           c.inspectorView,
                           c.showEmptyFoldersButton,
                           c.showJunkButton,
                           c.showTagInspectorButton,
                           c.restoreButton,
                           c.restoreLabel,
                           c.folderUpButton,
                           c.clearFolderButton,
                           c.displayPathLabel,
                           c.searchTextInput,
                           c.databaseIndicator};
    ASSERT_EQ(std::size(found), 24u);
    for (size_t i = 0; i < std::size(found); ++i)
        EXPECT_NE(found[i], nullptr) << "child " << i;
    EXPECT_EQ(c.managerView->getDomainName(), "Presets");
    EXPECT_EQ(c.directoryButton->getActionID(), uint32_t(ZQ_FourCC("pbSD")));
    EXPECT_STREQ(c.searchButton->getText(), "SEARCH");
    EXPECT_STREQ(c.restoreButton->getText(), "RESTORE");
    EXPECT_EQ(c.databaseIndicator->progressSource, browser);
    EXPECT_EQ(c.databaseIndicator->states.size(), 2u);
}

TEST_F(PresetBrowserTest, TheColumnsShareTheWidthInHeightsOfWholeRows)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    // "columns" 4 with the info pane hidden: 1, 3 and a hidden third column.
    EXPECT_EQ(weightOf(c.managerStack), 1);
    EXPECT_EQ(weightOf(c.selectorStack), 3);
    EXPECT_EQ(weightOf(c.inspectorStack), 0);
    EXPECT_FALSE(c.inspectorStack->isActive());
    EXPECT_EQ(c.selectorView->getColumns(), 3);
    EXPECT_EQ(c.selectorView->getOrientation(), ZQ_View_PresetSelector::horizontal);
    // 580 wide, margins 4, spacing 6: a unit of 138.5; 380 high less 8 rounds to 368.
    EXPECT_EQ(c.managerStack->getBounds(), (ZQ_Rect{14, 14, 138, 368}));
    EXPECT_EQ(c.selectorStack->getBounds(), (ZQ_Rect{158, 14, 427, 368}));

    setInfoPane(true);
    EXPECT_EQ(weightOf(c.selectorStack), 2);
    EXPECT_EQ(weightOf(c.inspectorStack), 1);
    EXPECT_TRUE(c.inspectorStack->isActive());
    EXPECT_EQ(c.selectorView->getColumns(), 2);
    EXPECT_FALSE(c.viewMenuButtonPS->isVisible());
    EXPECT_TRUE(c.viewMenuButtonPI->isVisible());

    // Two columns with the pane: one selector column, which the auto scroll type shows vertically.
    browser->setProperty("columns", 0, "3");
    browser->setProperty("margin V", 0, "5");
    ZQ_Rect r = browser->getBounds();
    r.h = 300;
    browser->setBounds(r);
    setInfoPane(true);
    EXPECT_EQ(c.selectorView->getColumns(), 1);
    EXPECT_EQ(c.selectorView->getOrientation(), ZQ_View_PresetSelector::vertical);
    EXPECT_EQ(c.managerStack->getBounds().h, 288.0f);
    EXPECT_EQ(c.inspectorStack->getBounds().h, 288.0f);
}

TEST_F(PresetBrowserTest, SearchModeStartsOneSearchAndTheFieldAddsNone)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    const size_t before = history().getItems().size();
    // Cancelled with no search and an empty filter.
    clickOn(c.searchTextInput);
    editor.getViewMan().cancelTextInput();
    paint();
    EXPECT_EQ(history().getItems().size(), before);
    EXPECT_EQ(browser->getCurrentSearch(), nullptr);

    clickOn(c.searchButton);
    clickOn(c.searchButton);
    EXPECT_TRUE(browser->isSearchMode());
    EXPECT_EQ(history().getItems().size(), before + 1);
    EXPECT_TRUE(c.searchButton->isOn());
    EXPECT_FALSE(c.directoryButton->isOn());
    EXPECT_TRUE(c.tagFilterFrameStack->isActive());
    EXPECT_FALSE(c.managerFrameStack->isActive());
}

TEST_F(PresetBrowserTest, TheFieldAndTheFilterNarrowTheCurrentSearch)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    clickOn(c.searchButton);
    typeSearch("Tape");
    EXPECT_EQ(shownPresets(), (std::set<std::string>{"Old Tape", "Tape Delay"}));
    const std::shared_ptr<ZQ_Presets::SearchItem> search = browser->getCurrentSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->userInput, "Tape");
    const size_t searches = history().getItems().size();

    // "Tape Delay" gets the feature Vocals; a click on it in the filter changes the same search.
    const PresetListItem* tapeDelay = nullptr;
    for (const PresetListItem& item : presets().getItems())
        if (item.record->name == "Tape Delay") tapeDelay = &item;
    ASSERT_NE(tapeDelay, nullptr);
    ASSERT_TRUE(presets().setCategoryTag(tapeDelay->record->presetID, tagID("Features", "Vocals"), 2));
    paint();
    clickOn(item(c.tagFilterView->getSectionHeader(0), "Vocals"));
    EXPECT_EQ(shownPresets(), (std::set<std::string>{"Tape Delay"}));
    EXPECT_EQ(browser->getCurrentSearch(), search);
    EXPECT_EQ(search->query.tagsIncluded, (std::vector<int64_t>{tagID("Features", "Vocals")}));
    EXPECT_EQ(history().getItems().size(), searches);

    clickOn(c.directoryButton);
    EXPECT_FALSE(browser->isSearchMode());
    EXPECT_TRUE(c.managerFrameStack->isActive());
    EXPECT_FALSE(c.tagFilterFrameStack->isActive());
    // Outside search mode the field names the tags too.
    EXPECT_EQ(fieldText(), "Tape #Vocals");
}

TEST_F(PresetBrowserTest, ASavedSearchChosenInTheTreeIsTakenOver)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    const int64_t tape = tagID("Echo", "Tape");
    const std::shared_ptr<ZQ_Presets::SearchItem> made = saveSearch("Delay", {tape}, "Tape delays");
    ASSERT_NO_FATAL_FAILURE(chooseInTree(made));
    EXPECT_TRUE(browser->isSearchFromFolder());
    EXPECT_EQ(fieldText(), "Delay #Echo:Tape");
    EXPECT_EQ(c.tagFilterView->getIncludedTags(), (std::vector<int64_t>{tape}));
    EXPECT_EQ(c.tagFilterView->getSelectedSubCategory(), std::optional<int64_t>(group("Echo").tagGroupID));

    // A change of the filter makes a search of the browser's own from the saved search's text.
    const size_t searches = history().getItems().size();
    browser->tagFilterChanged({}, {});
    EXPECT_FALSE(browser->isSearchFromFolder());
    EXPECT_NE(browser->getCurrentSearch(), made);
    EXPECT_EQ(browser->getCurrentSearch()->userInput, "Delay");
    EXPECT_EQ(history().getItems().size(), searches + 1);
}

TEST_F(PresetBrowserTest, ASearchBeingMadeIsNotEndedByTheHistoryDroppingTheOneBefore)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    // An empty search of the history, chosen in the tree, is taken over.
    const std::shared_ptr<ZQ_Presets::SearchItem> empty = history().addSearch("", {}, {}, std::nullopt);
    ASSERT_NO_FATAL_FAILURE(chooseInTree(empty));
    clickOn(c.searchButton);

    // A tag makes a search of the browser's own; storing it drops the empty one from the history, whose
    // news must not end the search on its way in.
    const int64_t vocals = tagID("Features", "Vocals");
    clickOn(item(c.tagFilterView->getSectionHeader(0), "Vocals"));
    const std::vector<std::shared_ptr<ZQ_Presets::SearchItem>>& items = history().getItems();
    EXPECT_EQ(std::find(items.begin(), items.end(), empty), items.end());
    ASSERT_NE(browser->getCurrentSearch(), nullptr);
    EXPECT_NE(browser->getCurrentSearch(), empty);
    EXPECT_EQ(browser->getCurrentSearch()->query.tagsIncluded, std::vector<int64_t>{vocals});
    EXPECT_NE(std::find(items.begin(), items.end(), browser->getCurrentSearch()), items.end());
    EXPECT_EQ(c.tagFilterView->getIncludedTags(), std::vector<int64_t>{vocals});
    EXPECT_EQ(presets().getCurrentFolder(), searchFolder(browser->getCurrentSearch()));
}

TEST_F(PresetBrowserTest, LeavingASavedSearchKeepsTheHistorysSearchOfTheSameID)
{
    // The two lists count their IDs each from 0.
    const std::shared_ptr<ZQ_Presets::SearchItem> typed = history().addSearch("Old", {}, {}, std::nullopt);
    const std::shared_ptr<ZQ_Presets::SearchItem> saved = saveSearch("Tape", {}, "Tapes");
    ASSERT_NE(typed, nullptr);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(typed->ID, saved->ID);
    ASSERT_NO_FATAL_FAILURE(chooseInTree(saved));
    ASSERT_FALSE(presets().getItems().empty());

    // The saved search ends here.
    browser->receiveMessage(nullptr, ZQ_Message_SearchResultsEnded, 0,
                            const_cast<char*>(presets().getModuleShortName().c_str()));
    paint();
    ASSERT_EQ(browser->getCurrentSearch(), nullptr);
    const std::vector<std::shared_ptr<ZQ_Presets::SearchItem>>& items = history().getItems();
    EXPECT_NE(std::find(items.begin(), items.end(), typed), items.end()) << "another list's search";
    EXPECT_NE(searchFolder(saved), nullptr);
}

TEST_F(PresetBrowserTest, ASavedSearchTakenOverEndsWhenItIsDeletedNotWithTheHistory)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    const int64_t vocals = tagID("Features", "Vocals");
    const std::shared_ptr<ZQ_Presets::SearchItem> saved = saveSearch("Tape", {vocals}, "Tapes");
    ASSERT_NO_FATAL_FAILURE(chooseInTree(saved));

    // A search stored meanwhile (by the browser of another instance, say) changes only the history.
    ASSERT_NE(history().addSearch("Old", {}, {}, std::nullopt), nullptr);
    paint();
    EXPECT_EQ(browser->getCurrentSearch(), saved);
    EXPECT_EQ(c.tagFilterView->getIncludedTags(), std::vector<int64_t>{vocals});
    EXPECT_NE(fieldText(), "");

    searchFolder(saved)->performAction("Delete", {});
    paint();
    EXPECT_EQ(browser->getCurrentSearch(), nullptr);
    EXPECT_TRUE(c.tagFilterView->getIncludedTags().empty());
    EXPECT_EQ(fieldText(), "");
}

TEST_F(PresetBrowserTest, ClearingTheHistoryInTheTreeEndsTheSearch)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    clickOn(c.searchButton);
    typeSearch("Tape");
    clickOn(item(c.tagFilterView->getSectionHeader(0), "Vocals"));
    ASSERT_NE(browser->getCurrentSearch(), nullptr);
    ASSERT_FALSE(c.tagFilterView->getIncludedTags().empty());

    PresetFolder* searches = presets().getRootFolder()->findFolderByName("Search History", false);
    ASSERT_NE(searches, nullptr);
    searches->performAction("Clear", {});
    paint();
    EXPECT_EQ(browser->getCurrentSearch(), nullptr);
    EXPECT_EQ(fieldText(), "");
    EXPECT_TRUE(c.tagFilterView->getIncludedTags().empty());
    EXPECT_TRUE(c.tagFilterView->getWholeGroups().empty());
}

TEST_F(PresetBrowserTest, TheDisplayPathMenuAndLabel)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    presets().setDisplayRootFolder(folder("Bank B"));
    paint();
    EXPECT_TRUE(c.displayRootStack->isActive());
    EXPECT_EQ(std::string(c.displayPathLabel->getText()), "/Local/Bank B");
    const std::map<std::string, uint32_t> entries = menuOf(c.displayPathLabel, 2);
    EXPECT_EQ(entries.size(), 3u);
    for (const char* entry : {"Bank B", "Local", "/"})
        EXPECT_EQ(entries.count(entry), 1u) << entry;

    // A click on the label shows the display root.
    ASSERT_FALSE(presets().getCurrentFolder() == folder("Bank B"));
    clickOn(c.displayPathLabel);
    EXPECT_EQ(presets().getCurrentFolder(), folder("Bank B"));

    choose(c.displayPathLabel, "Local", 2);
    EXPECT_EQ(presets().getDisplayRootFolder(), folder("Local"));
    EXPECT_TRUE(c.displayRootStack->isActive());
    choose(c.displayPathLabel, "/", 2);
    EXPECT_EQ(presets().getDisplayRootFolder(), presets().getRootFolder());
    EXPECT_FALSE(c.displayRootStack->isActive());
}

TEST_F(PresetBrowserTest, ASearchKeepsTheDisplayRootItWasMadeIn)
{
    presets().setDisplayRootFolder(folder("Bank B"));
    paint();
    clickOn(children().searchButton);
    typeSearch("Tape");
    EXPECT_EQ(shownPresets(), (std::set<std::string>{"Tape Delay"}));
    EXPECT_EQ(browser->getCurrentSearch()->query.searchPath, folder("Bank B")->getPath().getText());
    // The field shows what was typed, not the folder.
    EXPECT_EQ(fieldText(), "Tape");

    presets().setDisplayRootFolder(presets().getRootFolder());
    paint();
    presets().reloadCurrentFolder(true);
    EXPECT_EQ(shownPresets(), (std::set<std::string>{"Tape Delay"}));
}

TEST_F(PresetBrowserTest, TheViewMenuShowsTheInfoPaneAndItsTags)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    ASSERT_GE(tags().groups.size(), 2u);
    std::map<std::string, uint32_t> entries = menuOf(c.viewMenuButtonPS);
    ASSERT_EQ(entries.count("Show Tags In Preset Info"), 1u);
    EXPECT_EQ(entries.at("Show Preset Info") & ZQ_Menu::flagChecked, 0u);
    EXPECT_NE(entries.at("Show Tags In Preset Info") & ZQ_Menu::flagDisabled, 0u);

    choose(c.viewMenuButtonPS, "Show Preset Info");
    EXPECT_TRUE(presets().option(PresetBrowserOptions::ShowPresetInspector).get());
    EXPECT_EQ(weightOf(c.inspectorStack), 1);
    EXPECT_TRUE(c.inspectorStack->isActive());
    ASSERT_TRUE(c.viewMenuButtonPI->isVisible());

    entries = menuOf(c.viewMenuButtonPI);
    EXPECT_NE(entries.at("Show Preset Info") & ZQ_Menu::flagChecked, 0u);
    EXPECT_EQ(entries.at("Show Tags In Preset Info") & ZQ_Menu::flagDisabled, 0u);
    const bool tagsShown = presets().isTagInspectorShown();
    choose(c.viewMenuButtonPI, "Show Tags In Preset Info");
    EXPECT_NE(presets().isTagInspectorShown(), tagsShown);
    EXPECT_EQ(c.showTagInspectorButton->isOn(), !tagsShown);

    choose(c.viewMenuButtonPI, "Show Preset Info");
    EXPECT_EQ(weightOf(c.inspectorStack), 0);
    EXPECT_TRUE(c.viewMenuButtonPS->isVisible());
}

TEST_F(PresetBrowserTest, RestoreLoadsThePresetCurrentWhenTheBrowserOpened)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    EXPECT_STREQ(c.restoreLabel->getText(), "A03");
    presets().loadPresetFile(bankA(7));
    paint();
    ASSERT_FLOAT_EQ(editor.value("ZOF2", "Wet"), 7.0f);
    clickOn(c.restoreButton);
    EXPECT_EQ(presets().getCurrentPresetName(), std::string("A03"));
    EXPECT_FLOAT_EQ(editor.value("ZOF2", "Wet"), 3.0f);

    // Hidden, the browser forgets it; shown again it remembers the preset then current.
    auto* main = dynamic_cast<ZQ_View_Pane*>(editor.findControl("Main"));
    main->selectLayer(0);
    EXPECT_EQ(presets().getRememberedPreset(), nullptr);
    presets().loadPresetFile(bankA(9));
    main->selectLayer(3);
    paint();
    EXPECT_STREQ(c.restoreLabel->getText(), "A09");
}

TEST_F(PresetBrowserTest, TheIndicatorAndTheFieldFollowTheDatabase)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    ZQ_Presets::Database* database = presets().getDatabase().get();
    EXPECT_EQ(c.databaseIndicator->caption, "ready");
    EXPECT_FLOAT_EQ(browser->getProgress(), 1.0f) << "a finished scan counts as whole";
    const struct
    {
        int32_t state;
        const char* caption;
        int32_t look;
        bool enabled;
    } cases[] = {
        {ZQ_Presets::kStateRescanning, "scan", 1, false},   {ZQ_Presets::kStateParsing, "scan", 1, false},
        {ZQ_Presets::kStateOtherProcess, "wait", 1, false}, {ZQ_Presets::kStateWriting, "refresh", 1, false},
        {ZQ_Presets::kStateReady, "ready", 0, true},
    };
    for (const auto& step : cases)
    {
        SCOPED_TRACE(step.state);
        presets().databaseStateChanged(database, step.state, 1);
        EXPECT_EQ(c.databaseIndicator->caption, step.caption);
        EXPECT_EQ(c.databaseIndicator->currentState, step.look);
        EXPECT_EQ(c.searchTextInput->isEnabled(), step.enabled);
    }
}

TEST_F(PresetBrowserTest, TheIndicatorsBarFollowsARealScan)
{
    ZQ_StateButton::Control* indicator = children().databaseIndicator;
    ZQ_Presets::Database::Impl& impl = presets().getDatabase()->getImpl();
    // A slow scan that adds new presets waits, parsed, with their share of all the files done.
    const int added = 30;
    for (int number = 1; number <= added; ++number)
        writePreset(local / "Bank C" / ("C" + std::to_string(number) + ".qmp"), 60, "Bank C");
    int total = 0;
    for (const Path& root : {local, user})
        for (const auto& entry : boost::filesystem::recursive_directory_iterator(root))
            total += entry.path().extension() == ".qmp" ? 1 : 0;
    const float share = float(added) / float(total);
    ASSERT_TRUE(impl.startRescan(false, true, ZQ_Presets::incrementalScan));
    for (int wait = 0; wait < 3000 && impl.getScanProgress() != share; ++wait)
        usleep(10000);
    ASSERT_EQ(impl.getScanProgress(), share);
    paint();
    EXPECT_EQ(indicator->caption, "scan");
    EXPECT_EQ(indicator->currentState, 1);
    EXPECT_FALSE(children().searchTextInput->isEnabled());
    EXPECT_FLOAT_EQ(browser->getProgress(), share);

    // The bar fills that share of the width, the background the rest.
    using Look = ZQ_StateButton::StateButtonState;
    const ZQ_Rect r = indicator->getBounds();
    const uint32_t bar = opaque(*indicator->states[1].colour(Look::colourProgress));
    const uint32_t background = opaque(*indicator->states[1].colour(Look::colourBackground));
    ASSERT_NE(bar, background);
    const auto pixel = [&](float x)
    { return ViewsTest::pixelAt(editor, int32_t(r.x + x), int32_t(r.y + 2)); };
    const float filled = std::floor(share * r.w);
    for (const float x : {2.0f, filled - 1.0f})
        EXPECT_TRUE(ViewsTest::near(pixel(x), bar)) << "x " << x;
    for (const float x : {filled, r.w - 3.0f})
        EXPECT_TRUE(ViewsTest::near(pixel(x), background)) << "x " << x;

    impl.abortScan();
    waitForDatabase();
    paint();
    EXPECT_EQ(indicator->caption, "ready");
    EXPECT_EQ(indicator->currentState, 0);
    EXPECT_FLOAT_EQ(browser->getProgress(), 1.0f);
    EXPECT_TRUE(children().searchTextInput->isEnabled());
}

TEST_F(PresetBrowserTest, ATaggerInSubCategoryModeTurnsTheSaveOverridesOn)
{
    ZQ_ViewControl* root = editor.getViewMan().getRootControl();
    root->broadcast(0, ZQ_Message_TaggerShown, 1, nullptr);
    EXPECT_TRUE(presets().suppressGenerationalSave);
    EXPECT_TRUE(presets().suppressUserFolderSave);
    root->broadcast(0, ZQ_Message_TaggerShown, 0, nullptr);
    EXPECT_FALSE(presets().suppressGenerationalSave);
    EXPECT_FALSE(presets().suppressUserFolderSave);
}

TEST_F(PresetBrowserTest, AChildThatGoesAwayIsLookedUpAgain)
{
    ZQ_ViewControl* label = children().restoreLabel;
    label->unlink();
    delete label;
    EXPECT_EQ(children().restoreLabel, nullptr);
    paint();
    EXPECT_NE(children().restoreButton, nullptr) << "the others are found again";
    browser->receiveMessage(nullptr, ZQ_Message_PresetChanged, 0, nullptr);
}

TEST_F(FewChildrenBrowserTest, AnySubsetOfChildrenWorks)
{
    paint();
    EXPECT_NE(few->getChildren().selectorStack, nullptr);
    EXPECT_EQ(few->getChildren().searchButton, nullptr) << "a label where a button belongs counts as missing";
    EXPECT_NE(few->getChildren().tagFilterView, nullptr) << "the tag filter is found by its name's beginning";
    for (int32_t message :
         {ZQ_Message_PresetShowSearch, ZQ_Message_PresetShowDirectory, ZQ_Message_PresetRestore})
        few->receiveMessage(nullptr, message, 0, const_cast<char*>("Presets"));
    few->tagFilterChanged({tagID("Features", "Vocals")}, {});
    paint();
    EXPECT_NE(few->getCurrentSearch(), nullptr);
    EXPECT_EQ(few->getChildren().selectorStack->getBounds().w, 300.0f)
        << "the selector's two columns fill it";
}

TEST_P(PresetBrowserPictureTest, DirectoryAndSearchModes)
{
    const ZQ_View_PresetBrowser::Children& c = children();
    editor.getViewMan().setGUIScale(float(GetParam()));
    paint();
    paint();
    clickFolder(folder("Bank B"));
    ASSERT_EQ(presets().getCurrentFolder(), folder("Bank B"));
    EXPECT_TRUE(editor.matchesPicture("preset-browser-directory-x" + std::to_string(GetParam()), 1));
    clickOn(c.searchButton);
    typeSearch("Tape");
    paint();
    EXPECT_TRUE(editor.matchesPicture("preset-browser-search-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, PresetBrowserPictureTest, testing::Values(1, 2));

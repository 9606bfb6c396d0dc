// The tag filter over the library's tags: pairs, sub-categories chosen whole or by their tags, Alt
// clicks, the flat layout of a model without display groups, favourite icons, the item font size, the
// lists its delegate is told and the sub-category another view selects.
#include "TagViewsFixture.h"

#include "foundation/ZQ_Messages.h"
#include "gui/presets/ZQ_TagFilterDelegate.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>

namespace
{
using Tags = std::vector<int64_t>;

std::string filterScript(const std::string& properties = {})
{
    return "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' layerMask='ffffffff'\n"
           "CONTROL type='TagFilter' name='Filter' bounds='10.00 10.00 400.00 380.00' parent='Main' "
           "layerMask='ffffffff'\n" +
           properties;
}

struct Recorder : ZQ_TagFilterDelegate
{
    void tagFilterChanged(const Tags& included, const Tags& groups) override
    {
        EXPECT_TRUE(std::is_sorted(included.begin(), included.end()));
        EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
        calls.push_back({included, groups});
    }
    std::vector<std::pair<Tags, Tags>> calls;
};

class TagFilterTest : public TagViewsFixture
{
  protected:
    void open(const std::string& properties = {})
    {
        openEditor(filterScript(properties));
        filter = dynamic_cast<ZQ_View_TagFilter*>(editor.findControl("Filter"));
        ASSERT_NE(filter, nullptr);
        filter->setDelegate(&recorder);
        paint();
        paint();
        ASSERT_NE(filter->getMainStack(), nullptr);
    }
    int64_t groupID(const char* name) { return group(name).tagGroupID; }
    ZQ_StateButton::Control* subCategory(const char* name) { return item(filter->getCategoriesFlow(), name); }
    // The last lists the delegate was told.
    std::pair<Tags, Tags> told() const
    {
        return recorder.calls.empty() ? std::pair<Tags, Tags>{} : recorder.calls.back();
    }
    bool subCategoriesShown() const { return filter->getSubCategoriesFlow()->isVisible(); }

    Recorder recorder;
    ZQ_View_TagFilter* filter = nullptr;
};
} // namespace

TEST_F(TagFilterTest, IncludingOneTagOfAPairTakesOutItsPartner)
{
    open();
    ZQ_View_Header* character = filter->getSectionHeader(1);
    ZQ_StateButton::Control* dark = item(character, "Dark");
    ZQ_StateButton::Control* bright = item(character, "Bright");
    ASSERT_TRUE(dark && bright);
    const int64_t darkID = tagID("Character", "Dark"), brightID = tagID("Character", "Bright");
    ASSERT_EQ(darkID + 1, brightID);
    const int64_t vocals = tagID("Features", "Vocals");

    clickOn(item(filter->getSectionHeader(0), "Vocals"));
    clickOn(dark);
    EXPECT_EQ(told().first, (Tags{vocals, darkID}));
    EXPECT_EQ(dark->currentState, 1);
    clickOn(bright);
    EXPECT_EQ(told().first, (Tags{vocals, brightID}));
    EXPECT_EQ(dark->currentState, 0);
    EXPECT_EQ(bright->currentState, 1);
    // And back: the partner below.
    clickOn(dark);
    EXPECT_EQ(filter->getIncludedTags(), (Tags{vocals, darkID}));
    EXPECT_EQ(bright->currentState, 0);
    // A click on an included tag only takes it out.
    clickOn(dark);
    EXPECT_EQ(told().first, (Tags{vocals}));
    EXPECT_EQ(dark->currentState, 0);
    EXPECT_EQ(recorder.calls.size(), 5u);
}

TEST_F(TagFilterTest, ASubCategoryFiltersAsAWholeUntilOneOfItsTagsIsChosen)
{
    open();
    const int64_t echo = groupID("Echo");
    const int64_t tape = tagID("Echo", "Tape");
    EXPECT_FALSE(subCategoriesShown());

    clickOn(subCategory("Echo"));
    EXPECT_EQ(filter->getSelectedSubCategory(), echo);
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{}, {echo}}));
    ASSERT_TRUE(subCategoriesShown());
    // Selected and whole: state 1 + 4 - 2.
    EXPECT_EQ(subCategory("Echo")->currentState, 3);

    // Its tag replaces the whole-group entry and shows among the chosen tags with a remove button.
    clickOn(item(filter->getSubCategoriesFlow(), "Tape"));
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{tape}, {}}));
    EXPECT_EQ(item(filter->getSubCategoriesFlow(), "Tape")->currentState, 1);
    ASSERT_TRUE(filter->getChosenTagsFlow()->isVisible());
    ZQ_StateButton::Control* chosen = item(filter->getChosenTagsFlow(), "Echo:Tape");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->currentState, 1);
    // Selected and holding a tag: 2 + 4 - 2.
    EXPECT_EQ(subCategory("Echo")->currentState, 4);

    // Removed by its remove button, the entry comes back while the sub-category stays selected.
    clickOn(item(filter->getChosenTagsFlow(), "X"));
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{}, {echo}}));
    EXPECT_EQ(filter->getSelectedSubCategory(), echo);
    EXPECT_EQ(item(filter->getChosenTagsFlow(), "Echo:Tape"), nullptr);

    // The same through the tag's own button.
    clickOn(item(filter->getSubCategoriesFlow(), "Tape"));
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{tape}, {}}));
    clickOn(item(filter->getSubCategoriesFlow(), "Tape"));
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{}, {echo}}));
    EXPECT_EQ(item(filter->getSubCategoriesFlow(), "Tape")->currentState, 0);
}

TEST_F(TagFilterTest, AltKeepsTheWholeGroupsAndAPlainClickClearsThem)
{
    open();
    clickOn(subCategory("Echo"));
    clickOn(subCategory("Rhythmic"), modifierAlt);
    EXPECT_EQ(told().second, (Tags{groupID("Echo"), groupID("Rhythmic")}));
    EXPECT_EQ(filter->getSelectedSubCategory(), groupID("Rhythmic"));
    // Whole but no longer selected.
    EXPECT_EQ(subCategory("Echo")->currentState, 1);
    clickOn(subCategory("Ambient"));
    EXPECT_EQ(told().second, (Tags{groupID("Ambient")}));
    EXPECT_EQ(subCategory("Echo")->currentState, 0);
}

TEST_F(TagFilterTest, ClickingTheSelectedSubCategoryDeselectsIt)
{
    open();
    clickOn(subCategory("Echo"));
    ASSERT_TRUE(subCategoriesShown());
    ASSERT_NE(item(filter->getSubCategoriesFlow(), "Analog"), nullptr);
    clickOn(subCategory("Echo"));
    EXPECT_FALSE(filter->getSelectedSubCategory().has_value());
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{}, {}}));
    EXPECT_FALSE(subCategoriesShown());
    EXPECT_EQ(subCategory("Echo")->currentState, 0);
    EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(TagFilterTest, WithoutDisplayGroupsOneFlowShowsTheCategoryTagsByTheirOtherNames)
{
    useTags(ownTags);
    open();
    EXPECT_EQ(filter->getSubCategoriesFlow(), nullptr);
    EXPECT_EQ(filter->getChosenTagsFlow(), nullptr);
    ASSERT_NE(filter->getCategoriesFlow(), nullptr);
    std::vector<std::string> captions;
    for (ZQ_ViewControl* child = filter->getCategoriesFlow()->getFirstChildControl(); child;
         child = child->getNextControl())
        captions.push_back(dynamic_cast<ZQ_StateButton::Control&>(*child).caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Cassette", "Digital", "Large Hall", "Room"}));

    ZQ_StateButton::Control* hall = item(filter->getCategoriesFlow(), "Large Hall");
    clickOn(hall);
    EXPECT_EQ(told(), (std::pair<Tags, Tags>{{tagID("Space", "Hall")}, {}}));
    EXPECT_EQ(hall->currentState, 1);
    EXPECT_EQ(hall->states.size(), 5u);
}

TEST_F(TagFilterTest, FavouriteMarksShowTheirIconsInBothStates)
{
    useTags(ownTags);
    for (const char* icon : {"Presets/FavIcon-1.png", "Presets/FavIcon-2.png", "Presets/FavIcon-3.png"})
        editor.writeImage(icon, 14, 14, 0xFFE0B040u);
    open();
    ZQ_View_Header* favourites = filter->getSectionHeader(2);
    ASSERT_NE(favourites, nullptr);
    int count = 0;
    for (ZQ_ViewControl* child = favourites->getFirstChildControl()->getFirstChildControl(); child;
         child = child->getNextControl(), ++count)
    {
        auto& mark = dynamic_cast<ZQ_StateButton::Control&>(*child);
        SCOPED_TRACE(mark.caption);
        EXPECT_EQ(mark.iconMode, 1);
        ASSERT_EQ(mark.states.size(), 2u);
        EXPECT_NE(mark.states[0].graphic(), nullptr);
        EXPECT_EQ(mark.states[0].graphic(), mark.states[1].graphic());
    }
    // Junk (0) has no button.
    EXPECT_EQ(count, int(group("Favourites").tags.size()) - 1);
    EXPECT_GT(count, 1);
    // Tags that are no marks have no icon.
    EXPECT_EQ(item(filter->getSectionHeader(0), "Vocals")->iconMode, 0);
}

TEST_F(TagFilterTest, ItemsTakeTheTagFontSizeOfTheScriptElseNine)
{
    open("CONTROL type='TagFilter' name='Sized' bounds='420.00 10.00 170.00 380.00' parent='Main' "
         "layerMask='ffffffff'\n"
         "PROPERTY control='Sized' name='tag font size' id='0' value='12'\n");
    auto* sized = dynamic_cast<ZQ_View_TagFilter*>(editor.findControl("Sized"));
    ASSERT_NE(sized, nullptr);
    const std::pair<ZQ_View_TagFilter*, float> cases[] = {{filter, 9.0f}, {sized, 12.0f}};
    for (const auto& [view, size] : cases)
    {
        SCOPED_TRACE(view->getName());
        ASSERT_NE(view->getMainStack(), nullptr);
        EXPECT_EQ(item(view->getSectionHeader(0), "Vocals")->getFontSize(), size);
        EXPECT_EQ(item(view->getCategoriesFlow(), "Echo")->getFontSize(), size);
    }
}

TEST_F(TagFilterTest, AnotherViewSelectsASubCategoryWithoutTellingTheDelegate)
{
    open();
    const int64_t ambient = groupID("Ambient");
    editor.getViewMan().getRootControl()->broadcast(0, ZQ_Message_SelectSubCategory, int32_t(ambient), nullptr);
    paint();
    EXPECT_EQ(filter->getSelectedSubCategory(), ambient);
    EXPECT_TRUE(subCategoriesShown());
    EXPECT_NE(item(filter->getSubCategoriesFlow(), "Shimmer"), nullptr);
    EXPECT_TRUE(filter->getIncludedTags().empty());
    EXPECT_TRUE(filter->getWholeGroups().empty());
    EXPECT_TRUE(recorder.calls.empty());
    // Selected only: state 4 - 2.
    EXPECT_EQ(subCategory("Ambient")->currentState, 2);
}

TEST_F(TagFilterTest, RestoredListsShowAsSelectedWithTagsWhenASubCategoryIsAllAtOnce)
{
    open();
    const int64_t echo = groupID("Echo");
    editor.getViewMan().getRootControl()->broadcast(0, ZQ_Message_SelectSubCategory, int32_t(echo), nullptr);
    filter->setLists({tagID("Echo", "Tape")}, {echo});
    filter->applySelection();
    paint();
    EXPECT_EQ(subCategory("Echo")->currentState, 4);
    EXPECT_EQ(item(filter->getSubCategoriesFlow(), "Tape")->currentState, 1);
}

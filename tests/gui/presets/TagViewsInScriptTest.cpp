// The tag views of the preset views' script, on the second layer of 'Main': the taggers tag the current
// preset (its file's meta block and the core meta texts), and what the taggers and the filter show at
// GUI scale 1 and 2.
#include "TagViewsFixture.h"

#include "gui/core/ZQ_View_Pane.h"
#include "gui/presets/ZQ_View_PresetTagger.h"
#include "gui/presets/ZQ_View_TagFilter.h"

#include <fstream>

namespace
{
class TagViewsInScriptTest : public TagViewsFixture
{
  protected:
    void SetUp() override
    {
        TagViewsFixture::SetUp();
        openEditor();
        auto* main = dynamic_cast<ZQ_View_Pane*>(editor.findControl("Main"));
        ASSERT_NE(main, nullptr);
        main->selectLayer(1);
        categories = dynamic_cast<ZQ_View_PresetTagger*>(editor.findControl("CategoryTagger"));
        features = dynamic_cast<ZQ_View_PresetTagger*>(editor.findControl("FeatureTagger"));
        filter = dynamic_cast<ZQ_View_TagFilter*>(editor.findControl("Tags"));
        ASSERT_TRUE(categories && features && filter);
        ASSERT_TRUE(categories->isVisible() && filter->isVisible());
        showFolder("Bank A");
        presets().loadPresetFile(bankA(3));
        paint();
        paint();
    }
    void clickCell(ZQ_View_PresetTagger* view, int32_t column, int32_t index)
    {
        const ZQ_Rect r = view->cellRect(column, index);
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
        paint();
    }
    std::string metaText(const char* key) { return static_cast<const char*>(editor.data("PCore", key)); }
    // The taggers set Vocals and Echo:Tape; the filter shows Echo with its tags, and Vocals included.
    void tagAndFilter()
    {
        clickCell(features, 0, 0);
        clickCell(categories, 0, 0);
        clickCell(categories, 0, 0);
        clickCell(categories, 1, 2);
        clickOn(item(filter->getCategoriesFlow(), "Echo"));
        clickOn(item(filter->getSectionHeader(0), "Vocals"));
    }

    ZQ_View_PresetTagger* categories = nullptr;
    ZQ_View_PresetTagger* features = nullptr;
    ZQ_View_TagFilter* filter = nullptr;
};

class TagViewsPictureTest : public TagViewsInScriptTest, public testing::WithParamInterface<int>
{
};
} // namespace

TEST_F(TagViewsInScriptTest, TheTaggersTagTheCurrentPreset)
{
    ASSERT_EQ(presets().getCurrentPresetName(), std::string("A03"));
    clickCell(features, 0, 0);
    EXPECT_EQ(metaText("MetaF"), "Vocals");
    const std::string file = readFile(bankA(3));
    EXPECT_NE(file.find("Features:\n'Vocals'"), std::string::npos) << file.substr(0, 200);
    // The rest of the file is the preset as it was.
    EXPECT_NE(file.find("\n#cm=ZOF2\n"), std::string::npos);
    // Selected by the first click, its own tag by the second, a specific tag in its place by the third.
    clickCell(categories, 0, 0);
    clickCell(categories, 0, 0);
    EXPECT_EQ(metaText("MetaCat"), "Echo");
    clickCell(categories, 1, 2);
    EXPECT_EQ(metaText("MetaCat"), "Echo:Tape");
    EXPECT_EQ(categories->getPresetTags(), (std::vector<int64_t>{tagID("Echo", "Tape")}));
}

TEST_P(TagViewsPictureTest, TheTaggersAndTheFilter)
{
    tagAndFilter();
    editor.getViewMan().setGUIScale(float(GetParam()));
    paint();
    paint();
    EXPECT_TRUE(editor.matchesPicture("tag-views-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, TagViewsPictureTest, testing::Values(1, 2));

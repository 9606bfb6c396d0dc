// Texts where the musician meets them, against the committed pictures tests/data/gui/zof2-<case>-x1.png
// and -x2.png: the save dialog over a preset with a long description and usage, the browser with a search
// typed and after a tag search, and the header with a long preset name.
#include "ProductEditor.h"
#include "ProductLibrary.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_View_PresetBrowser.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class TextFitPicturesTest : public testing::TestWithParam<float>
{
  protected:
    void SetUp() override
    {
        if (!ProductEditor::hasImages()) GTEST_SKIP() << "the art tool's images are not in the data folder";
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, GetParam());
        library.waitForDatabase();
    }
    // The picture of the editor as it is now, the pointer off its controls.
    testing::AssertionResult matches(const std::string& name)
    {
        editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
        editor.tick(12);
        return editor.matchesPicture("zof2-" + name + (GetParam() == 1.0f ? "-x1" : "-x2"), 1);
    }
    void clickOn(const ZQ_ViewControl* control)
    {
        ASSERT_NE(control, nullptr);
        const ZQ_Rect b = control->getBounds();
        editor.advanceClock(1000);
        editor.click(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
        editor.tick(2);
    }
    const ZQ_View_PresetBrowser::Children& browser()
    {
        return dynamic_cast<ZQ_View_PresetBrowser&>(*editor.findControl("PresetBrowser")).getChildren();
    }

    EditorFixture editor;
    ProductLibrary library{editor};
};
} // namespace

TEST_P(TextFitPicturesTest, TheSaveDialogWrapsALongDescription)
{
    editor.setText("PCore", "MetaD",
                   "A warm tape echo whose repeats darken and drift, with a slow wobble on the feedback and a "
                   "soft clip that keeps long tails from building up.");
    editor.setText("PCore", "MetaH", "Play sparse notes; the mod wheel opens the filter of the repeats.");
    clickOn(editor.findControl("Save"));
    EXPECT_TRUE(matches("saver-long-texts"));
}

TEST_P(TextFitPicturesTest, TheBrowserWithASearchTypedAndAfterATagSearch)
{
    clickOn(editor.findControl("Info"));
    clickOn(browser().searchButton);
    clickOn(browser().searchTextInput);
    editor.type("Echo gjpqy");
    EXPECT_TRUE(matches("browser-typed"));
    for (int i = 0; i < 10; ++i)
        editor.key(ProductEditor::backspaceKey);
    editor.type("#Tape");
    editor.key(ProductEditor::enterKey);
    EXPECT_TRUE(matches("browser-tag-search"));
}

TEST_P(TextFitPicturesTest, TheHeaderShowsALongPresetNameInItsMiddle)
{
    clickOn(editor.findControl("Save"));
    editor.type("A Rather Long Preset Name For Tails");
    editor.key(ProductEditor::enterKey);
    EXPECT_TRUE(matches("long-name"));
}

INSTANTIATE_TEST_SUITE_P(Scales, TextFitPicturesTest, testing::Values(1.0f, 2.0f));

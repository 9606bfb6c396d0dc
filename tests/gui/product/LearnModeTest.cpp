// Learn mode in the product: the Learn button's pane over the pages, what a right click offers there,
// what the editor shows once learn ends, and the learn settings on the MIDI page.
#include "ProductEditor.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t learnSettingsPage = 3;

class LearnModeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ProductEditor::open(editor);
        editor.getAudioMan().clearMidiAssigns();
        ProductEditor::startUp(editor, 1.0f);
    }
    void TearDown() override { editor.getAudioMan().clearMidiAssigns(); }
    ZQ_Point centreOf(const char* name)
    {
        ZQ_ViewControl* control = editor.findControl(name);
        EXPECT_NE(control, nullptr) << name;
        const ZQ_Rect b = control ? control->getBounds() : ZQ_Rect{};
        return {b.x + b.w / 2.0f, b.y + b.h / 2.0f};
    }
    void clickOn(const char* name, int32_t modifiers = 0)
    {
        const ZQ_Point at = centreOf(name);
        editor.advanceClock(1000);
        editor.click(at.x, at.y, modifiers);
        editor.tick(12);
    }
    bool learning() { return editor.findControl("MidiLearnPane")->isVisible(); }
    std::vector<uint32_t> shownPixels() { return editor.getWindows().getPixels(editor.getWindowHandle()); }

    EditorFixture editor;
};
} // namespace

TEST_F(LearnModeTest, ARightClickOnAKnobOffersItsLearnEntries)
{
    clickOn("LearnButton");
    ASSERT_TRUE(learning());
    // Line 1's Ratio knob, under the pane.
    const ZQ_Point ratio = centreOf("L1Rto");
    const auto shown = ViewsTest::shownMenu(editor, [&] { editor.click(ratio.x, ratio.y, modifierSecondary); });
    EXPECT_EQ(ViewsTest::texts(shown), (std::vector<std::string>{"MidiLearn", "MidiUnLearn"}));

    const int32_t parameter = editor.getBridge().find("ZOFc1", "Rto")->ParamID;
    EXPECT_FALSE(editor.getViewMan().isMidiLearnSelected(parameter)) << "the right click alone learns nothing";
    editor.chooseInNextMenu({"MidiLearn"});
    clickOn("L1Rto", modifierSecondary);
    EXPECT_TRUE(editor.getViewMan().isMidiLearnSelected(parameter));
}

// A full repaint while learning (a new size does one) draws the marks on the top strip's controls too;
// once learn ends the window shows what a fresh paint shows.
TEST_F(LearnModeTest, NoLearnMarkStaysAfterLearnEnds)
{
    clickOn("LearnButton");
    editor.getViewMan().repaintAll();
    editor.tick(2);
    clickOn("LearnButton");
    ASSERT_FALSE(learning());
    const std::vector<uint32_t> shown = shownPixels();
    editor.getViewMan().repaintAll();
    editor.tick(2);
    const std::vector<uint32_t> fresh = shownPixels();
    ASSERT_EQ(shown.size(), fresh.size());
    size_t stale = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        stale += shown[i] != fresh[i];
    EXPECT_EQ(stale, 0u);
}

TEST_F(LearnModeTest, ATagPaneClosedDuringLearnStaysClosedWhenLearnEnds)
{
    ZQ_ViewControl* tags = editor.findControl("TagPane");
    ASSERT_NE(tags, nullptr);
    ZQ_View_Button::showClientPane(&editor.getViewMan(), *tags, true);
    clickOn("LearnButton");
    EXPECT_FALSE(tags->isVisible()) << "learn closes the overlays";
    // Opened and closed again while learning, as the save button's menu and the pane's button do.
    ZQ_View_Button::showClientPane(&editor.getViewMan(), *tags, true);
    ZQ_View_Button::showClientPane(&editor.getViewMan(), *tags, false);
    clickOn("LearnButton");
    EXPECT_FALSE(learning());
    EXPECT_FALSE(tags->isVisible());
}

TEST_F(LearnModeTest, TheLearnTypeShowsItsName)
{
    ProductEditor::showPage(editor, learnSettingsPage);
    ZQ_ViewControl* type = editor.findControl("LearnMidiT");
    ASSERT_NE(type, nullptr);
    const auto drawn = ProductEditor::drawnTexts(*type);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().first, "Continuous7bit");
}

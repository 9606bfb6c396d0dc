// The MIDI & Matrix page: the learn button and pane over the pages, and the MIDI assign table over the
// audio side's map.
#include "ProductEditor.h"
#include "ProductLibrary.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"
#include "params/MidiAssignMap.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t midiPage = 3;

class ProductMidiTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ProductEditor::open(editor);
        editor.getAudioMan().clearMidiAssigns();
        ProductEditor::startUp(editor, 1.0f);
        ProductEditor::showPage(editor, midiPage);
    }
    void clickOn(const char* name)
    {
        ZQ_ViewControl* control = editor.findControl(name);
        ASSERT_NE(control, nullptr) << name;
        const ZQ_Rect b = control->getBounds();
        editor.advanceClock(1000);
        editor.click(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
        editor.tick();
    }
    int32_t parameter(const char* module, const char* key) { return editor.getBridge().find(module, key)->ParamID; }

    EditorFixture editor;
    // The audio side's MIDI assign file lies in the test's own home.
    ProductLibrary library{editor};
};
} // namespace

TEST_F(ProductMidiTest, ALearnedKnobGetsTheNextControllerAndTheTableListsTheAssignment)
{
    auto* table = dynamic_cast<ZQ_View_MidiAssignMenu*>(editor.findControl("MidiAssignMenu"));
    ZQ_ViewControl* pane = editor.findControl("MidiLearnPane");
    ASSERT_TRUE(table && pane);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(table->getNumRows(), 0);

    clickOn("LearnButton");
    ASSERT_TRUE(pane->isVisible());
    clickOn("MidiPorta");
    EXPECT_TRUE(editor.getViewMan().isMidiLearnSelected(parameter("Midi", "Porta")));
    editor.getAudioMan().handleMidiController(0, 21, 64, 0);
    editor.getAudioMan().idleTick();
    editor.tick();
    EXPECT_FALSE(editor.getViewMan().isMidiLearnSelected(parameter("Midi", "Porta"))) << "learned";
    ASSERT_EQ(table->getNumRows(), 1);
    const MidiAssignMap& map = editor.getViewMan().getMidiAssignMap();
    EXPECT_EQ(map.items[0].parameter, parameter("Midi", "Porta"));
    EXPECT_EQ(map.items[0].controller, 21);

    // The tabs stay in reach; the button hides the pane again.
    ProductEditor::showPage(editor, 0);
    EXPECT_TRUE(pane->isVisible());
    clickOn("LearnButton");
    EXPECT_FALSE(pane->isVisible());
    editor.getAudioMan().clearMidiAssigns();
}

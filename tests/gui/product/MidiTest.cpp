// The MIDI & Matrix page: the learn button and pane over the pages, and the MIDI assign table over the
// audio side's map.
#include "ProductEditor.h"
#include "ProductLibrary.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/modulation/AbstractTableColumn.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"
#include "params/MidiAssignMap.h"
#include "support/MenuInput.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The add row's parameter menu, as tall as the product's parameters make it: every level inside the
// screen's work area, a level taller than that cut to it and scrolling to its last entry; the entries are
// the modules' and the parameters' names.
TEST_F(ProductMidiTest, TheParameterMenuStaysInsideTheWorkAreaScrollsAndNamesTheParameters)
{
    auto* table = dynamic_cast<ZQ_View_MidiAssignMenu*>(editor.findControl("MidiAssignMenu"));
    ASSERT_NE(table, nullptr);
    const auto inside = [](const ZQ_Rect& r, const ZQ_ScreenArea& area)
    {
        return r.x >= float(area.x) && r.y >= float(area.y) && r.x + r.w <= float(area.x + area.width) &&
               r.y + r.h <= float(area.y + area.height);
    };
    const ZQ_ScreenArea areas[] = {{0, 0, 1920, 1200}, {0, 0, 1366, 768}, {0, 27, 1366, 741}};
    for (const ZQ_ScreenArea& area : areas)
    {
        editor.getWindows().workArea = area;
        table->showAddRow(true);
        const AbstractTableColumn* column = table->getColumns()[0];
        const ZQ_Rect b = table->getBounds();
        const float x = b.x + column->getPosX() + column->getWidth() / 2.0f;
        const float y = b.y + table->getHeaderOffsetY() + table->getRowHeight() / 2.0f;
        int32_t originX = 0, originY = 0;
        editor.getWindow().getNativeWindow()->getScreenOrigin(originX, originY);
        editor.getWindows().setPointerPosition(originX + int32_t(x), originY + int32_t(y));
        editor.click(x, y);
        const ZQ_AGG_PopupMenu* menu = editor.shownMenu();
        ASSERT_NE(menu, nullptr) << area.height;
        EXPECT_TRUE(inside(menu->getLevelBounds(0), area)) << area.height;
        const std::vector<std::string> modules = menu->getLevelTexts(0);
        EXPECT_NE(std::find(modules.begin(), modules.end(), "ZOF2"), modules.end());
        EXPECT_NE(std::find(modules.begin(), modules.end(), "DelayLine1"), modules.end());

        // 77 parameters of the effect: taller than either screen.
        MenuInput::atEntry(editor.getWindows(), *menu, ZQ_WindowEvent::MouseMove, "ZOF2");
        ASSERT_EQ(menu->getLevelCount(), 2);
        const ZQ_Rect effect = menu->getLevelBounds(1);
        EXPECT_TRUE(inside(effect, area)) << area.height;
        EXPECT_EQ(effect.h, float(area.height));
        EXPECT_TRUE(menu->isScrolling(1));
        const std::vector<std::string> names = menu->getLevelTexts(1);
        for (const char* key : {"DCD1", "HiD2", "DyPS1"})
        {
            const ZQ_ParameterInfo* info = editor.getBridge().find("ZOF2", key);
            ASSERT_NE(info, nullptr) << key;
            EXPECT_NE(std::find(names.begin(), names.end(), info->name), names.end()) << info->name;
            EXPECT_EQ(std::find(names.begin(), names.end(), key), names.end()) << key;
        }
        // The wheel brings the last parameter into sight.
        const std::string last = names.back();
        ZQ_WindowEvent wheel;
        wheel.type = ZQ_WindowEvent::MouseWheel;
        wheel.x = int32_t(effect.w / 2.0f);
        wheel.y = int32_t(effect.h / 2.0f);
        wheel.wheelDelta = -120;
        for (size_t notch = 0; notch < names.size() / 3 + 1; ++notch)
            editor.getWindows().inject(menu->getLevelWindow(1)->getHandle(), wheel);
        EXPECT_EQ(menu->getVisibleTexts(1).back(), last);
        ASSERT_TRUE(menu->findEntry(last));
        EXPECT_TRUE(inside(*menu->findEntry(last), area));

        // A delay line's 29 parameters fit: opened beside its entry, inside the work area.
        MenuInput::atEntry(editor.getWindows(), *menu, ZQ_WindowEvent::MouseMove, "DelayLine1");
        EXPECT_TRUE(inside(menu->getLevelBounds(1), area)) << area.height;
        EXPECT_FALSE(menu->isScrolling(1));
        editor.closeMenu();
        table->showAddRow(false);
    }
}

// Every control of the main script that edits a parameter, used as its kind is used: the page shown
// through the tabs, a 20 px drag on knobs and sliders, a click on buttons, a menu choice on displays and
// rotary switches (a wheel step where their range is too long for a menu). The engine's value must move,
// and one undo must bring it back.
#include "ProductEditor.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/MenuInput.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>

namespace
{
enum class Use
{
    drag,
    slide,
    click,
    menu,
    none,
};

Use useOf(const ZQ_ViewControl& control)
{
    const std::string type = control.getControlType();
    if (type == "Knob") return Use::drag;
    if (type == "Slider") return Use::slide;
    if (type == "Button On-Off") return Use::click;
    if (type == "Display" || type == "Rotary Switch") return Use::menu;
    return Use::none;
}

bool isEditable(const ZQ_ParameterInfo& info)
{
    return info.kind() == ZQ_PARAM_INTEGER || info.kind() == ZQ_PARAM_FLOAT;
}

class Walker
{
  public:
    explicit Walker(EditorFixture& editor) : editor(editor) {}

    // The engine's value of the control's first port.
    float value(const ZQ_ParameterInfo& info) { return editor.getAudioMan().getParameterValue(info.ParamID, false); }

    // The value right after the gesture: a push-only button is back at rest a few ticks later.
    float use(ZQ_ViewControl& control, Use how, const ZQ_ParameterInfo& info)
    {
        editor.advanceClock(1000);
        const ZQ_Rect b = control.getBounds();
        const float cx = b.x + b.w / 2.0f, cy = b.y + b.h / 2.0f;
        const float share = info.maxValue > info.minValue
                                ? (value(info) - info.minValue) / (info.maxValue - info.minValue)
                                : 0.0f;
        // Towards the end with room to move.
        const float way = share > 0.5f ? -1.0f : 1.0f;
        switch (how)
        {
        case Use::drag:
            dragFrom(cx, cy, 0.0f, -20.0f * way);
            break;
        case Use::slide:
        {
            const float x = b.x + 4.0f + share * (b.w - 8.0f);
            dragFrom(x, cy, 20.0f * way, 0.0f);
            break;
        }
        case Use::click:
            editor.click(cx, cy);
            break;
        case Use::menu:
            if (!chooseAnother(cx, cy)) editor.wheel(cx, cy, int32_t(way));
            break;
        case Use::none:
            break;
        }
        const float moved = value(info);
        // The gesture ends (a wheel's after its ticks) and becomes one undo step.
        editor.tick(ZQ_ViewMan::wheelTicks + 1);
        return moved;
    }

  private:
    void dragFrom(float x, float y, float dx, float dy)
    {
        editor.press(x, y);
        for (int32_t step = 1; step <= 4; ++step)
            editor.drag(x + dx * float(step) / 4.0f, y + dy * float(step) / 4.0f);
        editor.release(x + dx, y + dy);
    }

    // The first entry of the shown menu that is neither checked, disabled, a separator nor a submenu;
    // false when the click showed no menu.
    bool chooseAnother(float x, float y)
    {
        editor.click(x, y);
        const ZQ_AGG_PopupMenu* menu = editor.shownMenu();
        if (!menu) return false;
        const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
        for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        {
            const ZQ_MenuEntry& entry = entries[i];
            if (!entry.text || !entry.text[0] ||
                (entry.flags & (ZQ_Menu::flagChecked | ZQ_Menu::flagDisabled | ZQ_Menu::flagSeparator |
                                ZQ_Menu::flagSubMenu)))
                continue;
            if (!menu->findEntry(entry.text)) continue;
            editor.chooseInNextMenu({entry.text});
            editor.tick();
            return true;
        }
        editor.closeMenu();
        return true;
    }

    EditorFixture& editor;
};
} // namespace

TEST(WalkerTest, EveryEditingControlMovesItsParameterAndUndoBringsItBack)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ZQ_ViewControl* pages = ProductEditor::pagesOf(editor);
    ASSERT_NE(pages, nullptr);
    Walker walker(editor);
    int32_t walked = 0;
    for (ZQ_ViewControl* control : ProductEditor::controlsOf(editor))
    {
        const ZQ_ParameterInfo* info = control->getParamInfo(0);
        const Use how = useOf(*control);
        if (!info || !isEditable(*info) || how == Use::none) continue;
        SCOPED_TRACE(testing::Message() << control->getName() << " on " << info->key);
        if (const int32_t page = ProductEditor::pageOf(control, pages); page >= 0)
            ProductEditor::showPage(editor, page);
        // A pane whose layer a parameter chooses (a line's time base, a slot's effect) shows the control's.
        if (ZQ_ViewControl* parent = control->getParentControl(); parent != pages && parent->getParamInfo(0))
        {
            parent->selectLayer(std::countr_zero(control->getLayerMask()));
            editor.tick();
        }
        ASSERT_TRUE(control->isVisible()) << "its page shows it";
        const float before = walker.value(*info);
        EXPECT_NE(walker.use(*control, how, *info), before) << "the engine's value moved";
        editor.getViewMan().undo();
        EXPECT_FLOAT_EQ(walker.value(*info), before) << "undo brings it back";
        ++walked;
    }
    EXPECT_GT(walked, 0);
}

// A knob's or a slider's own label shows the value while the pointer is over the control or drags it,
// and its name again once the pointer has left.
#include "ProductEditor.h"
#include "gui/core/ZQ_ViewControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// What the control's own label shows.
std::string captionOf(ZQ_ViewControl& control)
{
    ZQ_ViewControl* label = control.getFirstChildControl();
    if (!label) return {};
    const auto drawn = ProductEditor::drawnTexts(*label);
    return drawn.empty() ? std::string() : drawn.front().first;
}

// The engine's text of a float parameter's current value, as the plug-in gives it to hosts (two
// decimals).
std::string engineText(EditorFixture& editor, const char* module, const char* key)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(editor.value(module, key)));
    return text;
}
} // namespace

TEST(ValueCaptionTest, ResonanceShowsTheEngineTextOfEveryValueWhileHoveredAndDragged)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    ProductEditor::showPage(editor, 0);
    ZQ_ViewControl* knob = editor.findControl("L1Res");
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(captionOf(*knob), "Reso");
    const ZQ_Rect b = knob->getBounds();
    const float x = b.x + b.w / 2.0f, y = b.y + b.h / 2.0f;

    ProductEditor::hover(editor, x, y);
    EXPECT_EQ(captionOf(*knob), engineText(editor, "ZOFc1", "Res")) << "hovered";
    editor.press(x, y);
    for (int32_t step = 1; step <= 4; ++step)
    {
        editor.drag(x, y - 5.0f * float(step));
        EXPECT_EQ(captionOf(*knob), engineText(editor, "ZOFc1", "Res")) << "dragged " << 5 * step << " px";
    }
    EXPECT_NE(editor.value("ZOFc1", "Res"), 0.0f) << "the drag moved it";
    editor.release(x, y - 20.0f);
    EXPECT_EQ(captionOf(*knob), engineText(editor, "ZOFc1", "Res")) << "released over it";
    editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
    EXPECT_EQ(captionOf(*knob), "Reso") << "left";
}

// Shown in its unit where the control has one; a drag that ends off the control ends the caption too.
TEST(ValueCaptionTest, SlidersAndUnitKnobsShowTheirUnitUntilThePointerHasGone)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    ProductEditor::showPage(editor, 0);
    struct Case
    {
        const char* control;
        const char* name;
        const char* unit;
    } cases[] = {{"L1MS", "Time ms", "ms"}, {"L1Out", "Output", ""}, {"Wet", "Wet", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.control);
        ZQ_ViewControl* control = editor.findControl(c.control);
        ASSERT_NE(control, nullptr);
        const ZQ_Rect b = control->getBounds();
        const float x = b.x + b.w / 2.0f, y = b.y + b.h / 2.0f;
        editor.advanceClock(1000);
        ProductEditor::hover(editor, x, y);
        const std::string shown = captionOf(*control);
        EXPECT_NE(shown, c.name);
        EXPECT_NE(shown.find(c.unit), std::string::npos) << shown;
        editor.press(x, y);
        editor.drag(x + 10.0f, y - 10.0f);
        editor.release(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
        EXPECT_EQ(captionOf(*control), c.name) << "released off the control";
        editor.getViewMan().undo();
    }
}

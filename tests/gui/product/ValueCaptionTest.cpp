// Every knob and slider shows its value in its unit at rest: a value display on its page, under it or
// beside it, draws what the control's own port formatter writes for the current value; the caption keeps
// the name, shows the same text while the pointer is over the control or drags it, and the name again
// once the pointer has left.
#include "ProductEditor.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_ValueDisplay.h"
#include "gui/core/ZQ_ViewControl.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

std::string drawnText(ZQ_ViewControl& control)
{
    const auto drawn = ProductEditor::drawnTexts(control);
    return drawn.empty() ? std::string() : drawn.front().first;
}

bool isKnobOrSlider(const ZQ_ViewControl& control)
{
    const char* type = control.getControlType();
    return type && (std::strcmp(type, "Knob") == 0 || std::strcmp(type, "Slider") == 0);
}

// The control's port 0 formatter's text for its parameter's current value.
std::string formatterText(EditorFixture& editor, ZQ_ViewControl& control)
{
    ZQ_ControlPort* port = control.getPort(0);
    if (!port || !port->parameter || !port->valueToString) return {};
    const float value = *static_cast<const float*>(control.getParameterValuePtr(0));
    char text[64] = {};
    port->valueToString->valueToString(dynamic_cast<ZQ_ValueToStringContext*>(&editor.getViewMan()),
                                       port->parameter, &value, text, sizeof text);
    return text;
}

// The value display of the control's parameter on the control's page, if any.
ZQ_View_ValueDisplay* valueDisplayOf(EditorFixture& editor, ZQ_ViewControl& control)
{
    ZQ_ViewControl* pages = ProductEditor::pagesOf(editor);
    for (ZQ_ViewControl* candidate : ProductEditor::controlsOf(editor))
        if (auto* display = dynamic_cast<ZQ_View_ValueDisplay*>(candidate);
            display && display->getParamInfo(0) == control.getParamInfo(0) &&
            ProductEditor::pageOf(display, pages) == ProductEditor::pageOf(&control, pages))
            return display;
    return nullptr;
}

// Whether the display stands right under the control or right beside it.
bool nextTo(const ZQ_Rect& value, const ZQ_Rect& control)
{
    const bool under = value.y >= control.y + control.h - 1 && value.y <= control.y + control.h + 4 &&
                       value.x < control.x + control.w && control.x < value.x + value.w;
    const bool beside = value.x >= control.x + control.w - 1 && value.x <= control.x + control.w + 4 &&
                        value.y < control.y + control.h && control.y < value.y + value.h;
    return under || beside;
}
} // namespace

TEST(ValueCaptionTest, EveryKnobAndSliderShowsItsFormattersTextAtRestNextToIt)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    int32_t checked = 0;
    for (ZQ_ViewControl* control : ProductEditor::controlsOf(editor))
    {
        if (!isKnobOrSlider(*control) || !control->getParamInfo(0)) continue;
        SCOPED_TRACE(control->getName());
        ZQ_View_ValueDisplay* display = valueDisplayOf(editor, *control);
        ASSERT_NE(display, nullptr) << "no value display on its page";
        EXPECT_TRUE(nextTo(display->getBounds(), control->getBounds()));
        EXPECT_EQ(display->getLayerMask(), control->getLayerMask()) << "shown on the layers the control is";
        const std::string expected = formatterText(editor, *control);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(drawnText(*display), expected);
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// One value for each formatter the editor's controls name, read from the drawn value display.
TEST(ValueCaptionTest, EachFormatterWritesItsUnit)
{
    struct Case
    {
        const char* control;
        const char* module;
        const char* key;
        float value;
        const char* shown;
    } cases[] = {
        {"L1MS", "ZOFc1", "MS", 350.0f, "350ms"},      {"L1MS", "ZOFc1", "MS", 1250.0f, "1.25s"},
        {"L1Out", "ZOFc1", "Out", 45.0f, "45%"},        {"L1Pan", "ZOFc1", "Pan", 7.5f, "7.5%"},
        {"C1DyOu1", "ZOF2", "DyOu1", -6.0f, "-6.00dB"}, {"C1DyTh1", "ZOF2", "DyTh1", -24.5f, "-24.5dB"},
        {"L1Cut", "ZOFc1", "Cut", 96.0f, "96.00"},
    };
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.control) + " " + c.shown);
        ZQ_ViewControl* control = editor.findControl(c.control);
        ASSERT_NE(control, nullptr);
        ZQ_View_ValueDisplay* display = valueDisplayOf(editor, *control);
        ASSERT_NE(display, nullptr);
        editor.setValue(c.module, c.key, c.value);
        editor.tick();
        EXPECT_EQ(drawnText(*display), c.shown);
        EXPECT_EQ(formatterText(editor, *control), c.shown) << "the control's own port says the same";
    }
}

// The caption keeps the name at rest; hovered and dragged it shows what the value display shows, which
// follows the drag.
TEST(ValueCaptionTest, TheDragShowsTheSameTextAsTheValueUnderTheKnob)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    ProductEditor::showPage(editor, 0);
    ZQ_ViewControl* knob = editor.findControl("L1Res");
    ASSERT_NE(knob, nullptr);
    ZQ_View_ValueDisplay* display = valueDisplayOf(editor, *knob);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(captionOf(*knob), "Reso");
    const ZQ_Rect b = knob->getBounds();
    const float x = b.x + b.w / 2.0f, y = b.y + b.h / 2.0f;

    ProductEditor::hover(editor, x, y);
    EXPECT_EQ(captionOf(*knob), drawnText(*display)) << "hovered";
    editor.press(x, y);
    for (int32_t step = 1; step <= 4; ++step)
    {
        editor.drag(x, y - 5.0f * float(step));
        editor.tick();
        EXPECT_EQ(drawnText(*display), formatterText(editor, *knob)) << "dragged " << 5 * step << " px";
        EXPECT_EQ(captionOf(*knob), drawnText(*display)) << "dragged " << 5 * step << " px";
    }
    EXPECT_NE(editor.value("ZOFc1", "Res"), 0.0f) << "the drag moved it";
    editor.release(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
    EXPECT_EQ(captionOf(*knob), "Reso") << "released off the control";
    EXPECT_EQ(drawnText(*display), formatterText(editor, *knob)) << "the value stays shown";
}

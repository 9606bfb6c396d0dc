// The scale editor through the editor: its dots are dragged in x order within the key range, a press
// away from every dot is left alone, and a hovered dot names its note or velocity.
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_View_Scale4.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Plot area 25..115 both ways: key x k is at k + 5, value y at 25 + (1 - y / 127) * 90.
ZQ_View_Scale4* openScale(EditorFixture& editor, const std::string& properties = "")
{
    editor.writeScript("CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n"
                       "CONTROL type='Scale4' name='s' bounds='20 20 100 100' parent='Main'\n"
                       "PARAMETER control='s' port='Scale' module='Kinds' parameter='Curve'\n" +
                       properties);
    editor.open();
    auto* scale = dynamic_cast<ZQ_View_Scale4*>(editor.findControl("s"));
    EXPECT_NE(scale, nullptr);
    if (!scale) return nullptr;
    // The curve starts as the control's own initial one.
    const ScaleCurveData initial;
    scale->setParameterValue(0, &initial);
    editor.tick(); // the drawing lays out the plot area
    return scale;
}

std::vector<int32_t> xBytes(const ZQ_View_Scale4& scale, int32_t word = 0)
{
    std::vector<int32_t> bytes;
    for (int32_t i = 0; i < ZQ_View_Scale4::numPoints; ++i)
        bytes.push_back(ZQ_View_Scale4::pointByte(scale.getCurveData().words[size_t(word)], i));
    return bytes;
}

ScaleCurveData engineCurve(EditorFixture& editor)
{
    ScaleCurveData data;
    std::memcpy(data.words.data(), editor.data("Kinds", "Curve"), sizeof data.words);
    return data;
}
} // namespace

TEST(Scale4Test, ADotDraggedPastItsNeighbourExchangesPlacesAndStaysSelected)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ZQ_View_Scale4* scale = openScale(editor);
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(xBytes(*scale), (std::vector<int32_t>{48, 64, 80, 96}));
    editor.press(69, 27);
    EXPECT_EQ(scale->getSelectedPoint(), 1);
    editor.drag(90, 27);
    EXPECT_EQ(scale->getSelectedPoint(), 2) << "the selection follows the exchanged point";
    EXPECT_EQ(xBytes(*scale), (std::vector<int32_t>{48, 80, 84, 96}));
    editor.release(90, 27);
    EXPECT_EQ(engineCurve(editor).words, scale->getCurveData().words) << "each step sends the whole block";
}

TEST(Scale4Test, KeyXStaysWithinTheKeyRangeWhileDragged)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ZQ_View_Scale4* scale = openScale(editor);
    ASSERT_NE(scale, nullptr);
    editor.press(69, 27);
    editor.drag(-200, 27);
    EXPECT_EQ(scale->getSelectedPoint(), 0);
    EXPECT_EQ(xBytes(*scale), (std::vector<int32_t>{21, 48, 80, 96}));
    editor.drag(900, 300);
    EXPECT_EQ(scale->getSelectedPoint(), 3);
    EXPECT_EQ(xBytes(*scale), (std::vector<int32_t>{48, 80, 96, 109}));
    EXPECT_EQ(ZQ_View_Scale4::pointByte(scale->getCurveData().words[1], 3), 0) << "dragged to the bottom";
    editor.release(900, 300);
}

TEST(Scale4Test, APressAwayFromEveryDotIsNotHandled)
{
    EditorFixture editor(EditorFixture::Product::Kinds);
    ZQ_View_Scale4* scale = openScale(editor);
    ASSERT_NE(scale, nullptr);
    const ScaleCurveData before = scale->getCurveData();
    editor.press(69, 33); // 8 px below point 1
    EXPECT_EQ(scale->getSelectedPoint(), -1);
    editor.drag(100, 100);
    editor.release(100, 100);
    EXPECT_EQ(scale->getCurveData().words, before.words);
}

TEST(Scale4Test, AHoveredDotShowsItsNoteOrVelocityAndValue)
{
    struct Case
    {
        const char* properties;
        const char* title;
        const char* text;
    } cases[] = {
        {"", "Key Scale", "A2 -> 100"},
        {"PROPERTY control='s' name='scaleVal' id='0' value='YES'\n", "Velocity Scale", "Vel69 -> 100"},
        {"PROPERTY control='s' name='scaleVal' id='0' value='yes'\n", "Key Scale", "A2 -> 100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.properties);
        EditorFixture editor(EditorFixture::Product::Kinds);
        ZQ_View_Scale4* scale = openScale(editor, c.properties);
        ASSERT_NE(scale, nullptr);
        ScaleCurveData data;
        data.words = {0x30455060u, 0x7F647F7Fu, 0x10455060u, 0x7F647F7Fu};
        scale->setParameterValue(0, &data);
        const bool velocity = scale->getCurveMode() == ZQ_View_Scale4::curveVelocity;
        const ZQ_Point dot = {velocity ? 25 + 69 / 127.0f * 90 : 74.0f, 25 + (1 - 100 / 127.0f) * 90};
        // The mouse as the window reports it: entering on the dot, then moving off the scale.
        editor.getViewMan().handleMouseMoved(dot);
        EXPECT_EQ(scale->getHoverPoint(), 1);
        const ZQ_StatusInfo* status = editor.getViewMan().getStatusInfo(0);
        EXPECT_STREQ(status->parameterName, c.title);
        EXPECT_STREQ(status->text, c.text);
        editor.getViewMan().handleMouseMoved({400, 300});
        EXPECT_EQ(scale->getHoverPoint(), -1);
    }
}

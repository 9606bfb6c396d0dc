// The six-band and four-band EQ displays in the editor on the views test product's "EQ" module: their
// ports, the handles (drawn only with a graphic, grabbed only then, the output gain's beyond the scale),
// the drags, the alt press, the meters read on the timer, the mode table and the context menu with its
// class-wide paste buffer.
#include "EQRecordingContext.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/displays/ZQ_View_EQ6_View.h"
#include "gui/displays/ZQ_View_EQView.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using EQ4 = ZQ_View_EQView;
using EQ6 = ZQ_View_EQ6_View;

// Handle graphics: a band's 10 x 10, the output gain's 12 x 8.
constexpr float handleGraphicSize = 10.0f;
constexpr float gainGraphicWidth = 12.0f, gainGraphicHeight = 8.0f;

// The ports of a display of that many bands, by name, on the set's keys ("E6F1", "E6F1M", ...).
std::string fixedParameterLines(const char* control, int32_t bands, const char* mode)
{
    // The key prefix picks the module's parameter set: E6 for six bands, E4 for any other count.
    const std::string set = bands == 6 ? "E6" : "E4";
    std::vector<std::string> names;
    // Four bands give LowShelf, Mid1, Mid2, HiShelf; six give Mid1 to Mid4 between the shelves.
    // Mid numbers run one behind the keys, so Mid1 is band 2.
    for (int32_t b = 0; b < bands; ++b)
        names.push_back(b == 0 ? "LowShelf" : b == bands - 1 ? "HiShelf" : "Mid" + std::to_string(b));
    std::string lines;
    // Connects a port and its meter twin together: "Freq Mid1" goes to E4F2 and "Freq Mid1 M" to
    // E4F2M.
    auto line = [&](const std::string& port, const std::string& key)
    {
        lines += std::string("PARAMETER control='") + control + "' port='" + port + "' module='EQ' parameter='" +
                 key + "'\n";
        lines += std::string("PARAMETER control='") + control + "' port='" + port + " M' module='EQ' parameter='" +
                 key + "M'\n";
    };
    for (int32_t b = 0; b < bands; ++b)
    {
        const std::string n = std::to_string(b + 1);
        line("Freq " + names[size_t(b)], set + "F" + n);
        line("Gain " + names[size_t(b)], set + "G" + n);
        // The outer bands' Q ports do not follow the "Q " plus band name pattern, so they are
        // spelled out here.
        const std::string q = b == 0 ? "S/Q Low" : b == bands - 1 ? "S/Q High" : "Q " + names[size_t(b)];
        line(q, set + "Q" + n);
    }
    line("Output Gain", set + "OG");
    // A null mode leaves the EQ Mode port unconnected, which is how the mode entry test gets a
    // menu without modes. The port has no meter twin and so does not go through line.
    if (mode)
        lines += std::string("PARAMETER control='") + control + "' port='EQ Mode' module='EQ' parameter='" + mode +
                 "'\n";
    return lines;
}

// The graphics of the handles listed (1-based bands, 0 the output gain) and the Value and Meter colours.
std::string fixedSlotLines(const char* control, int32_t bands, const std::vector<int32_t>& handles)
{
    std::string lines = std::string("PROPERTY control='") + control + "' name='colours' id='2' value='white'\n" +
                        "PROPERTY control='" + control + "' name='colours' id='3' value='red'\n";
    // The output gain's graphic sits in the slot after the last band's: 5 on the four-band
    // display, 7 on the six-band one.
    for (const int32_t handle : handles)
        lines += std::string("PROPERTY control='") + control + "' name='graphics' id='" +
                 std::to_string(handle == 0 ? bands + 1 : handle) + "' value='" +
                 (handle == 0 ? "eqTestGain" : "eqTestHandle") + "'\n";
    return lines;
}

// The property and parameter lines address the control by its name, so "eq" has to be the same in
// all of them and in openFixedEQ's lookup.
std::string fixedScript(const char* type, int32_t bands, const char* mode, const std::vector<int32_t>& handles)
{
    return std::string("CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n") +
           "CONTROL type='" + type + "' name='eq' bounds='20 20 221 117' parent='Main'\n" +
           fixedSlotLines("eq", bands, handles) + fixedParameterLines("eq", bands, mode);
}

// Writes the images and the script before opening the editor, which loads them. A control that is
// missing or of another type gives a failed expectation and null, so callers assert on the result
// before they use it.
template <class View>
View* openFixedEQ(EditorFixture& editor, const char* mode = "M4", std::vector<int32_t> handles = {1, 2, 3, 4, 5, 6, 0})
{
    const bool six = std::is_same_v<View, EQ6>;
    // The default list names six bands. On four bands 5 and 6 have to go, because slot 5 there
    // belongs to the output gain.
    std::erase_if(handles, [six](int32_t h) { return !six && h > 4; });
    editor.writeImage("Controls/eqTestHandle.png", int32_t(handleGraphicSize), int32_t(handleGraphicSize), 0xFFFFFFFFu);
    editor.writeImage("Controls/eqTestGain.png", int32_t(gainGraphicWidth), int32_t(gainGraphicHeight), 0xFFFFFFFFu);
    editor.writeScript(fixedScript(six ? "EQ6_View" : "EQView", six ? 6 : 4, mode, handles));
    editor.open();
    auto* view = dynamic_cast<View*>(editor.findControl("eq"));
    EXPECT_NE(view, nullptr);
    return view;
}

// At 20, 20: the curve starts at x 30, the middle line is at y 78; a band's handle is grabbed about
// y 78.5 less 2 pixels a dB.
ZQ_Point bandHandleAt(float frequency, float gain)
{
    // Frequency 40 and gain 5 give x 30 + 80 = 110 and y 78.5 - 10 = 68.5. Upwards is a smaller y,
    // hence the minus.
    return {30.0f + 2.0f * frequency, 78.5f - 2.0f * gain};
}

// What the engine's meter shows (the host cannot set meters).
void setEQMeter(ViewsEditor& views, const char* key, float value)
{
    // Writes straight into the module's memory, so the display learns nothing of it until a tick.
    ZQ_AudioObject* module = views.product->findModule("EQ");
    ASSERT_NE(module, nullptr);
    // The walk ends at the first index without an info. A key that matches none changes nothing,
    // and no failure is reported.
    for (int32_t i = 0; const ZQ_ParameterInfo* info = module->getParameterInfo(i); ++i)
        if (std::strcmp(info->key, key) == 0) *static_cast<float*>(module->getParameterPointer(i)) = value;
}

// Takes a fresh context for each paint, so the result holds that paint's shapes alone.
EQDrawing drawnView(ZQ_ViewControl& view)
{
    EQRecordingContext context;
    view.draw(&context);
    return context.drawing;
}

// The lines drawn in that colour's red (the Value curve is white, the Meter red).
std::vector<EQDrawing::Shape> linesInGreen(const EQDrawing& drawing, float green)
{
    // White and red both have full red, so the green component tells the curves apart: 1 picks the
    // Value lines, 0 the Meter lines.
    std::vector<EQDrawing::Shape> lines;
    for (const EQDrawing::Shape& line : drawing.lines)
        if (line.rgba[1] == green) lines.push_back(line);
    return lines;
}

// Both ends of a line are compared exactly. An empty list passes too, so the number of lines has
// to be checked apart.
bool flatLinesAt(const std::vector<EQDrawing::Shape>& lines, float y)
{
    return std::all_of(lines.begin(), lines.end(), [y](const EQDrawing::Shape& line)
                       { return line.points[0].y == y && line.points[1].y == y; });
}

// The entry is queued before the click because the secondary press opens the menu and takes the
// choice. The point 25, 25 lies left of the curve's start at x 30.
void chooseInEQMenu(EditorFixture& editor, const char* entry)
{
    editor.chooseInNextMenu({entry});
    editor.advanceClock(1000); // not a double click
    editor.click(25, 25, 2);
}
} // namespace

// Ports are also addressed by index, so their order matters as much as their names: frequencies,
// gains, Qs, output gain, then the same again as meters, and the mode last.
TEST(FixedEQViewTest, PortsSlotsAndNamesAreThoseScriptsUse)
{
    ViewsEditor views;
    EQ4* four = openFixedEQ<EQ4>(views.editor);
    ASSERT_NE(four, nullptr);
    // Three values for each of four bands and the output gain make 13; with 13 meters and the mode
    // that is 27.
    EXPECT_EQ(four->getNumPorts(), 27);
    EXPECT_STREQ(four->getPort(2)->definition->name, "Freq Mid2");
    EXPECT_STREQ(four->getPort(8)->definition->name, "S/Q Low");
    EXPECT_STREQ(four->getPort(10)->definition->name, "Q Mid2");
    EXPECT_STREQ(four->getPort(11)->definition->name, "S/Q High");
    EXPECT_STREQ(four->getPort(25)->definition->name, "Output Gain M");
    EXPECT_STREQ(four->getPort(26)->definition->name, "EQ Mode");
    EXPECT_STREQ(four->getGraphicName(5), "EQViewGainHandle");
    EXPECT_EQ(four->getNumColours(), 4);
    EXPECT_STREQ(four->getColourName(3), "Meter");

    // Made by the factory without a script, so it still has the name it gives itself, checked
    // below by its start.
    std::unique_ptr<ZQ_ViewControl> six(EQ6::create(&views.editor.getViewMan(), {0, 0, 221, 117}));
    // Here 3 x 6 + 1 = 19 values, 19 meters and the mode make 39. The output gain is therefore
    // port 18 and its meter port 37.
    EXPECT_EQ(six->getNumPorts(), 39);
    EXPECT_STREQ(six->getPort(4)->definition->name, "Freq Mid4");
    EXPECT_STREQ(six->getPort(11)->definition->name, "Gain HiShelf");
    EXPECT_STREQ(six->getPort(18)->definition->name, "Output Gain");
    EXPECT_STREQ(six->getPort(37)->definition->name, "Output Gain M");
    EXPECT_STREQ(six->getPort(38)->definition->name, "EQ Mode");
    EXPECT_STREQ(six->getGraphicName(7), "EQ6_ViewGainHandle");
    EXPECT_THAT(six->getName(), testing::StartsWith("EQ6_View "));
    EXPECT_STREQ(six->getControlType(), "EQ6_View");
}

// The paste buffer belongs to the class and outlives an editor. The first Paste below expects its
// initial contents, so a copy made earlier in the same process would break it.
TEST(FixedEQViewTest, PasteBeforeAnyCopyCopyClearAndTheModeEntries)
{
    // The only test of this program that copies on a four-band display.
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    ASSERT_NE(openFixedEQ<EQ4>(editor), nullptr);
    // In port order, which is also the order of the expected lists below: frequencies, gains, Qs,
    // output gain.
    const std::vector<std::string> keys = {"E4F1", "E4F2", "E4F3", "E4F4", "E4G1", "E4G2", "E4G3",
                                           "E4G4", "E4Q1", "E4Q2", "E4Q3", "E4Q4", "E4OG"};
    auto values = [&]
    {
        std::vector<float> read;
        for (const std::string& key : keys)
            read.push_back(editor.value("EQ", key.c_str()));
        return read;
    };
    chooseInEQMenu(editor, "Paste");
    // An untouched buffer holds values of its own, neither zeros nor what Clear sets, and Paste
    // sends them as they are.
    EXPECT_EQ(values(), (std::vector<float>{20, 0, 50, 40, 0, 25, 60, 0, 25, 80, 0, 50, 0}));

    // Differs in every place from the buffer's first contents and from what Clear sets, so the
    // last comparison can pass only if Copy stored these and Paste brought all of them back.
    const std::vector<float> set = {10, 30, 70, 90, 3, -4, 5, -6, 1, 2, 3, 4, 7};
    for (size_t i = 0; i < keys.size(); ++i)
        editor.setValue("EQ", keys[i].c_str(), set[i]);
    chooseInEQMenu(editor, "Copy");
    chooseInEQMenu(editor, "Clear");
    // Clear puts frequencies to 50, gains to 0, Qs to 20 and the output gain to 0.
    EXPECT_EQ(values(), (std::vector<float>{50, 50, 50, 50, 0, 0, 0, 0, 20, 20, 20, 20, 0}));
    chooseInEQMenu(editor, "Paste");
    EXPECT_EQ(values(), set);

    chooseInEQMenu(editor, "Bandpasses");
    EXPECT_EQ(editor.value("EQ", "M4"), 3.0f);
    // Opens the menu a second time to read its flags, since the check mark has to follow the mode
    // that was just chosen.
    const auto shown = ViewsTest::shownMenu(editor, [&] { editor.click(25, 25, 2); });
    std::vector<std::string> checked;
    for (const auto& [text, flags] : shown)
        if (flags & ZQ_Menu::flagChecked) checked.push_back(text);
    EXPECT_EQ(checked, std::vector<std::string>{"Bandpasses"});
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& e) { return e.first == "Panned BPs"; }));
}

// The menu depends on both the display and the connected parameter: the four-band display offers
// Panned BPs on M4 but not on M3, while the six-band one offers a single entry on the same M4.
TEST(FixedEQViewTest, ModeEntriesFollowTheEqModeParameter)
{
    struct Case
    {
        bool six;
        const char* mode;
        std::vector<std::string> entries;
    } cases[] = {
        {false, "M3", {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses"}},
        {false, "M4", {"EQ", "Peaks", "Filter LP-BP-BP-HP", "Bandpasses", "Panned BPs"}},
        {false, nullptr, {}},
        {true, "M4", {"EQ"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode ? c.mode : "no mode");
        ViewsEditor views;
        EditorFixture& editor = views.editor;
        // The two branches have unrelated pointer types, so one is cast to the common base to give
        // the conditional a type.
        ZQ_ViewControl* view = c.six ? static_cast<ZQ_ViewControl*>(openFixedEQ<EQ6>(editor, c.mode))
                                     : openFixedEQ<EQ4>(editor, c.mode);
        ASSERT_NE(view, nullptr);
        const auto shown = ViewsTest::shownMenu(editor, [&] { editor.click(25, 25, 2); });
        std::vector<std::string> texts;
        for (const auto& [text, flags] : shown)
            if (!(flags & ZQ_Menu::flagSeparator)) texts.push_back(text);
        // The editing commands come first and stay even when there is no mode to choose.
        std::vector<std::string> expected = {"Copy", "Paste", "Clear"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(texts, expected);
        for (const auto& [text, flags] : shown)
            if (text == "EQ")
            {
                // On four bands EQ is one of several choices and carries a check state; on six it
                // is a plain command.
                EXPECT_EQ((flags & ZQ_Menu::flagCheckable) != 0, !c.six);
            }
    }
    // The six-band display's one entry sets mode 0.
    ViewsEditor views;
    ASSERT_NE(openFixedEQ<EQ6>(views.editor), nullptr);
    // Starts away from 0, so that the entry's effect can be seen.
    views.editor.setValue("EQ", "M4", 2);
    chooseInEQMenu(views.editor, "EQ");
    EXPECT_EQ(views.editor.value("EQ", "M4"), 0.0f);
}

TEST(FixedEQViewTest, TheOutputGainHandleStandsAt28DecibelsBeyondTheScaleAndDragsTo36)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ4* view = openFixedEQ<EQ4>(editor);
    ASSERT_NE(view, nullptr);
    // 30 dB is drawn at the 28 dB stop, y 78 - 56 = 22. With a graphic 8 high the box spans about
    // 18 to 26, so the first press, at 31, misses it and the second hits its middle.
    editor.setValue("EQ", "E4OG", 30);
    // Its box: 12 x 8 at the right edge, about 78 less 2 x 28.
    const float x = 20.0f + 221.0f - gainGraphicWidth / 2.0f;
    editor.press(x, 78.0f - 48.0f + 1.0f); // where 24 dB would be
    EXPECT_EQ(view->getSelectedHandle(), -1);
    editor.release(x, 78.0f - 48.0f + 1.0f);
    editor.press(x, 78.0f - 56.0f);
    // The output gain is selected under the index after the last band, 4 here.
    EXPECT_EQ(view->getSelectedHandle(), EQ4::bands);
    editor.drag(x, 78.0f - 56.0f - 4.0f);
    // Four pixels up are 2 dB, added to the value of 30 and not to the 28 at which the handle is
    // drawn.
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4OG"), 32.0f);
    editor.drag(x, 0.0f);
    editor.release(x, 0.0f);
    // From 22 up to 0 is 11 dB, which would give 41; the value stops at 36.
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4OG"), 36.0f);
    EXPECT_EQ(view->getSelectedHandle(), -1);
}

TEST(FixedEQViewTest, ABandHandleDragsFrequencyAndGainAndWithTheSecondaryButtonQ)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    ASSERT_NE(openFixedEQ<EQ4>(editor), nullptr);
    editor.setValue("EQ", "E4F2", 40);
    editor.setValue("EQ", "E4G2", 5);
    const ZQ_Point at = bandHandleAt(40, 5);
    editor.press(at.x + 3.0f, at.y - 2.0f); // off centre: the centre follows the pointer
    // The target is x 170, y 66. With the centre under the pointer that is (170 - 30) / 2 = 70 and
    // (78 - 66) / 2 = 6 dB. Had the 3 pixels of the press offset been kept, the frequency would
    // come out at 68.5.
    editor.drag(30.0f + 2.0f * 70.0f, 30.0f + 48.0f - 2.0f * 6.0f);
    editor.release(30.0f + 2.0f * 70.0f, 30.0f + 48.0f - 2.0f * 6.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4F2"), 70.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4G2"), 6.0f);

    const ZQ_Point moved = bandHandleAt(70, 6);
    editor.press(moved.x, moved.y, 2);
    // For Q a pixel is one step and only the vertical way counts: 12 up takes 20 to 32, and the 30
    // to the right change nothing.
    editor.drag(moved.x + 30.0f, moved.y - 12.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4Q2"), 32.0f);
    // Goes far below the range to show that Q stops at 0, while frequency and gain keep what the
    // first drag set.
    editor.drag(moved.x, moved.y + 200.0f);
    editor.release(moved.x, moved.y + 200.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4Q2"), 0.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4F2"), 70.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4G2"), 6.0f);
}

TEST(FixedEQViewTest, BandsWithoutAGraphicCannotBeGrabbed)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ6* view = openFixedEQ<EQ6>(editor, "M4", {1, 2});
    ASSERT_NE(view, nullptr);
    // Moves the two bands that have graphics to x 50 and 210, clear of the press at x 130. A
    // handle caught there could only be one without a graphic.
    editor.setValue("EQ", "E6F1", 10);
    editor.setValue("EQ", "E6F2", 90);
    editor.setValue("EQ", "E6F3", 50);
    const ZQ_Point third = bandHandleAt(50, 0);
    editor.press(third.x, third.y);
    EXPECT_EQ(view->getSelectedHandle(), -1);
    // With no handle selected the drag has nothing to act on, so frequency and gain must stay.
    editor.drag(third.x + 20.0f, third.y - 10.0f);
    editor.release(third.x + 20.0f, third.y - 10.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E6F3"), 50.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E6G3"), 0.0f);
    // Nor the output gain without its graphic.
    editor.press(20.0f + 221.0f - 6.0f, 78.0f);
    // The press was on the middle of the right edge, where the output gain's handle stands at 0 dB
    // when it has a graphic.
    EXPECT_EQ(view->getSelectedHandle(), -1);
    editor.release(20.0f + 221.0f - 6.0f, 78.0f);
}

TEST(FixedEQViewTest, InMode1TheFifthAndSixthBandsShapeNoCurveYetTheirHandlesDrag)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ6* view = openFixedEQ<EQ6>(editor);
    ASSERT_NE(view, nullptr);
    editor.setValue("EQ", "M4", 1);
    // With the first four bands flat, any bend in the Value curve would have to come from the
    // fifth or sixth.
    for (int32_t b = 1; b <= 4; ++b)
        editor.setValue("EQ", ("E6G" + std::to_string(b)).c_str(), 0);
    for (const char* key : {"E6G5", "E6G6", "E6G5M", "E6G6M"})
        editor.setValue("EQ", key, 12);
    EXPECT_EQ(view->getEqMode(), 1);
    const EQDrawing picture = drawnView(*view);
    // The curve is drawn as separate segments, one for each frequency step from 0 to 100, so an
    // index in this list is also a frequency: segment 35 starts at 35.
    EXPECT_EQ(linesInGreen(picture, 1.0f).size(), 100u);
    EXPECT_TRUE(flatLinesAt(linesInGreen(picture, 1.0f), 78.0f));
    EXPECT_TRUE(flatLinesAt(linesInGreen(picture, 0.0f), 78.0f));
    // In mode 0 they do.
    editor.setValue("EQ", "M4", 0);
    EXPECT_FALSE(flatLinesAt(linesInGreen(drawnView(*view), 1.0f), 78.0f));

    editor.setValue("EQ", "M4", 1);
    editor.setValue("EQ", "E6F5", 60);
    // Frequency 60 and 12 dB put the handle at x 150, y 54.5, although no curve passes there in
    // this mode.
    const ZQ_Point fifth = bandHandleAt(60, 12);
    editor.press(fifth.x, fifth.y);
    EXPECT_EQ(view->getSelectedHandle(), 4);
    // The target x 70 is frequency 20, and y 78 is the middle line, 0 dB.
    editor.drag(30.0f + 2.0f * 20.0f, 78.0f);
    editor.release(30.0f + 2.0f * 20.0f, 78.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E6F5"), 20.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E6G5"), 0.0f);
}

TEST(FixedEQViewTest, MetersFollowTheEngineOnEveryTickAndAnAltPressTakesThemOver)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ4* view = openFixedEQ<EQ4>(editor);
    ASSERT_NE(view, nullptr);
    // Mode 1 makes all four bands peaks, so band 2's meter has a local effect and no shelf moves
    // the rest of the curve.
    editor.setValue("EQ", "M4", 1);
    const std::vector<EQDrawing::Shape> before = linesInGreen(drawnView(*view), 0.0f);
    // Meters start at 0 in the engine; a narrow peak leaves the ends of the curve alone.
    setEQMeter(views, "E4G2M", 10);
    setEQMeter(views, "E4F2M", 35);
    setEQMeter(views, "E4Q2M", 100);
    // A paint alone does not fetch the meters: the curve still stands where it was before the
    // three writes.
    EXPECT_EQ(linesInGreen(drawnView(*view), 0.0f)[30].points[0].y, before[30].points[0].y);
    editor.tick();
    const std::vector<EQDrawing::Shape> after = linesInGreen(drawnView(*view), 0.0f);
    // A peak of 20 design pixels at point 35.
    EXPECT_NEAR(after[35].points[0].y, before[35].points[0].y - 20.0f, 1e-3f);

    setEQMeter(views, "E4OGM", -5);
    editor.tick();
    // The output gain's meter shifts the whole curve, 5 dB down being 10 pixels. Segment 0 is
    // compared because the peak at 35 does not reach it.
    EXPECT_FLOAT_EQ(linesInGreen(drawnView(*view), 0.0f)[0].points[0].y, before[0].points[0].y + 10.0f);

    // Modifier 8 is the alt press. It copies the meters into the values, which the module then
    // receives.
    editor.click(25, 25, 8);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4G2"), 10.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4F2"), 35.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4OG"), -5.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4Q2"), 100.0f);
    // This meter was never written, so its starting 0 is taken over as well.
    EXPECT_FLOAT_EQ(editor.value("EQ", "E4F1"), 0.0f);
}

TEST(FixedEQViewTest, TheModeTableChoosesShapesAndBaselinesAndModes3And4LookTheSame)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ4* view = openFixedEQ<EQ4>(editor);
    ASSERT_NE(view, nullptr);
    // The values stay the same through the five modes, so a difference between two pictures comes
    // from the mode alone.
    const float f[] = {15, 40, 60, 85}, g[] = {6, -4, 5, -3};
    for (int32_t b = 0; b < 4; ++b)
    {
        const std::string n = std::to_string(b + 1);
        editor.setValue("EQ", ("E4F" + n).c_str(), f[b]);
        editor.setValue("EQ", ("E4G" + n).c_str(), g[b]);
        editor.setValue("EQ", ("E4F" + n + "M").c_str(), f[b]);
    }
    std::vector<EQDrawing> pictures;
    for (int32_t mode = 0; mode <= 4; ++mode)
    {
        editor.setValue("EQ", "M4", float(mode));
        pictures.push_back(drawnView(*view));
    }
    // Gathers the starting heights of all lines, Value and Meter, in drawing order, so that
    // comparing two lists compares both curves at once.
    auto ys = [](const EQDrawing& picture)
    {
        std::vector<float> all;
        for (const EQDrawing::Shape& line : picture.lines)
            all.push_back(line.points[0].y);
        return all;
    };
    EXPECT_EQ(ys(pictures[3]), ys(pictures[4]));
    EXPECT_NE(ys(pictures[2]), ys(pictures[3]));
    // Peaks and shelves about the middle (a low shelf lifts the left end), filters on the bottom line
    // (20 + 117 - 10) less their 48 pixels of pass level.
    EXPECT_FLOAT_EQ(linesInGreen(pictures[0], 1.0f)[0].points[0].y, 78.0f - 12.0f);
    EXPECT_NEAR(linesInGreen(pictures[1], 1.0f)[0].points[0].y, 78.0f, 0.5f); // the foot of the first bell
    // The pass level is at y 79, and band 1's 6 dB lift it by 12 pixels to 67.
    EXPECT_FLOAT_EQ(linesInGreen(pictures[2], 1.0f)[0].points[0].y, 127.0f - 48.0f - 12.0f);
    // A bandpass centred at 15 adds nothing at frequency 0, so the curve starts on the bottom line
    // itself.
    EXPECT_FLOAT_EQ(linesInGreen(pictures[3], 1.0f)[0].points[0].y, 127.0f);
}

// The curve has 101 points, and a centre left or right of it must not become an index into it.
// Modes -1 and 5 lie just outside the table's 0 to 4 and have to draw as well.
TEST(FixedEQViewTest, CentresFarOutsideTheCurveWriteNothingOutsideIt)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ4* view = openFixedEQ<EQ4>(editor);
    ASSERT_NE(view, nullptr);
    // Past the parameters' range: straight to the display, and under ASan.
    for (const float centre : {-400.0f, -60.0f, 140.0f, 900.0f})
        for (int32_t mode = -1; mode <= 5; ++mode)
        {
            SCOPED_TRACE(testing::Message() << centre << " in mode " << mode);
            const float m = float(mode);
            // Goes around the module, which would keep the value within the parameter's range.
            view->setParameterValue(view->getEqModePort(), &m);
            for (int32_t band = 0; band < 4; ++band)
            {
                // The largest Q together with a high gain makes a steep shape at the far centres.
                const float q = 100.0f, gain = 24.0f;
                view->setParameterValue(band, &centre);
                view->setParameterValue(4 + band, &gain);
                view->setParameterValue(8 + band, &q);
            }
            drawnView(*view);
            // Finite heights show that the curve's arithmetic did not break down on these inputs
            // either.
            for (const ZQ_Point& p : view->getCurve())
                ASSERT_TRUE(std::isfinite(p.y));
        }
}

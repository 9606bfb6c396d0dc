// The generic EQ display in the editor on the views test product's "EQ" module: its configurations from
// the EQ Mode names, the edits it sends (handle drags, the output gain, the double click, the alt press,
// the context menu), its scaled geometry, the meter line width written to scripts and the outlines of
// dark colours.
#include "EQRecordingContext.h"
#include "gui/displays/ZQ_View_GenericEQ_View.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using testing::HasSubstr;
using EQ = ZQ_View_GenericEQ_View;

// Every colour slot unset but the named ones ("slot=colour").
std::string colourLines(const char* control, const std::vector<std::pair<int32_t, std::string>>& set)
{
    // Slots that are not listed are written as "none" instead of being left out, which takes away
    // the display's own colours there.
    std::string lines;
    for (int32_t slot = 0; slot < 32; ++slot)
    {
        std::string colour = "none";
        for (const auto& [at, name] : set)
            if (at == slot) colour = name;
        lines += std::string("PROPERTY control='") + control + "' name='colours' id='" +
                 std::to_string(slot) + "' value='" + colour + "'\n";
    }
    return lines;
}

// The display's ports on the "EQ" module: the bands, the output gain, their meters and, withMode, the mode.
std::string parameterLines(const char* control, bool withMode)
{
    std::string lines;
    auto line = [&](const std::string& port, const std::string& key)
    {
        lines += std::string("PARAMETER control='") + control + "' port='" + port +
                 "' module='EQ' parameter='" + key + "'\n";
    };
    // Pairs the words of the port names with the letters of the keys: "Freq band3" goes to F3 and
    // "Freq band3 M" to F3M.
    const char* bases[][2] = {{"Freq", "F"}, {"Gain", "G"}, {"Q", "Q"}};
    for (const auto& base : bases)
        for (int32_t band = 1; band <= EQ::maxBands; ++band)
        {
            line(std::string(base[0]) + " band" + std::to_string(band), base[1] + std::to_string(band));
            line(std::string(base[0]) + " band" + std::to_string(band) + " M",
                 base[1] + std::to_string(band) + "M");
        }
    line("Output Gain", "OG");
    line("Output Gain M", "OGM");
    if (withMode) line("EQ Mode", "Mode");
    return lines;
}

// The lines passed in address a control by name, so they have to be built with the same name as
// given here.
std::string control(const char* name, const std::string& bounds, const std::string& lines)
{
    return std::string("CONTROL type='GenericEQ_View' name='") + name + "' bounds='" + bounds +
           "' parent='Main'\n" + lines;
}

std::string script(const std::string& controls)
{
    return "CONTROL type='Pane' name='Main' bounds='0 0 600 400' parent='root'\n" + controls;
}

// A display of the EQ module with every port connected at the bounds, the Value curve in white.
std::string connected(const std::string& bounds, bool withMode = true, const std::string& extra = "")
{
    // The extra lines come last, so colour lines in them replace those written just before.
    return script(
        control("eq", bounds,
                colourLines("eq", {{EQ::colourValue, "white"}}) + parameterLines("eq", withMode) + extra));
}

// The script has to be written before the editor opens. Callers assert on the result, as it is
// null when the control is missing or of another type.
EQ* openEQ(EditorFixture& editor, const std::string& text, const char* name = "eq")
{
    editor.writeScript(text);
    editor.open();
    auto* eq = dynamic_cast<EQ*>(editor.findControl(name));
    EXPECT_NE(eq, nullptr);
    return eq;
}

// A paint does more than record: the first one also makes the configurations from the mode names,
// so several tests call this just for that.
EQDrawing drawn(EQ& eq)
{
    EQRecordingContext context;
    eq.draw(&context);
    return context.drawing;
}

std::vector<EQBandType> typesOf(const EQ& eq)
{
    std::vector<EQBandType> types;
    for (int32_t band = 0; band < eq.getBandCount(); ++band)
        types.push_back(eq.getBandType(band));
    return types;
}

// Reads the display's own copy, which can differ from the module's parameter until an edit is
// sent.
float shownValue(EQ& eq, int32_t port)
{
    return *static_cast<const float*>(eq.getParameterValuePtr(port));
}

using T = EQBandType;
// What the display shows when no EQ Mode is connected, and also for a mode whose name matches no
// configuration.
const std::vector<EQBandType> fallbackTypes = {T::LowShelf, T::Peak, T::Peak, T::Peak, T::Peak, T::HighShelf};
} // namespace

TEST(GenericEQViewTest, ItsPortsSlotsAndNameAreThoseScriptsUse)
{
    ViewsEditor views;
    EQ* eq = openEQ(views.editor, script(control("eq", "20 20 221 117", "")));
    ASSERT_NE(eq, nullptr);
    // Eight bands with three values each and the output gain make 25; with as many meters and the
    // mode that is 51.
    EXPECT_EQ(eq->getNumPorts(), 51);
    for (const char* port : {"Freq band1", "Gain band8", "Q band4", "Output Gain", "Freq band1 M",
                             "Q band8 M", "Output Gain M", "EQ Mode"})
        EXPECT_NE(eq->findPort(port), nullptr) << port;
    EXPECT_EQ(eq->getNumColours(), 32);
    EXPECT_STREQ(eq->getColourName(12), "EQ_HandleOutline");
    EXPECT_STREQ(eq->getColourName(31), "GainHanlde");

    // The factory's default name starts with "EQ_Generic_View", not with the type name
    // GenericEQ_View that scripts use.
    std::unique_ptr<ZQ_ViewControl> made(EQ::create(&views.editor.getViewMan(), {0, 0, 221, 117}));
    EXPECT_THAT(made->getName(), testing::StartsWith("EQ_Generic_View "));
}

TEST(GenericEQViewTest, WithoutAnEqModeItShowsSixBandsAndAsksForThePortAtEveryPaint)
{
    ViewsEditor views;
    EQ* eq = openEQ(views.editor, script(control("eq", "20 20 221 117", colourLines("eq", {}))));
    ASSERT_NE(eq, nullptr);
    startLogCapture();
    // Two paints follow, of which the first is kept: the handles are checked on it, and the log is
    // expected to hold a request from each.
    const EQDrawing first = drawn(*eq);
    drawn(*eq);
    const std::string log = capturedLog();

    EXPECT_EQ(typesOf(*eq), fallbackTypes);
    // Band 0 starts at 0 and band n at 100 / n, so band 3 stands at 33.3 and band 5 at 20.
    const float frequencies[] = {0.0f, 100.0f, 50.0f, 100.0f / 3.0f, 25.0f, 20.0f};
    ASSERT_EQ(first.circles.size(), 6u);
    for (int32_t band = 0; band < 6; ++band)
    {
        EXPECT_FLOAT_EQ(shownValue(*eq, EQ::portFrequency + band), frequencies[band]) << band;
        // A handle is a circle about 30 + 2 x frequency; frequency 25 gives x 80.
        EXPECT_FLOAT_EQ(first.circles[size_t(band)].points[0].x, 20.0f + 10.0f + 2.0f * frequencies[band])
            << band;
    }
    size_t asked = 0;
    // Steps on by one character after a hit, so that the same place is not counted twice.
    for (size_t at = log.find("no ports yet?"); at != std::string::npos;
         at = log.find("no ports yet?", at + 1))
        ++asked;
    EXPECT_EQ(asked, 2u);
}

TEST(GenericEQViewTest, TheModeNamesChooseTheConfigurationsAndTheirBaselines)
{
    ViewsEditor views;
    EQ* eq = openEQ(views.editor,
                    connected("20 20 221 117", true,
                              colourLines("eq", {{EQ::colourValue, "white"}, {EQ::colourFill, "red"}})));
    ASSERT_NE(eq, nullptr);
    startLogCapture();
    // The configurations are made in this paint, so the capture has to be running already.
    drawn(*eq);
    const std::string log = capturedLog();
    EXPECT_THAT(log, HasSubstr("addFilterConfigurationForName is called with id 0 and string 4 Peaks"));
    EXPECT_THAT(log, HasSubstr("adding configuration for id 4, Panned Bandpasses"));
    // Mode 5 is named Tilt, which no configuration matches. It is kept as an entry and falls back
    // to six bands in the last case below.
    EXPECT_THAT(log, HasSubstr("Error: no configuration found for mode: Tilt."));
    EXPECT_EQ(eq->getEqMode(), 0);

    struct Case
    {
        int32_t mode;
        std::vector<EQBandType> types;
        // The height where the first band's area starts: 78 is the middle line, 20 + 10 + 48, for
        // peaks and shelves; 127 is the bottom one, 20 + 117 - 10, for filters.
        float baseline;
    } cases[] = {
        {1, {T::LowShelf, T::Peak, T::Peak, T::HighShelf}, 78.0f},
        {2, {T::Lowpass, T::Bandpass, T::Bandpass, T::Highpass}, 127.0f},
        {3, {T::Bandpass, T::Bandpass, T::Bandpass, T::Bandpass}, 127.0f},
        {4, {T::Bandpass, T::Bandpass, T::Bandpass, T::Bandpass}, 127.0f},
        {0, {T::Peak, T::Peak, T::Peak, T::Peak}, 78.0f},
        {5, fallbackTypes, 127.0f},
    };
    std::vector<EQDrawing> pictures;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // The cases start at 1 and leave 0 until later, because the parameter is at 0 already and
        // setting it first would change nothing.
        views.editor.setValue("EQ", "Mode", float(c.mode));
        EXPECT_EQ(eq->getEqMode(), c.mode);
        EXPECT_EQ(typesOf(*eq), c.types);
        pictures.push_back(drawn(*eq));
        ASSERT_FALSE(pictures.back().polygons.empty());
        EXPECT_FLOAT_EQ(pictures.back().polygons[0].points[0].y, c.baseline); // the first band's area
    }
    // "4 Bandpasses" and "Panned Bandpasses" draw the same.
    const EQDrawing& four = pictures[2];
    // The pictures are in the order of the cases, so positions 2 and 3 are modes 3 and 4.
    const EQDrawing& panned = pictures[3];
    // Equal sizes are required first, as the loops below use one picture's indices on the other.
    ASSERT_EQ(four.polygons.size(), panned.polygons.size());
    ASSERT_EQ(four.polylines.size(), panned.polylines.size());
    for (size_t i = 0; i < four.polylines.size(); ++i)
        for (size_t p = 0; p < four.polylines[i].points.size(); ++p)
            EXPECT_EQ(four.polylines[i].points[p].y, panned.polylines[i].points[p].y);
}

TEST(GenericEQViewTest, TheModeTheParameterHasWhenTheEditorOpensIsShown)
{
    // The configurations are made at the first paint; a mode set before that is not lost.
    ViewsEditor views;
    // Set before the editor opens, so the display has to take the value from the parameter at a
    // time when it has no configurations yet.
    views.editor.setValue("EQ", "Mode", 2);
    EQ* eq = openEQ(views.editor, connected("20 20 221 117"));
    ASSERT_NE(eq, nullptr);
    drawn(*eq);
    EXPECT_EQ(eq->getEqMode(), 2);
    EXPECT_EQ(typesOf(*eq), (std::vector<EQBandType>{T::Lowpass, T::Bandpass, T::Bandpass, T::Highpass}));
}

TEST(GenericEQViewTest, DraggingABandHandleSetsItsFrequencyAndGainAndTheSecondaryButtonItsQ)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    // Twice the design size: 2 design pixels (4 pixels) a dB, 4 pixels a frequency step.
    ASSERT_NE(openEQ(editor, connected("20 20 442 234")), nullptr);
    // Bands start at frequency 50, one over the other. Moving band 1 away leaves band 2 as the
    // first under the pointer.
    editor.setValue("EQ", "F1", 10);
    // Band 2's handle: x = 20 + 2 x (10 + 2 x 50), y = 20 + 2 x 10 + (234 - 40) / 2.
    editor.press(240, 137);
    // 40 pixels right and 40 up are 10 steps and 10 dB at this scale.
    editor.drag(280, 97);
    editor.release(280, 97);
    EXPECT_FLOAT_EQ(editor.value("EQ", "F2"), 60.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "G2"), 10.0f);
    // Band 3 stood under the same press and must not come along.
    EXPECT_FLOAT_EQ(editor.value("EQ", "F3"), 50.0f);

    editor.press(280, 97, 2);
    // Q counts plain pixels even at twice the size: 7 down take it from 20 to 13.
    editor.drag(280, 104);
    EXPECT_FLOAT_EQ(editor.value("EQ", "Q2"), 13.0f);
    // 204 pixels up would pass the end of the range; Q stops at 100.
    editor.drag(280, -100);
    editor.release(280, -100);
    EXPECT_FLOAT_EQ(editor.value("EQ", "Q2"), 100.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "F2"), 60.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "G2"), 10.0f);
}

TEST(GenericEQViewTest, TheOutputGainGoesOnTo36DecibelsWhileTheTriangleStopsAt24AndWhateverTheMode)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ* eq = openEQ(editor, connected("20 20 221 117"));
    ASSERT_NE(eq, nullptr);
    drawn(*eq);
    // The handle's box: 20 pixels at the right edge, about the level's line.
    editor.press(235, 78);
    EXPECT_EQ(eq->getSelectedHandle(), EQ::outputGainHandle);
    // From 78 to 10 is 68 pixels, 34 dB at 2 pixels a dB.
    editor.drag(235, 10);
    EXPECT_FLOAT_EQ(editor.value("EQ", "OG"), 34.0f);
    // 73 pixels would be 36.5 dB, so the limit of 36 takes effect.
    editor.drag(235, 5);
    editor.release(235, 5);
    EXPECT_FLOAT_EQ(editor.value("EQ", "OG"), 36.0f);
    // The triangle is the last polygon painted, and its first point marks the level.
    const ZQ_Point top = drawn(*eq).polygons.back().points[0];
    EXPECT_FLOAT_EQ(top.x, 20.0f + 221.0f - 10.0f);
    EXPECT_FLOAT_EQ(top.y, 78.0f - 48.0f);

    // The press goes where the triangle is drawn, at the 24 dB line, though the value is 36. The
    // 170 pixels down then lead far past the other limit.
    editor.press(235, 30);
    editor.drag(235, 200);
    editor.release(235, 200);
    EXPECT_FLOAT_EQ(editor.value("EQ", "OG"), -36.0f);
    EXPECT_FLOAT_EQ(drawn(*eq).polygons.back().points[0].y, 78.0f + 48.0f);

    // A mode of six bands in place of four during the drag: it goes on with the output gain.
    ASSERT_EQ(eq->getBandCount(), 4);
    editor.press(235, 126);
    editor.setValue("EQ", "Mode", 5);
    // 20 pixels up add 10 dB to -36. If the drag had passed to the fifth band, F5 or G5 would have
    // moved.
    editor.drag(235, 106);
    editor.release(235, 106);
    EXPECT_FLOAT_EQ(editor.value("EQ", "OG"), -26.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "F5"), 50.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "G5"), 0.0f);
}

TEST(GenericEQViewTest, ADoubleClickResetsTheBandsGainInOneUndoStep)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    ASSERT_NE(openEQ(editor, connected("20 20 442 234")), nullptr);
    editor.setValue("EQ", "F1", 10);
    editor.setValue("EQ", "G2", 10);
    // At 10 dB band 2's handle stands 40 pixels above 137, at y 97.
    editor.doubleClick(240, 97);
    EXPECT_FLOAT_EQ(editor.value("EQ", "G2"), 0.0f);
    // A single undo has to bring the gain back, so neither press of the double click may leave a
    // step of its own.
    editor.getViewMan().undo();
    EXPECT_FLOAT_EQ(editor.value("EQ", "G2"), 10.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "F2"), 50.0f);
}

TEST(GenericEQViewTest, AnAltPressSendsWhatItShows)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ* eq = openEQ(editor, connected("20 20 221 117"));
    ASSERT_NE(eq, nullptr);
    editor.setValue("EQ", "G3", -5);
    const float shown = 77.0f;
    // Changes the display's copy alone; the next check shows that the module still has 50.
    eq->setParameterValue(EQ::portFrequency + 1, &shown); // the display only
    EXPECT_FLOAT_EQ(editor.value("EQ", "F2"), 50.0f);
    // Modifier 8 is the alt press. It sends all shown values, so the 77 reaches the module while
    // values that already agreed stay as they were.
    editor.click(25, 25, 8);
    EXPECT_FLOAT_EQ(editor.value("EQ", "F2"), 77.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "G3"), -5.0f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "Q1"), 20.0f);
}

TEST(GenericEQViewTest, TheContextMenuPastesCopiesClearsAndSetsTheMode)
{
    // The only test of this program that copies: until then the shared buffer holds zeros.
    ASSERT_EQ(EQ::getPasteBuffer(), (std::array<float, EQ::editedPorts>{}));
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    EQ* eq = openEQ(editor, connected("20 20 221 117"));
    ASSERT_NE(eq, nullptr);
    drawn(*eq);
    // The first and last band stand for the rest. Band 8 is beyond the bands this mode shows, so
    // the commands are seen to reach hidden bands too.
    const char* keys[] = {"F1", "F8", "G1", "G8", "Q1", "Q8", "OG"};
    auto valuesOf = [&]
    {
        std::vector<float> values;
        for (const char* key : keys)
            values.push_back(editor.value("EQ", key));
        return values;
    };
    const auto choose = [&](const char* entry)
    {
        editor.chooseInNextMenu({entry});
        editor.advanceClock(1000); // not a double click
        editor.click(25, 25, 2);
    };

    choose("Paste");
    // The zero buffer is pasted as it is, so frequencies and Qs go to 0 too and not to their
    // starting 50 and 20.
    EXPECT_EQ(valuesOf(), std::vector<float>(7, 0.0f));

    const std::vector<float> set = {12, 80, 6, -9, 40, 90, -20};
    for (size_t i = 0; i < set.size(); ++i)
        editor.setValue("EQ", keys[i], set[i]);
    choose("Copy");
    choose("Clear");
    // Clear restores the starting values: frequency 50, gain 0, Q 20, output gain 0.
    EXPECT_EQ(valuesOf(), (std::vector<float>{50, 50, 0, 0, 20, 20, 0}));
    choose("Paste");
    EXPECT_EQ(valuesOf(), set);

    startLogCapture();
    choose("LP-BP-BP-HP");
    EXPECT_THAT(capturedLog(), HasSubstr("handled perform menu is called. switching eq mode to 2"));
    EXPECT_FLOAT_EQ(editor.value("EQ", "Mode"), 2.0f);
    // The choice has to arrive in both places, the module's parameter and the display's own mode.
    EXPECT_EQ(eq->getEqMode(), 2);
}

TEST(GenericEQViewTest, ADisplayTwiceTheDesignWidthHas202PointsAndHandlesTwiceAsWide)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    // Twice as wide but no higher, and on the same parameters, so only the horizontal scale
    // differs between the two displays.
    const std::string wide =
        control("wide", "20 200 442 117",
                colourLines("wide", {{EQ::colourValue, "white"}}) + parameterLines("wide", true));
    EQ* narrow = openEQ(editor, script(control("eq", "20 20 221 117", parameterLines("eq", true)) + wide));
    auto* twice = dynamic_cast<EQ*>(editor.findControl("wide"));
    ASSERT_TRUE(narrow && twice);
    editor.setValue("EQ", "F1", 10);

    // The Value curve is the last polyline painted.
    const std::vector<ZQ_Point> curve = drawn(*twice).polylines.back().points;
    ASSERT_EQ(curve.size(), 202u);
    EXPECT_FLOAT_EQ(curve.front().x, 40.0f);
    // More width gives more points, not longer steps: 2 x 101 points, still 2 pixels apart.
    for (size_t i = 1; i < curve.size(); ++i)
        EXPECT_FLOAT_EQ(curve[i].x - curve[i - 1].x, 2.0f) << i;

    // 10.5 pixels right of band 1's centre: inside 1.15 x 10 x 2 / 2, outside 1.15 x 10 / 2.
    editor.press(80.0f + 10.5f, 258.5f);
    // In the wide display band 1's centre is at 20 + 20 + 4 x 10 = 80, in the narrow one at 20 +
    // 10 + 2 x 10 = 50. The same 10.5 pixels fall within a half width of 11.5 but beyond 5.75.
    EXPECT_EQ(twice->getSelectedHandle(), 0);
    editor.release(80.0f + 10.5f, 258.5f);
    editor.press(50.0f + 10.5f, 78.5f);
    EXPECT_EQ(narrow->getSelectedHandle(), -1);
    editor.release(50.0f + 10.5f, 78.5f);
}

TEST(GenericEQViewTest, TheMeterLineWidthIsWrittenAtItsStartAndAtItsDefault)
{
    // A display starts at 1.0, not at the default 0.1: both are written, so that a script read back into
    // a new display keeps either.
    ViewsEditor views;
    EQ* eq = openEQ(views.editor, script(control("eq", "20 20 221 117", "")));
    ASSERT_NE(eq, nullptr);
    auto written = [&]
    {
        std::FILE* file = std::tmpfile();
        eq->outputProperties(file);
        // The position after writing is the length of the text, so it has to be read before the
        // rewind.
        std::string text(size_t(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        return text;
    };
    const std::string first = written();
    EXPECT_THAT(first, HasSubstr("name='MeterLineWidth' id='0' value='1.00'"));
    EXPECT_THAT(first, testing::Not(HasSubstr("HandleSize")));
    // Sets the property to its default, the value a writer might leave out.
    eq->setProperty("MeterLineWidth", 0, "0.1");
    EXPECT_THAT(written(), HasSubstr("name='MeterLineWidth' id='0' value='0.10'"));
}

TEST(GenericEQViewTest, DarkBandOutlinesDrawWithAFiniteAlphaOfAtMostOne)
{
    ViewsEditor views;
    EditorFixture& editor = views.editor;
    const std::string colours = colourLines("eq", {{EQ::colourValue, "white"},
                                                   {EQ::colourOutline + 0, "black"},
                                                   {EQ::colourOutline + 1, "grey20"},
                                                   {EQ::colourOutline + 2, "white"}});
    EQ* eq = openEQ(editor, connected("20 20 221 117", true, colours));
    ASSERT_NE(eq, nullptr);
    // Set well apart, so that all three bands are in view with their outlines.
    const float frequencies[] = {15, 50, 85};
    for (int32_t band = 0; band < 3; ++band)
    {
        const std::string number = std::to_string(band + 1);
        editor.setValue("EQ", ("F" + number).c_str(), frequencies[band]);
        editor.setValue("EQ", ("G" + number).c_str(), 12);
    }
    std::vector<float> alphas;
    // Width 0.1 picks the band outlines from the other polylines. The exact comparison works
    // because the recorder keeps the width as it was passed.
    for (const EQDrawing::Shape& line : drawn(*eq).polylines)
        if (line.width == 0.1f) alphas.push_back(line.rgba[3]);
    // Alpha 0.5 over the luminance: black and the dark grey reach the limit, white keeps 0.5.
    ASSERT_EQ(alphas.size(), 3u);
    // Black has luminance 0, so the plain quotient would be infinite, and any luminance under 0.5
    // gives more than 1. An exact 1 shows that the limit was applied to both.
    EXPECT_EQ(alphas[0], 1.0f);
    EXPECT_EQ(alphas[1], 1.0f);
    EXPECT_FLOAT_EQ(alphas[2], 0.5f);
}

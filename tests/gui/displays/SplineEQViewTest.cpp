// The spline EQ in the editor on the views test product's "EQ" module: the port laws (semitones above
// 55 Hz, the Q curve through 4 at the middle), the responses from the filter coefficients, drags, the
// double click, the wheel on the hovered band, the hover that holds automation off and the ports of
// the bands without records.
#include "EQRecordingContext.h"
#include "gui/displays/ZQ_View_SplineEQ.h"
#include "support/ViewsTestProduct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using SplineEQ = ZQ_View_SplineEQ;

// Builds the editor script one line per colour and port. The view has 27 colour slots and 27
// ports; this sets 26 slots and connects 25 ports, leaving the two morph ports alone.
std::string splineScript()
{
    std::string lines = "CONTROL type='Pane' name='Main' bounds='0 0 1100 300' parent='root'\n"
                        "CONTROL type='SplineEQ_View' name='eq' bounds='20 20 1016 216' parent='Main'\n";
    auto colour = [&](int32_t slot, const char* name)
    {
        lines += "PROPERTY control='eq' name='colours' id='" + std::to_string(slot) + "' value='" + name + "'\n";
    };
    colour(SplineEQ::colourMixedCurve, "white");
    colour(SplineEQ::colourZeroLine, "grey20");
    for (int32_t k = 0; k < 4; ++k)
    {
        // A kind of colour takes four neighbouring slots, one for each band, so band k is found at
        // the base slot plus k.
        colour(SplineEQ::colourHandle + k, "white");
        colour(SplineEQ::colourCurve + k, "white");
        colour(SplineEQ::colourFill + k, "grey20");
        colour(SplineEQ::colourHoveredHandle + k, "red");
        colour(SplineEQ::colourHoveredCurve + k, "red");
        // Red has no green part while grey20 and white do, so a test can tell a hovered band from
        // the others by the green channel alone.
        colour(SplineEQ::colourHoveredFill + k, "red");
    }
    auto parameter = [&](const std::string& port, const std::string& key)
    {
        lines += "PARAMETER control='eq' port='" + port + "' module='EQ' parameter='" + key + "'\n";
    };
    // All eight bands are connected although the view keeps four records, because the last but one
    // test needs live parameters behind the surplus ports.
    for (int32_t band = 1; band <= 8; ++band)
    {
        const std::string n = std::to_string(band);
        parameter("Freq Band " + n, "SF" + n);
        parameter("Gain Band " + n, "SG" + n);
        parameter("Q Band " + n, "SQ" + n);
    }
    parameter("Global Gain", "SGG");
    return lines;
}

// The plot is 1000 x 200 at 28, 28: the zero line at y 128, 200 / 24 pixels a dB.
constexpr float plotX = 28.0f, plotY = 28.0f, plotW = 1000.0f, plotH = 200.0f;

class SplineEQViewTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(splineScript());
        editor.open(1100, 300);
        view = dynamic_cast<SplineEQ*>(editor.findControl("eq"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the view
        // without checking it again.
        ASSERT_NE(view, nullptr);
    }

    // Where the band's handle is drawn, in editor coordinates: the plot's origin is already added,
    // so the result can go straight to the mouse calls. The band index counts from 0 while
    // parameter names count from 1, so handleOf(0) goes with SF1. It is not range checked.
    ZQ_Point handleOf(int32_t band) const
    {
        std::vector<ZQ_Point> points;
        ZQ_Point handle;
        view->computeBandCurve(points, handle, view->getBands()[size_t(band)]);
        return handle;
    }
    // The same computation as handleOf, but these points are in plot coordinates, starting at x 0.
    // Comparing them with a handle means subtracting plotX and plotY first.
    std::vector<ZQ_Point> curveOf(int32_t band) const
    {
        std::vector<ZQ_Point> points;
        ZQ_Point handle;
        view->computeBandCurve(points, handle, view->getBands()[size_t(band)]);
        return points;
    }
    // The pointer comes to rest there: it enters the display, then moves.
    void hover(ZQ_Point at)
    {
        editor.drag(at.x, at.y - 1.0f);
        editor.drag(at.x, at.y);
    }
    // Each call paints into a fresh context, so the result holds one picture and nothing from
    // earlier draws.
    EQDrawing drawn()
    {
        EQRecordingContext context;
        view->draw(&context);
        return context.drawing;
    }

    ViewsEditor views;
    // Bound to a member of views, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    EditorFixture& editor = views.editor;
    SplineEQ* view = nullptr;
};

// y of a level in dB, in plot coordinates.
float splineYOfLevel(float decibels)
{
    // y grows downwards over a range of 24 dB: +12 dB gives 0, 6 dB gives 200 - 18 * 200 / 24 =
    // 50, 0 dB gives 100 and -12 dB gives 200.
    return plotH - (decibels + 12.0f) * plotH / 24.0f;
}
} // namespace

TEST_F(SplineEQViewTest, PortsSlotsAndNamesAreThoseScriptsUse)
{
    EXPECT_EQ(view->getNumPorts(), 27);
    for (const char* port : {"Freq Band 1", "Gain Band 8", "Q Band 5", "Global Gain", "Snapshot Morph", "Morph Gain 1"})
        EXPECT_NE(view->findPort(port), nullptr) << port;
    EXPECT_EQ(view->getNumColours(), 27);
    // Slots count from 0 and their names from 1, so the fourth slot of the group ends in 4.
    EXPECT_STREQ(view->getColourName(SplineEQ::colourHoveredFill + 3), "HoveredFill4");
    EXPECT_STREQ(view->getGraphicName(0), "Background");
    // Made directly by the factory, outside the script, so no parameter has changed its bands. The
    // test owns this control.
    std::unique_ptr<ZQ_ViewControl> made(SplineEQ::create(&editor.getViewMan(), {0, 0, 221, 117}));
    // Only the prefix is compared, so the test does not depend on what follows it in the name.
    EXPECT_THAT(made->getName(), testing::StartsWith("EQ_Spline_View "));
    EXPECT_STREQ(made->getControlType(), "SplineEQ_View");
    // Its own four bands before any port: a low shelf, two bells and a high shelf.
    const auto& bands = static_cast<SplineEQ*>(made.get())->getBands();
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].type, SplineEQ::BandType::LowShelf);
    EXPECT_EQ(bands[3].type, SplineEQ::BandType::HighShelf);
    EXPECT_FLOAT_EQ(bands[2].frequency, 2000.0f);
    EXPECT_FLOAT_EQ(bands[1].q, 1.0f);
}

// Checks the conversion from port values to band values. Pitch 36 is three octaves above 55 Hz, so
// 55 * 2^(36 / 12) = 440 Hz.
TEST_F(SplineEQViewTest, ThePortsGiveHertzFromSemitonesAndQFromItsCurve)
{
    struct Case
    {
        // The Q port runs from 0 to 100. The ends and the middle are enough to show that the law
        // is not a straight line, which would give 6.05 at 50.
        float position, q;
    } cases[] = {{50, 4.0f}, {0, 0.1f}, {100, 12.0f}};
    for (const Case& c : cases)
    {
        editor.setValue("EQ", "SQ1", c.position);
        EXPECT_NEAR(view->getBands()[0].q, c.q, 1e-4f) << c.position;
    }
    editor.setValue("EQ", "SF1", 36);
    EXPECT_FLOAT_EQ(view->getBands()[0].frequency, 440.0f);
    EXPECT_FLOAT_EQ(view->getBands()[0].pitch, 36.0f);
    editor.setValue("EQ", "SGG", 12);
    // 12 dB at 200 / 24 pixels a dB is 100 pixels, negative because a gain moves things up. The
    // handle of a band at 0 dB therefore goes from y 128 to 28, the top of the plot.
    EXPECT_FLOAT_EQ(view->getGlobalGainOffset(), -plotH / 2.0f);
    EXPECT_FLOAT_EQ(handleOf(0).y, plotY + splineYOfLevel(0) - plotH / 2.0f);
}

TEST_F(SplineEQViewTest, ABandsCurveIsItsFilterResponseOnePointAPixel)
{
    editor.setValue("EQ", "SF2", 48); // 880 Hz
    editor.setValue("EQ", "SG2", 6);
    editor.setValue("EQ", "SF1", 12); // 110 Hz
    editor.setValue("EQ", "SG1", 6);
    const std::vector<ZQ_Point> bell = curveOf(1);
    // One point for each of the 1000 pixels, plus one closing point at each end. The first two
    // points both lie at x 0, which is why pixel p is found at index p + 1 below.
    ASSERT_EQ(bell.size(), size_t(plotW) + 2);
    EXPECT_EQ(bell.front().x, 0.0f);
    EXPECT_EQ(bell.back().x, plotW);
    for (size_t i = 1; i + 1 < bell.size(); ++i)
        ASSERT_EQ(bell[i].x, float(i - 1));
    // The bell reaches its gain at its frequency and leaves the far ends alone.
    const ZQ_Point handle = handleOf(1);
    const ZQ_Point& top = bell[size_t(std::lround(handle.x - plotX)) + 1];
    // The handle is placed from the band's gain and the curve from the filter's response, sampled
    // at whole pixels, so they agree closely but not exactly.
    EXPECT_NEAR(top.y, handle.y - plotY, 1.5f);
    EXPECT_NEAR(bell.front().y, splineYOfLevel(0), 0.5f);
    EXPECT_NEAR(bell.back().y, splineYOfLevel(0), 0.5f);
    // The low shelf lifts the low end and not the high one.
    const std::vector<ZQ_Point> shelf = curveOf(0);
    EXPECT_LT(shelf.front().y, splineYOfLevel(4.5f)); // a gentle shelf: not all of its 6 dB at 20 Hz
    EXPECT_GT(shelf.front().y, splineYOfLevel(6.1f));
    EXPECT_NEAR(shelf.back().y, splineYOfLevel(0), 0.5f);
    // The mixed curve is their sum.
    const EQDrawing picture = drawn();
    // One fill for each band, then a line for each band with the mixed curve as the fifth and
    // last, on top of the others.
    ASSERT_EQ(picture.polygons.size(), 4u);
    ASSERT_EQ(picture.polylines.size(), 5u);
    const std::vector<ZQ_Point>& mixed = picture.polylines.back().points;
    // The mixed curve has no closing points, so its index is the pixel itself. Unlike curveOf, it
    // is recorded in editor coordinates.
    ASSERT_EQ(mixed.size(), size_t(plotW));
    // Both curves' y values include the zero line at 100, so adding them counts it twice and one
    // has to come off: 60 and 100 give 60. The other two bands are at 0 dB and add nothing.
    EXPECT_NEAR(mixed[0].y, plotY + shelf[0].y + bell[0].y - splineYOfLevel(0), 0.01f);
    EXPECT_EQ(picture.polylines.back().width, 2.0f);
}

TEST_F(SplineEQViewTest, AHandleDraggedTo440HertzSends36AndItsGain)
{
    editor.setValue("EQ", "SF2", 36);
    // The second band is put at 440 Hz only to learn that frequency's x from the view itself. Its
    // handle stays at 0 dB, 50 pixels below the drag's target, so the later press at 6 dB finds
    // the first band.
    const float x440 = std::round(handleOf(1).x);
    const ZQ_Point first = handleOf(0);
    editor.press(std::round(first.x), std::round(first.y));
    editor.drag(x440, plotY + splineYOfLevel(6));
    editor.release(x440, plotY + splineYOfLevel(6));
    // The pitch is only near 36 because x was rounded to a whole pixel. The target y is exactly
    // 78, so the gain can be compared as equal.
    EXPECT_NEAR(editor.value("EQ", "SF1"), 36.0f, 0.1f);
    EXPECT_FLOAT_EQ(editor.value("EQ", "SG1"), 6.0f);
    EXPECT_NEAR(view->getBands()[0].frequency, 440.0f, 5.0f);
    // Beyond the plot the pointer's place is held at its edge.
    editor.press(x440, plotY + splineYOfLevel(6));
    // The plot ends at 1028, 228, so this point is outside on both axes and gives the highest
    // frequency together with the lowest gain.
    editor.drag(2000, 500);
    editor.release(2000, 500);
    EXPECT_NEAR(view->getBands()[0].frequency, 20000.0f, 400.0f); // within the fast powers' 2 %
    EXPECT_FLOAT_EQ(editor.value("EQ", "SG1"), -12.0f);
}

TEST_F(SplineEQViewTest, ADoubleClickResetsTheGainAndFlattensTheCurve)
{
    editor.setValue("EQ", "SG2", 6);
    // Read after the gain is set, because the handle moves up with it and the double click has to
    // land on it.
    const ZQ_Point handle = handleOf(1);
    editor.doubleClick(std::round(handle.x), std::round(handle.y));
    EXPECT_FLOAT_EQ(editor.value("EQ", "SG2"), 0.0f);
    // At 0 dB a bell has no effect at any frequency, so each point must lie on the zero line, not
    // just the one at the handle.
    for (const ZQ_Point& p : curveOf(1))
        ASSERT_NEAR(p.y, splineYOfLevel(0), 1e-3f);
}

TEST_F(SplineEQViewTest, ABandBelow20HertzKeepsItsHandleAtTheLeftEdge)
{
    editor.setValue("EQ", "SF1", -24);
    // Two octaves below 55 Hz: 55 / 4 = 13.75. The band keeps its real frequency, and only the
    // place of its handle is limited to the plot.
    EXPECT_FLOAT_EQ(view->getBands()[0].frequency, 13.75f);
    EXPECT_FLOAT_EQ(handleOf(0).x, plotX);
    const std::vector<ZQ_Point> curve = curveOf(0);
    EXPECT_EQ(curve.front().x, 0.0f);
    EXPECT_EQ(curve.size(), size_t(plotW) + 2);
}

TEST_F(SplineEQViewTest, AutomationWaitsWhileThePointerRestsOnAHandleAndIsShownAfter)
{
    const ZQ_Point handle = handleOf(2);
    hover({std::round(handle.x), std::round(handle.y)});
    EXPECT_EQ(view->getHoveredBand(), 2);
    editor.setValue("EQ", "SG3", 6);
    editor.setValue("EQ", "SF3", 72);
    // The parameters have moved on, but the view keeps its old values so that the handle does not
    // slip from under the pointer.
    EXPECT_FLOAT_EQ(view->getBands()[2].gain, 0.0f);
    EXPECT_FLOAT_EQ(view->getBands()[2].pitch, 60.0f);
    // The hovered band in its colours, with its frequency.
    const EQDrawing picture = drawn();
    // The text shows the held pitch: 55 * 2^(60 / 12) = 1760 Hz, not the 3520 Hz already waiting.
    EXPECT_EQ(picture.texts, std::vector<std::string>{"1760 Hz"});
    EXPECT_EQ(picture.polygons[2].rgba[1], 0.0f);
    EXPECT_EQ(picture.polygons[1].rgba[1], picture.polygons[3].rgba[1]);

    // Far enough to leave the handle. Ending the hover is what brings in both waiting values,
    // without another change of the parameters.
    editor.drag(std::round(handle.x) + 100.0f, std::round(handle.y) + 50.0f);
    EXPECT_EQ(view->getHoveredBand(), -1);
    EXPECT_FLOAT_EQ(view->getBands()[2].gain, 6.0f);
    EXPECT_FLOAT_EQ(view->getBands()[2].frequency, 3520.0f);
    EXPECT_TRUE(drawn().texts.empty());
}

TEST_F(SplineEQViewTest, AutomationDuringADragIsShownWhenItEnds)
{
    const ZQ_Point handle = handleOf(2);
    const float x = std::round(handle.x), y = plotY + splineYOfLevel(3);
    editor.press(x, std::round(handle.y));
    editor.drag(x, y);
    // 3 dB is 25 pixels above the zero line. The drag writes to the parameter at once, before the
    // button is released.
    EXPECT_FLOAT_EQ(editor.value("EQ", "SG3"), 3.0f);
    // A change from outside while the button is still down. The view holds it back and takes it
    // over on release, so the latest value wins over the dragged one.
    editor.setValue("EQ", "SG3", -6);
    EXPECT_FLOAT_EQ(view->getBands()[2].gain, 3.0f);
    editor.release(x, y);
    EXPECT_FLOAT_EQ(view->getBands()[2].gain, -6.0f);
}

TEST_F(SplineEQViewTest, TheWheelOverAHoveredBandMovesItsQPort)
{
    const ZQ_Point handle = handleOf(2);
    editor.wheel(std::round(handle.x), std::round(handle.y), 3);
    EXPECT_FLOAT_EQ(editor.value("EQ", "SQ3"), 20.0f); // not hovered yet
    hover({std::round(handle.x), std::round(handle.y)});
    editor.wheel(std::round(handle.x), std::round(handle.y), 3);
    // One port unit a wheel step, so 20 goes to 23. Thirty steps down would give -7, and the port
    // stops at 0 instead, where Q is at its lowest.
    EXPECT_NEAR(editor.value("EQ", "SQ3"), 23.0f, 1e-3f);
    editor.wheel(std::round(handle.x), std::round(handle.y), -30);
    EXPECT_NEAR(editor.value("EQ", "SQ3"), 0.0f, 1e-3f);
    EXPECT_NEAR(view->getBands()[2].q, SplineEQ::lowestQ, 1e-5f);
}

TEST_F(SplineEQViewTest, ThePortsOfBandsWithoutRecordsChangeNothing)
{
    // A copy, not a reference: the view's own list would change along with anything the ports did,
    // and the comparison would pass regardless.
    const std::vector<SplineEQ::Band> before = view->getBands();
    for (int32_t band = 5; band <= 8; ++band)
    {
        const std::string n = std::to_string(band);
        editor.setValue("EQ", ("SF" + n).c_str(), 90);
        editor.setValue("EQ", ("SG" + n).c_str(), 9);
        editor.setValue("EQ", ("SQ" + n).c_str(), 70);
    }
    const std::vector<SplineEQ::Band>& after = view->getBands();
    ASSERT_EQ(after.size(), 4u);
    for (size_t b = 0; b < after.size(); ++b)
    {
        // Exact comparison is right here, since nothing should have written to these values at
        // all.
        EXPECT_EQ(after[b].pitch, before[b].pitch);
        EXPECT_EQ(after[b].gain, before[b].gain);
        EXPECT_EQ(after[b].q, before[b].q);
    }
    EXPECT_EQ(drawn().polygons.size(), 4u);
}

TEST_F(SplineEQViewTest, FrequenciesPastTheHalfRateGiveAFiniteCurve)
{
    // Beyond the parameters' range: straight to the display.
    for (const float pitch : {108.0f, 130.0f, -200.0f})
    {
        // The second band's port, as port numbers count from 0. Pitch 108 is 55 * 2^9 = 28160 Hz,
        // 130 is about 100 kHz and -200 about 0.0005 Hz, extremes at which filter coefficients
        // could turn into infinities or NaN.
        view->setParameterValue(SplineEQ::portFrequency + 1, &pitch);
        for (const ZQ_Point& p : curveOf(1))
            ASSERT_TRUE(std::isfinite(p.y)) << pitch;
    }
}

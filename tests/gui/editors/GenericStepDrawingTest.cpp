// The step editor's drawing: selected steps in "Meter", a -1 bar down to the plot's bottom, and an
// unknown step mode logged with no steps drawn.
#include "DrawingRecorder.h"
#include "GenericStepTestSupport.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

namespace GenericStepTest
{
using Kind = DrawingRecorder::Kind;

namespace
{
// Paints the fixture's view into a recorder instead of a window, so bars can be looked up by kind
// and colour name.
class GenericStepDrawingTest : public Fixture
{
  protected:
    // Clears the last picture before painting. The returned reference is the member itself, so
    // later lookups on recorder read this same picture until the next call.
    DrawingRecorder& drawn()
    {
        recorder.clearShapes();
        view->draw(&recorder);
        return recorder;
    }
    DrawingRecorder recorder;
};
} // namespace

TEST_F(GenericStepDrawingTest, SelectedStepsPaintInMeterWhenItIsAssigned)
{
    open();
    // Eleven values, so that step 10, the one selected next, has a bar to draw.
    deliver({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    click(10, 0.0f, shift);
    const auto meterBars = drawn().find(Kind::line, "Meter");
    ASSERT_EQ(meterBars.size(), 1u);
    // The plot starts at x 5, a step is 5 pixels wide and its bar is centred 2 pixels in.
    EXPECT_FLOAT_EQ(meterBars[0].points[0].x, 5.0f + 50.0f + 2.0f) << "step 10's bar";
    EXPECT_EQ(recorder.count(Kind::line, "SelectDot"), 0);
}

TEST_F(GenericStepDrawingTest, AMinusOneBarRunsFromTheCentreLineToThePlotsBottom)
{
    open();
    deliver({-1.0f});
    // 31 plain bars and the playing step's make up all 32.
    ASSERT_EQ(drawn().find(Kind::line, "Line").size(), 31u);
    const auto bars = recorder.find(Kind::line, "Meter");
    ASSERT_EQ(bars.size(), 1u) << "the playing step 0";
    EXPECT_FLOAT_EQ(bars[0].points[0].y, 37.0f - 0.5f);
    EXPECT_FLOAT_EQ(bars[0].points[1].y, 69.0f + 0.5f) << "the plot's bottom at 5 + 64";
    EXPECT_FLOAT_EQ(bars[0].width, 4.0f);
}

TEST_F(GenericStepDrawingTest, AnUnknownStepModeIsLoggedAndDrawsNoSteps)
{
    open({{"Steps", "Stps"}, {"StepMode", "SMode", "Stp"}});
    editor().setValue("Stp", "SMode", 3);
    // The message comes from drawing, so the capture has to start before it.
    startLogCapture();
    drawn();
    EXPECT_NE(capturedLog().find("unknown step mode in generic Step view"), std::string::npos);
    EXPECT_EQ(recorder.count(Kind::line, "Line"), 0);
    EXPECT_EQ(recorder.count(Kind::fillRect, "Dot"), 0);
}
} // namespace GenericStepTest

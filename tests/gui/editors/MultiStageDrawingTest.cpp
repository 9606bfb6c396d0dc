// What the MSEG view draws: the playback pointer from the phase meter, the current envelope in "Line" or
// "OffLine" by its module's usage, the others shaded while in use, the loop bar's region or sustain
// triangle, and the time grid numbered from 1.
#include "DrawingRecorder.h"
#include "MultiStageTestSupport.h"

#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MultiStageTest
{
using Kind = DrawingRecorder::Kind;

namespace
{
class MultiStageDrawingTest : public Fixture
{
  protected:
    void SetUp() override
    {
        open();
        deliver(0, makeEnvelope({{0, 0, 0, 0}, {2, 1, 0, 0}, {7, 0.5f, 0, 0}, {12, 0, 0, 0}}, 1, 2));
        deliver(1, makeEnvelope({{0, 1, 0, 0}, {8, 0, 0, 0}}, 0, 1));
    }
    DrawingRecorder& drawn()
    {
        recorder.clearShapes();
        view->draw(&recorder);
        return recorder;
    }
    void announce(const char* source, int32_t inUse)
    {
        std::string name = source;
        editor().getViewMan().getRootObject()->broadcast(
            viewGraphics, ZQ_Message_ModSourceUsage, inUse, name.data());
    }
    void choose(const std::string& entry)
    {
        editor().chooseInNextMenu({entry});
        click(xOf(10.0f), yOf(0.9f), 2);
    }

    DrawingRecorder recorder;
};
} // namespace

TEST_F(MultiStageDrawingTest, ThePointerShowsThePhaseFromZeroOnAndNotWhileSwitchedOff)
{
    setPhase(0, 3.0f);
    editor().tick();
    ASSERT_FLOAT_EQ(view->getLastPhase(), 3.0f);
    const std::vector<DrawingRecorder::Shape> lines = drawn().find(Kind::line, "PhaseLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].points[0].x, 65.5f);
    EXPECT_FLOAT_EQ(lines[0].points[0].y, 13.5f);
    EXPECT_FLOAT_EQ(lines[0].points[1].y, 137.0f);

    setPhase(0, -1.0f);
    editor().tick();
    EXPECT_EQ(drawn().count(Kind::line, "PhaseLine"), 0) << "an idle envelope";

    setPhase(0, 3.0f);
    editor().tick();
    choose("Pointer off");
    EXPECT_EQ(view->getPointerMode(), ZQ_View_MultiStage::pointerOff);
    EXPECT_EQ(drawn().count(Kind::line, "PhaseLine"), 0);
}

TEST_F(MultiStageDrawingTest, ThePointerFollowsSteps0Point1CoarseAnd0Point02Fine)
{
    setPhase(0, 3.0f);
    editor().tick();
    setPhase(0, 3.05f);
    editor().tick();
    EXPECT_FLOAT_EQ(view->getLastPhase(), 3.0f) << "coarse";
    choose("Pointer fine");
    editor().tick();
    EXPECT_FLOAT_EQ(view->getLastPhase(), 3.05f);
}

TEST_F(MultiStageDrawingTest, TheCurrentEnvelopeIsDrawnOffLineWhileUnusedAndOthersAreShadedOnlyWhileUsed)
{
    announce("MSEG1", 1);
    EXPECT_EQ(drawn().count(Kind::strokeBezier, "Line"), 3);
    EXPECT_EQ(recorder.count(Kind::strokeBezier, "ShadeEnv"), 0) << "MSEG2 is not in use";
    announce("MSEG1", 0);
    announce("MSEG2", 1);
    EXPECT_EQ(drawn().count(Kind::strokeBezier, "OffLine"), 3);
    EXPECT_EQ(recorder.count(Kind::strokeBezier, "Line"), 0);
    const std::vector<DrawingRecorder::Shape> shaded = recorder.find(Kind::strokeBezier, "ShadeEnv");
    ASSERT_EQ(shaded.size(), 1u);
    EXPECT_FLOAT_EQ(shaded[0].points[3].x, xOf(8.0f));
    announce("MSEG2", 0);
    EXPECT_EQ(drawn().count(Kind::strokeBezier, "ShadeEnv"), 0);
}

TEST_F(MultiStageDrawingTest, SegmentsArePulledTowardTheCornerOfTheirLargerBend)
{
    // Segment 0 runs from (5, 140) to (45, 12); curveY 1 pulls both inner points to (45, 140).
    deliver(0, makeEnvelope({{0, 0, 0, 1}, {2, 1, -0.5f, 0.25f}, {4, 0, 0, 0}}, 1, 1));
    announce("MSEG1", 1);
    const std::vector<DrawingRecorder::Shape> lines = drawn().find(Kind::strokeBezier, "Line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].points[1].x, 45.0f, 1e-3f);
    EXPECT_NEAR(lines[0].points[1].y, 140.0f, 1e-3f);
    EXPECT_NEAR(lines[0].points[2].x, 45.0f, 1e-3f);
    // Segment 1, from (45, 12) to (85, 140), by curveX -0.5: the first inner point half way from the
    // third (58.33, 54.67) to (85, 12), the second from (71.67, 97.33) to (45, 140).
    EXPECT_NEAR(lines[1].points[1].x, 71.67f, 0.01f);
    EXPECT_NEAR(lines[1].points[1].y, 33.33f, 0.01f);
    EXPECT_NEAR(lines[1].points[2].x, 58.33f, 0.01f);
    EXPECT_NEAR(lines[1].points[2].y, 118.67f, 0.01f);
}

TEST_F(MultiStageDrawingTest, EqualLoopMarksShowTheSustainTriangleOtherwiseTheLoopRegion)
{
    DrawingRecorder& regions = drawn();
    const std::vector<DrawingRecorder::Shape> region = regions.find(Kind::fillRect, "LoopRegion");
    ASSERT_EQ(region.size(), 1u);
    EXPECT_FLOAT_EQ(region[0].points[0].x, xOf(2.0f));
    EXPECT_FLOAT_EQ(region[0].points[1].x, xOf(7.0f));
    EXPECT_FLOAT_EQ(region[0].points[1].y, 12.0f);
    EXPECT_EQ(regions.count(Kind::fillPath, "LoopRegion"), 0);

    deliver(0, makeEnvelope({{0, 0, 0, 0}, {2, 1, 0, 0}, {7, 0.5f, 0, 0}, {12, 0, 0, 0}}, 2, 2));
    DrawingRecorder& sustain = drawn();
    EXPECT_EQ(sustain.count(Kind::fillRect, "LoopRegion"), 0);
    const std::vector<DrawingRecorder::Shape> triangles = sustain.find(Kind::fillPath, "LoopRegion");
    ASSERT_EQ(triangles.size(), 1u);
    const float x = xOf(7.0f);
    ASSERT_EQ(triangles[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(triangles[0].points[0].x, x - 8.0f);
    EXPECT_FLOAT_EQ(triangles[0].points[0].y, 2.0f);
    EXPECT_FLOAT_EQ(triangles[0].points[1].x, x);
    EXPECT_FLOAT_EQ(triangles[0].points[1].y, 11.0f);
    EXPECT_FLOAT_EQ(triangles[0].points[2].x, x + 8.0f);
}

TEST_F(MultiStageDrawingTest, TheGridNumbersUnitsFromOneAndThinsOutPast24Units)
{
    std::vector<std::string> labels = drawn().texts();
    ASSERT_EQ(labels.size(), 16u) << "units 0 to 15; the last one lies too far right";
    EXPECT_EQ(labels.front(), "1");
    EXPECT_EQ(labels.back(), "16");
    const std::vector<DrawingRecorder::Shape> first = recorder.find(Kind::text, "Text");
    EXPECT_FLOAT_EQ(first[0].points[0].x, 8.5f);
    EXPECT_FLOAT_EQ(first[0].points[0].y, 0.0f);
    EXPECT_EQ(recorder.count(Kind::line, "Grid"), 17 + 2) << "a line per unit and the loop bar's two";

    view->setZoom(64.0f, 0.0f);
    labels = drawn().texts();
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "1");
    EXPECT_EQ(labels[1], "5") << "every fourth unit of 64";
    EXPECT_EQ(labels[2], "9");
}

TEST_F(MultiStageDrawingTest, PointsShowTheLoopMarksAndTheHoverPoint)
{
    press(xOf(7.0f), yOf(0.5f));
    DrawingRecorder& dots = drawn();
    EXPECT_EQ(dots.count(Kind::fillRect, "SelectDot"), 1);
    EXPECT_EQ(dots.count(Kind::fillRect, "LoopPoint"), 1) << "point 1; point 2 is pressed";
    EXPECT_EQ(dots.count(Kind::fillRect, "Dot"), 2);
    editor().release(xOf(7.0f), yOf(0.5f));
    view->setProperty("dot shape", 0, "circle");
    EXPECT_EQ(drawn().count(Kind::fillCircle, "LoopPoint"), 2);
    EXPECT_EQ(recorder.count(Kind::fillBezier, "Fill"), 1);
}
} // namespace MultiStageTest

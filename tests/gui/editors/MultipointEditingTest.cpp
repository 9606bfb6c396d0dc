// The multipoint editor's mouse: moving points past their neighbours, point 0 and the end dot, the hit
// test between two dots, the rubber band and shift selection, bending, the one-shot ending, and drawing
// table samples free, on a line and erasing them.
#include "DrawingRecorder.h"
#include "MultipointTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace MultipointTest
{
using Kind = DrawingRecorder::Kind;

namespace
{
// Every test starts from the same four points, at x 0, 0.2, 0.4 and 0.6, in all 16 waves.
// Coordinates are the curve's own: x runs from 0 to 1 and y grows downwards, so 0.3 lies below the
// centre line and -0.3 above it.
class MultipointEditingTest : public Fixture
{
  protected:
    void SetUp() override
    {
        open();
        ZQ_MultipointCurveSet set = makeSet({{0, 0}, {0.2f, 0.3f}, {0.4f, -0.3f}, {0.6f, 0.1f}});
        for (int32_t wave = 0; wave < 16; ++wave)
        {
            // Only point 1 is bent, and its inner and outer values differ, so the tests can
            // recognise it after its index changes and would notice the two being mixed up.
            set.inCurvature[wave][1] = 0.25f;
            set.outCurvature[wave][1] = -0.5f;
        }
        deliver(set);
    }
    bool selected(int32_t point) const { return view->getSelection().has(point); }
};
} // namespace

TEST_F(MultipointEditingTest, APointDraggedPastItsNeighbourSwapsWithItAndKeepsItsSelectionAndBends)
{
    // Point 1 passes point 2, which lies at 0.4, so the two trade indices and everything belonging
    // to the dragged point is then read at index 2. The tolerance of 1/320 is one pixel of the 320
    // pixel wide inner rectangle.
    dragPoint(1, 0.5f, 0.3f);
    EXPECT_NEAR(x(2), 0.5f, 1.0f / 320.0f);
    EXPECT_FLOAT_EQ(view->getCurveSet().inCurvature[0][2], 0.25f);
    EXPECT_FLOAT_EQ(view->getCurveSet().outCurvature[0][2], -0.5f);
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(1));
    EXPECT_FLOAT_EQ(x(1), 0.4f) << "the neighbour moved down one place";
    EXPECT_FLOAT_EQ(y(1), -0.3f);
    EXPECT_EQ(view->getSelection().count, 1);
    EXPECT_FLOAT_EQ(view->getCurveSet().pointX[1][1], 0.2f) << "other waves stay";
    EXPECT_TRUE(engineMatchesView());

    // And back to the left past it again, to the start at most.
    dragPoint(2, -0.5f, 0.3f);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    // The drag aims left of the start, yet the point stops at x 0 and stays at index 1, as point 0
    // keeps its place.
    EXPECT_NEAR(x(1), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(view->getCurveSet().inCurvature[0][1], 0.25f);
    EXPECT_TRUE(selected(1));
}

TEST_F(MultipointEditingTest, PointZeroAndTheEndDotStandingForItMoveOnlyVertically)
{
    dragPoint(0, 0.3f, 0.5f);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_NEAR(y(0), 0.5f, 1.0f / 80.0f);
    // The drag aimed at x 0.3, beyond point 1 at 0.2. Since point 0 takes no horizontal movement,
    // no swap happens either.
    EXPECT_FLOAT_EQ(x(1), 0.2f);

    click(xOf(0.8f), yOf(-0.8f)); // clears the selection
    // The end dot's index is one past the last point, here 4. The hit test returns that index
    // itself, while the drag and the selection below act on point 0.
    const int32_t end = view->getCurveSet().numPoints;
    EXPECT_EQ(view->hitTestPoint(view->dotPosition(end)), end);
    dragPoint(end, 0.7f, -0.25f);
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_NEAR(y(0), -0.25f, 1.0f / 80.0f);
    EXPECT_FLOAT_EQ(x(3), 0.6f);
    EXPECT_TRUE(selected(0));
    EXPECT_EQ(view->getSelection().count, 1);
}

TEST_F(MultipointEditingTest, APressMidwayBetweenTwoDotsSevenPixelsApartTakesTheLowerIndex)
{
    // The dots land at x 5 + 156.5 = 161.5 and 5 + 163.5 = 168.5. A press at 165 is 3.5 pixels
    // from both, a tie that goes to index 1; at 166 the distances are 4.5 and 2.5, so index 2
    // wins.
    deliver(makeSet({{0, 0}, {156.5f / 320.0f, 0}, {163.5f / 320.0f, 0}, {0.9f, 0.5f}}));
    EXPECT_EQ(view->hitTestPoint({165.0f, 85.0f}), 1);
    EXPECT_EQ(view->hitTestPoint({166.0f, 85.0f}), 2);
    EXPECT_EQ(view->hitTestPoint({165.0f, 93.0f}), -1) << "8 pixels off reach no dot";
    click(165.0f, 85.0f);
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(selected(2));
}

TEST_F(MultipointEditingTest, TheRubberBandAndShiftSelectAndASelectedPointDragsTheOthersAlong)
{
    // The press must miss every dot, or it would start a point drag. The band spans x 0.15 to 0.45
    // and y -0.6 to 0.5, which encloses points 1 and 2 and leaves out point 3 at x 0.6.
    press(xOf(0.15f), yOf(-0.6f));
    editor().drag(xOf(0.3f), yOf(-0.2f));
    EXPECT_TRUE(view->isRubberBandActive());
    editor().drag(xOf(0.45f), yOf(0.5f));
    editor().release(xOf(0.45f), yOf(0.5f));
    EXPECT_FALSE(view->isRubberBandActive());
    EXPECT_TRUE(selected(1));
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(3));
    EXPECT_EQ(view->getSelection().count, 2);

    // Shift toggles a dot without dragging it.
    click(xOf(0.6f), yOf(0.1f), shift);
    EXPECT_TRUE(selected(3));
    click(xOf(0.6f), yOf(0.1f), shift);
    EXPECT_FALSE(selected(3));

    // Dragging a selected point moves every selected one, within the room the last leaves.
    dragPoint(1, 0.3f, 0.2f);
    EXPECT_NEAR(x(1), 0.3f, 1.0f / 320.0f);
    EXPECT_NEAR(x(2), 0.5f, 1.0f / 320.0f);
    EXPECT_NEAR(y(2), -0.4f, 1.0f / 80.0f);
    // The selected points are at 0.3 and 0.5, so the pair can move right by 0.5 at most, although
    // the mouse asks for 0.7. Both pass the unselected point at 0.6, which drops to index 1, so
    // they end up at indices 2 and 3.
    dragPoint(1, 1.0f, 0.2f);
    EXPECT_LE(x(2), 1.0f);
    EXPECT_NEAR(x(3), 1.0f, 1e-6f) << "the point that went furthest reached the end";
    EXPECT_EQ(view->getSelection().count, 2);
    EXPECT_TRUE(engineMatchesView());

    // A press on a dot outside the selection selects it alone.
    click(view->dotPosition(0).x, view->dotPosition(0).y);
    EXPECT_EQ(view->getSelection().count, 1);
    EXPECT_TRUE(selected(0));
}

TEST_F(MultipointEditingTest, ControlAndAltDragsBendTheInnerAndOuterCurvature)
{
    const ZQ_Point at = view->dotPosition(2);
    // The bend follows the distance from the press at 100 pixels to one unit, and the release
    // position still counts: 30 pixels up give -0.3, where the drag alone would give -0.2.
    press(at.x, at.y, control);
    editor().drag(at.x, at.y - 20.0f);
    editor().release(at.x, at.y - 30.0f);
    EXPECT_NEAR(view->getCurveSet().inCurvature[0][2], -0.3f, 1e-5f) << "upwards is sharper";
    EXPECT_EQ(view->getCurveSet().outCurvature[0][2], 0.0f);
    EXPECT_FLOAT_EQ(y(2), -0.3f) << "a bend leaves the point";

    // With alt added, both curvatures change. The 300 pixels would add 3.0 to -0.3 and to 0, and
    // both results are limited to 1.
    press(at.x, at.y, control | alt);
    editor().drag(at.x, at.y + 300.0f);
    editor().release(at.x, at.y + 300.0f);
    EXPECT_FLOAT_EQ(view->getCurveSet().inCurvature[0][2], 1.0f);
    EXPECT_FLOAT_EQ(view->getCurveSet().outCurvature[0][2], 1.0f);
    EXPECT_TRUE(engineMatchesView());
}

TEST_F(MultipointEditingTest, InOneShotModeTheLastSegmentAndTheEndDotLieOnTheBottomEdge)
{
    setMode(1);
    DrawingRecorder recorder;
    recorder.setSize(400, 400);
    view->draw(&recorder);
    const std::vector<DrawingRecorder::Shape> curve = recorder.find(Kind::polyline, "Line");
    // Four points make four segments, each its own polyline, the last one running from point 3 to
    // the end. The dots number five because the end dot is drawn as well.
    ASSERT_EQ(curve.size(), 4u);
    EXPECT_FLOAT_EQ(curve.back().points.back().x, xOf(1.0f) + 0.5f);
    EXPECT_FLOAT_EQ(curve.back().points.back().y, yOf(1.0f));
    const std::vector<DrawingRecorder::Shape> dots = recorder.find(Kind::fillRect, "Dot");
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_FLOAT_EQ(dots.back().points[0].x, xOf(1.0f) - 2.5f);
    EXPECT_FLOAT_EQ(dots.back().points[0].y, yOf(1.0f) - 2.5f);
    // The screen's y grows downwards but rendered samples are positive upwards, so the bottom edge
    // at y 1 comes out as -1.
    EXPECT_NEAR(view->renderWave(0)[255], -1.0f, 0.02f)
        << "the rendered wave ends at the bottom, up positive";

    setMode(0);
    recorder.clearShapes();
    view->draw(&recorder);
    EXPECT_FLOAT_EQ(recorder.find(Kind::polyline, "Line").back().points.back().y, yOf(0.0f))
        << "periodic: back at point 0";
}

TEST_F(MultipointEditingTest, TableSamplesAreDrawnFreeOnALineFromThePressAndErased)
{
    setMode(2);
    // A free drag fills the samples it skips.
    press(sampleX(50), valueY(0.5f));
    editor().drag(sampleX(54), valueY(0.1f));
    editor().release(sampleX(54), valueY(0.1f));
    // The pointer reads the view's own table, so the strokes that follow show through it without
    // fetching it again.
    const float* table = view->getWaveTables().value[0];
    for (int32_t k = 51; k < 54; ++k)
        EXPECT_NEAR(table[k], table[50] + (table[54] - table[50]) * float(k - 50) / 4.0f, 1e-5f);

    // A control drag from 10 to 40 and back to 30 leaves 31 to 39 on the first line.
    press(sampleX(10), valueY(0.5f), control);
    // The first line falls from 0.5 to -0.5, giving about -0.3 at sample 34. Coming back to 30
    // redraws samples 10 to 30 only, with sample 25 at about 0.725, and what the longer line left
    // beyond 30 remains.
    editor().drag(sampleX(40), valueY(-0.5f));
    editor().drag(sampleX(30), valueY(0.8f));
    editor().release(sampleX(30), valueY(0.8f));
    // valueY lies half a pixel off the row where a value is drawn, so 0.5 is stored as about
    // 0.506. The loops therefore interpolate between stored samples instead of the nominal values.
    EXPECT_NEAR(table[10], 0.5f, 0.02f);
    EXPECT_NEAR(table[30], 0.8f, 0.02f);
    for (int32_t k = 31; k < 40; ++k)
        EXPECT_NEAR(table[k], table[10] + (table[40] - table[10]) * float(k - 10) / 30.0f, 1e-5f) << k;
    for (int32_t k = 11; k < 30; ++k)
        EXPECT_NEAR(table[k], table[10] + (table[30] - table[10]) * float(k - 10) / 20.0f, 1e-5f) << k;

    // Alt erases; a drag beyond the rectangle is limited, a press there draws nothing.
    press(sampleX(10), valueY(0.5f), alt);
    editor().release(sampleX(10), valueY(0.5f));
    EXPECT_EQ(table[10], 0.0f);
    press(sampleX(100), valueY(0.5f));
    // Height 1 is above the inner rectangle, whose top is at 5, and would mean a value of about
    // 1.06. A stroke begun inside goes on there, held at 1.
    editor().release(sampleX(100), 1.0f);
    EXPECT_FLOAT_EQ(table[100], 1.0f);
    click(sampleX(90), 1.0f);
    EXPECT_EQ(table[90], 0.0f);
    EXPECT_TRUE(engineMatchesView());
}
} // namespace MultipointTest

// The spline editors' shared view: the mapping of the visible range and the stroking of a curve by
// pixel columns, at most 2048 points, clipped to the area's columns; and the ordered editor drawing one
// curve into a rectangle with it.
#include "gui/editors/ZQ_SplineView.h"
#include "gui/editors/ZQ_SplineWaveEditor.h"
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Context.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the points of each polyline and each line.
class StrokeRecorder : public ZQ_Context
{
  public:
    StrokeRecorder() { setSize(100, 100); }
    bool isDrawable() override { return true; }
    void strokePolyline(const ZQ_Point* points, int32_t count, float, bool) override
    {
        strokes.emplace_back(points, points + count);
    }
    void drawLine(ZQ_Point from, ZQ_Point to, float) override { strokes.push_back({from, to}); }
    void fillCircle(ZQ_Point centre, float) override { dots.push_back(centre); }
    void strokeCircle(ZQ_Point centre, float, float) override { circles.push_back(centre); }

    std::vector<std::vector<ZQ_Point>> strokes;
    std::vector<ZQ_Point> dots;
    std::vector<ZQ_Point> circles;
};

SplineCurve straightLine(ZQ_Point from, ZQ_Point to)
{
    return SplineCurve::fromKnots(from, {1.0f / 3, 1.0f / 3}, to, {2.0f / 3, 2.0f / 3});
}
} // namespace

TEST(SplineViewTest, TheVisibleRangeFillsTheArea)
{
    const ZQ_SplineView view{{10, 20, 200, 100}, 0.25f, 0.75f};
    const ZQ_Point left = view.toView({1, 1}, 4);
    EXPECT_FLOAT_EQ(left.x, 10.0f);
    EXPECT_FLOAT_EQ(left.y, 20.0f);
    const ZQ_Point back = view.toCurve(view.toView({2.6f, 0.3f}, 4), 4);
    EXPECT_FLOAT_EQ(back.x, 2.6f);
    EXPECT_FLOAT_EQ(back.y, 0.3f);
}

TEST(SplineViewTest, CurvesAreStrokedByColumnsInsideTheArea)
{
    const ZQ_SplineView view{{10, 0, 50, 100}, 0, 1};
    StrokeRecorder recorder;
    // Inside: both ends and the 19 columns between them.
    view.strokeCurve(recorder, straightLine({20, 10}, {40, 50}), 1);
    // Beyond the right edge: the columns up to it, no end.
    view.strokeCurve(recorder, straightLine({50, 10}, {80, 70}), 1);
    // Under 2 pixels wide: a straight line.
    view.strokeCurve(recorder, straightLine({30, 10}, {31.5f, 90}), 1);
    ASSERT_EQ(recorder.strokes.size(), 3u);
    const std::vector<ZQ_Point>& inside = recorder.strokes[0];
    ASSERT_EQ(inside.size(), 21u);
    EXPECT_FLOAT_EQ(inside[1].x, 21.0f);
    EXPECT_NEAR(inside[1].y, 12.0f, 0.01f);
    EXPECT_FLOAT_EQ(inside.back().x, 40.0f);
    const std::vector<ZQ_Point>& cut = recorder.strokes[1];
    ASSERT_EQ(cut.size(), 11u);
    EXPECT_FLOAT_EQ(cut.back().x, 60.0f);
    EXPECT_EQ(recorder.strokes[2].size(), 2u);
}

TEST(SplineViewTest, AWideCurveKeepsToTheLimitOfPoints)
{
    const ZQ_SplineView view{{0, 0, 5000, 100}, 0, 1};
    StrokeRecorder recorder;
    view.strokeCurve(recorder, straightLine({0, 0}, {4000, 100}), 1);
    ASSERT_EQ(recorder.strokes.size(), 1u);
    EXPECT_EQ(recorder.strokes[0].size(), size_t(ZQ_SplineView::maxCurvePoints));
    EXPECT_FLOAT_EQ(recorder.strokes[0].back().x, 4000.0f) << "the end point closes it";
}

TEST(SplineViewTest, TheOrderedEditorDrawsOneCurveIntoARectangle)
{
    ZQ_SplineWaveEditor editor(nullptr, {0, 0, 256, 64});
    StrokeRecorder recorder;
    const SplineCurve unit = straightLine({0, 0}, {1, 1});
    editor.drawCurveInRect(unit, {10, 20, 100, 50}, recorder);
    ASSERT_EQ(recorder.strokes.size(), 1u);
    EXPECT_EQ(recorder.strokes[0].size(), 101u);
    EXPECT_FLOAT_EQ(recorder.strokes[0].front().y, 70.0f) << "y grows upwards";
    EXPECT_FLOAT_EQ(recorder.strokes[0].back().x, 110.0f);
    editor.drawCurveControls(unit, {10, 20, 100, 50}, recorder);
    ASSERT_EQ(recorder.dots.size(), 2u);
    ASSERT_EQ(recorder.circles.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.circles[0].x, 10.0f + 100.0f / 3);
}

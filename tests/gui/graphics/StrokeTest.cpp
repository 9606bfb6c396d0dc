/*
 * Draws into small pixel buffers and compares single pixels, pixel totals and the point count of
 * each filled polygon, so both the covered area and the way a shape is cut into points are pinned.
 * Drawing calls go through a context that notes each polygon before rasterising it. Outline
 * building, path simplification and the nearest-segment search are called directly on point
 * arrays. The noted counts add up over a context's life, so most checks start with a new context.
 * Where a message is expected, the log capture starts before the call that should write it.
 */
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Stroke.h"

#include "support/CapturedLog.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Points = std::vector<ZQ_Point>;
// A pixel fully covered by the colour the context starts with. Comparisons are exact, so a partly
// covered pixel would not match.
constexpr uint32_t strokeWhite = 0xFFFFFFFFu;

// Records the point count of every polygon it fills.
struct ShapeContext : TestContext
{
    // The size comes first so that there are pixels to draw into and read; the paint is opaque
    // white, and untouched pixels read as 0.
    ShapeContext(int32_t width, int32_t height)
    {
        setSize(width, height);
        setColour(1, 1, 1, 1);
    }
    // The count is noted before the base class fills, so a polygon that ends up covering no pixel
    // is still listed. The qualified call is needed: an unqualified one would call this override
    // again.
    void fillPolygon(const ZQ_Point* points, int32_t count, PathShader* shader) override
    {
        fills.push_back(count);
        ZQ_Context::fillPolygon(points, count, shader);
    }
    // Rows are a stride apart. There is no range check, so the position must lie inside the
    // context.
    uint32_t at(int32_t x, int32_t y) const
    {
        return getPixels()[size_t(y) * size_t(getStride()) + size_t(x)];
    }
    // Scans width x height pixels in one run, which relies on rows without padding between them.
    int32_t count(uint32_t value) const
    {
        return int32_t(
            std::count(getPixels(), getPixels() + size_t(getWidth()) * size_t(getHeight()), value));
    }
    // One entry for each polygon, in drawing order.
    std::vector<int32_t> fills;
};
} // namespace

TEST(StrokeTest, LinesAndRectangles)
{
    ShapeContext line(20, 12);
    // Width 2 around y = 5 covers y 4 to 6, which is pixel rows 4 and 5; ten columns of two give
    // the 20 pixels.
    line.drawLine({0, 5}, {10, 5}, 2);
    EXPECT_EQ(line.count(strokeWhite), 20);
    for (int32_t x = 0; x < 10; ++x)
    {
        EXPECT_EQ(line.at(x, 4), strokeWhite) << x;
        EXPECT_EQ(line.at(x, 5), strokeWhite) << x;
        EXPECT_EQ(line.at(x, 3), 0u) << x;
        EXPECT_EQ(line.at(x, 6), 0u) << x;
    }
    EXPECT_EQ(line.at(10, 5), 0u); // flat end

    ShapeContext thin(20, 20);
    // A rectangle this narrow or this flat is dropped before it becomes a polygon, so nothing is
    // noted.
    thin.fillRect({2, 2, 0.05f, 10});
    thin.fillRect({2, 2, 10, 0.005f});
    EXPECT_TRUE(thin.fills.empty());
    thin.fillRect({2, 2, 4, 3});
    EXPECT_EQ(thin.count(strokeWhite), 12);

    ShapeContext grown(20, 20);
    // Half the width, 2, is added on each side: 5..7 grows to 3..9, a 6 x 6 square of 36 pixels.
    grown.strokeRect({5, 5, 2, 2}, 4); // wider than the rectangle: the grown rectangle is filled
    EXPECT_EQ(grown.fills, (std::vector<int32_t>{5}));
    EXPECT_EQ(grown.count(strokeWhite), 36);
    EXPECT_EQ(grown.at(3, 3), strokeWhite);

    // A closed square stroked 2 wide: a band around it, mitred corners, hollow inside.
    ShapeContext band(20, 20);
    // The band reaches 1 to each side of the edge: outside it spans 3..15, 12 pixels, and inside
    // 5..13, 8 pixels. That leaves 144 - 64 = 80 painted.
    band.strokeRect({4, 4, 10, 10}, 2);
    EXPECT_EQ(band.at(3, 3), strokeWhite);   // the mitred outer corner
    EXPECT_EQ(band.at(14, 14), strokeWhite); // the opposite one
    EXPECT_EQ(band.at(9, 4), strokeWhite);
    EXPECT_EQ(band.at(9, 9), 0u); // hollow
    EXPECT_EQ(band.at(9, 5), 0u);
    EXPECT_EQ(band.count(strokeWhite), 12 * 12 - 8 * 8);
}

TEST(StrokeTest, JoinsAndDuplicatePoints)
{
    // A right-angle bend takes its outer corner from the intersection of the offset lines.
    ShapeContext bend(30, 30);
    const Points corner{{5, 20}, {20, 20}, {20, 5}};
    bend.strokePolyline(corner.data(), 3, 2, false);
    EXPECT_EQ(bend.at(20, 20), strokeWhite); // outer mitre corner (20..21, 20..21)
    // The inner edges run at x = 19 and y = 19, so this pixel lies just clear of the bend.
    EXPECT_EQ(bend.at(18, 18), 0u);

    // A duplicate point draws as if it were absent.
    ShapeContext once(30, 30), twice(30, 30);
    const Points plain{{2, 2}, {20, 10}, {25, 25}};
    const Points doubled{{2, 2}, {20, 10}, {20, 10}, {25, 25}};
    once.strokePolyline(plain.data(), 3, 3, false);
    twice.strokePolyline(doubled.data(), 4, 3, false);
    // Compares all 30 x 30 pixels, so even a small difference at the join would show.
    EXPECT_TRUE(std::equal(once.getPixels(), once.getPixels() + 900, twice.getPixels()));

    // A turn sharper than 120 degrees between the normals gets a three-point bevel on its outside.
    ZQ_Point outline[64];
    int32_t count = 0;
    // The direction turns from right to back-left and down, 135 degrees, which is past the 120
    // degree limit.
    const Points hairpin{{0, 0}, {10, 0}, {5, 5}};
    ASSERT_TRUE(makeStrokeOutline(hairpin.data(), 3, 1, outline, 64, count));
    EXPECT_EQ(count, 2 + 1 + 3 + 2); // two starts, the inner intersection, the bevel, two ends
    int32_t tooSmall = 0;
    // Room for 4 points is less than the 8 needed: the call fails and reports no points.
    EXPECT_FALSE(makeStrokeOutline(hairpin.data(), 3, 1, outline, 4, tooSmall));
    EXPECT_EQ(tooSmall, 0);

    // Closed: two rings of opposite orientation with a break between.
    const Points square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    ASSERT_TRUE(makeStrokeOutline(square.data(), 5, 1, outline, 64, count));
    EXPECT_EQ(count, 5 + 1 + 5);
    // Index 5 follows the first ring's points 0 to 4, so the break separates it from the second
    // ring.
    EXPECT_EQ(outline[5].x, pathBreak);
}

TEST(StrokeTest, OptimizePath)
{
    struct Case
    {
        const char* name;
        Points points;
        Points kept;
    } cases[] = {
        {"two equal points", {{1, 1}, {1, 1}}, {{1, 1}}},
        {"two points", {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}},
        {"collinear middle", {{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"close point", {{0, 0}, {0.1f, 0.1f}, {5, 8}, {10, 0}}, {{0, 0}, {5, 8}, {10, 0}}},
        {"spike out and back", {{0, 0}, {5, 5}, {8, 8}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"corner kept", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
    };
    for (Case& c : cases)
    {
        // Works in place: the kept points move to the front of the array and their number is
        // returned, which is why the cases are not const. The close point lies about 0.14 from its
        // predecessor, under the 0.3 passed here.
        const int32_t kept = optimizePath(c.points.data(), int32_t(c.points.size()), 0.3f, 0.005f);
        // Asserted, since a larger count would make the loop read past the expected points.
        ASSERT_EQ(kept, int32_t(c.kept.size())) << c.name;
        for (int32_t i = 0; i < kept; ++i)
        {
            EXPECT_FLOAT_EQ(c.points[size_t(i)].x, c.kept[size_t(i)].x) << c.name << " " << i;
            EXPECT_FLOAT_EQ(c.points[size_t(i)].y, c.kept[size_t(i)].y) << c.name << " " << i;
        }
    }
}

TEST(StrokeTest, CirclesAndSectors)
{
    ShapeContext circles(250, 250);
    // The number of points follows the radius: 256 for a radius of 100, but only 4 for 0.3.
    circles.fillCircle({125, 125}, 100);
    circles.fillCircle({10, 10}, 0.3f);
    circles.strokeCircle({125, 125}, 20, 2);
    ASSERT_GE(circles.fills.size(), 3u);
    EXPECT_EQ(circles.fills[0], 256);
    EXPECT_EQ(circles.fills[1], 4);
    EXPECT_EQ(circles.at(125, 125), strokeWhite);
    EXPECT_EQ(circles.at(125, 240), 0u);

    ShapeContext quarter(30, 30);
    // Angles run clockwise from straight up, so 0 to 90 is the upper right quarter.
    quarter.fillArc({15, 15}, 5, 10, 0, 90);
    EXPECT_EQ(quarter.at(20, 10), strokeWhite); // upper right
    EXPECT_EQ(quarter.at(9, 10), 0u);     // upper left
    EXPECT_EQ(quarter.at(20, 20), 0u);    // lower right
    EXPECT_EQ(quarter.at(16, 13), 0u);    // inside the inner radius
    // 92 points: 46 on each of the two arcs, which makes 45 steps of 2 degrees.
    EXPECT_EQ(quarter.fills, (std::vector<int32_t>{2 * 45 + 2}));

    ShapeContext whole(30, 30);
    // The full disc has 40 points, not the 362 that 2 degree steps on two arcs would give, so it
    // is not cut like a sector.
    whole.fillArc({15, 15}, 0, 10, 0, 360);
    EXPECT_EQ(whole.fills, (std::vector<int32_t>{40}));

    ShapeContext huge(30, 30);
    startLogCapture();
    // At the quarter's 2 degree steps, 9000 degrees would take thousands of points. The arc is
    // refused with a message and no polygon is filled, not even a shortened one.
    huge.fillArc({15, 15}, 5, 10, 0, 9000);
    EXPECT_NE(capturedLog().find("not drawn"), std::string::npos);
    EXPECT_TRUE(huge.fills.empty());
}

TEST(StrokeTest, PathsAndBezierPaths)
{
    // Sub-paths are filled each on its own: an inner square traced the other way cuts no hole.
    ShapeContext paths(20, 20);
    paths.fillPath(
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {pathBreak, pathBreak}, {3, 3}, {3, 7}, {7, 7}, {7, 3}});
    EXPECT_EQ(paths.at(5, 5), strokeWhite);
    EXPECT_EQ(paths.fills, (std::vector<int32_t>{4, 4}));
    ShapeContext strokes(20, 20);
    // Two breaks in a row enclose an empty sub-path, which adds no polygon: the two lines give two
    // fills.
    strokes.strokePath({{0, 5}, {10, 5}, {pathBreak, pathBreak}, {pathBreak, pathBreak}, {0, 15}, {10, 15}},
                       2, false);
    EXPECT_EQ(strokes.fills.size(), 2u);
    EXPECT_EQ(strokes.at(5, 14), strokeWhite);

    BezierPath curve;
    curve.segments = {{{0, 0}, {10, 0}, {20, 10}, {20, 20}}};
    ShapeContext bezier(30, 30);
    bezier.fillBezierPath(curve);
    // The single curve segment is flattened to 32 points; stroking it below adds one more polygon.
    EXPECT_EQ(bezier.fills, (std::vector<int32_t>{32}));
    bezier.strokeBezierPath(curve, 2, false);
    EXPECT_EQ(bezier.fills.size(), 2u);
}

TEST(StrokeTest, OutlinePathsAndNearestSegments)
{
    const Points path{{0, 0}, {10, 0}, {20, 0}};
    ZQ_Point outline[12];
    int32_t count = 0;
    // The array has exactly the 12 places this path needs. The outline goes up one side and back
    // down the other, 2 away from the path, with a tip 2 beyond each end.
    makeOutlinePath(path.data(), 3, 2, outline, 12, count);
    ASSERT_EQ(count, 12);
    EXPECT_FLOAT_EQ(outline[0].x, -2); // start tip, back along the path
    EXPECT_FLOAT_EQ(outline[2].y, 2);  // start left side (left of travel: +y)
    EXPECT_FLOAT_EQ(outline[3].x, 10); // left offset of the middle point
    EXPECT_FLOAT_EQ(outline[6].x, 22); // end tip
    EXPECT_FLOAT_EQ(outline[9].y, -2); // right offset of the middle point
    startLogCapture();
    makeOutlinePath(path.data(), 3, 2, outline, 11, count);
    EXPECT_NE(capturedLog().find("too many points in outline path!"), std::string::npos);
    // The count was 12 from the call before, so the failing call must have set it to 0.
    EXPECT_EQ(count, 0);

    // The result is the vector from the nearest point of the segment to the given point: (5, 3)
    // less (5, 0). Past the end the nearest point is the end itself, so x = 15 gives 5. A segment
    // of no length is treated as its one point, giving 4 - 1 = 3.
    const ZQ_Point off = offsetToSegment({5, 3}, {0, 0}, {10, 0});
    EXPECT_FLOAT_EQ(off.x, 0);
    EXPECT_FLOAT_EQ(off.y, 3);
    EXPECT_FLOAT_EQ(offsetToSegment({15, 0}, {0, 0}, {10, 0}).x, 5);
    EXPECT_FLOAT_EQ(offsetToSegment({3, 4}, {1, 1}, {1, 1}).y, 3);

    // Segments are stored as point pairs, so four places hold the two segments that meet at an
    // inner point. The result counts segments, not points.
    ZQ_Point segments[4];
    int32_t found = 0;
    findNearestPathSegments({9, 1}, path.data(), 3, segments, found);
    ASSERT_EQ(found, 2);
    EXPECT_FLOAT_EQ(segments[0].x, 0);
    EXPECT_FLOAT_EQ(segments[1].x, 10);
    EXPECT_FLOAT_EQ(segments[2].x, 20);
    // Beyond the last point only one segment qualifies, stored from the end point 20 back to 10.
    findNearestPathSegments({25, 0}, path.data(), 3, segments, found);
    ASSERT_EQ(found, 1);
    EXPECT_FLOAT_EQ(segments[0].x, 20);
    EXPECT_FLOAT_EQ(segments[1].x, 10);
    // A path of one point has no segment, so the result is 0.
    findNearestPathSegments({0, 0}, path.data(), 1, segments, found);
    EXPECT_EQ(found, 0);
    startLogCapture();
    findNearestPathSegments({0, 0}, nullptr, 3, segments, found);
    findNearestPathSegments({0, 0}, path.data(), 0, segments, found);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("NULL? Why would you do that?!"), std::string::npos);
    EXPECT_NE(log.find("no points in path found!"), std::string::npos);
}

#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Geometry.h"
#include "gui/graphics/facet.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
bool isBreak(ZQ_Point p)
{
    return p.x == pathBreak && p.y == pathBreak;
}

SplineCurve line(ZQ_Point from, ZQ_Point to)
{
    return {from,
            {from.x + (to.x - from.x) / 3, from.y + (to.y - from.y) / 3},
            {from.x + 2 * (to.x - from.x) / 3, from.y + 2 * (to.y - from.y) / 3},
            to};
}
} // namespace

TEST(GeometryTest, SolveCubic)
{
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    } cases[] = {
        {0, 0, 0, 5, {}},           {0, 0, 2, -4, {2}}, {0, 1, 0, -1, {1, -1}}, {0, 1, 0, 1, {}},
        {1, -6, 11, -6, {3, 1, 2}}, {1, 0, 0, -8, {2}}, {1, -3, 3, -1, {1, 1}}, // (t - 1)^3: the discriminant
                                                                                // is exactly 0
    };
    for (const Case& c : cases)
    {
        float roots[3];
        const int32_t count = solveCubic(c.a, c.b, c.c, c.d, roots);
        ASSERT_EQ(count, int32_t(c.roots.size())) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (int32_t i = 0; i < count; ++i)
            EXPECT_NEAR(roots[i], c.roots[size_t(i)], 1e-3) << i;
    }
}

TEST(GeometryTest, TriangleContainsItsBorderEitherWay)
{
    ZQ_Point a{0, 0}, b{10, 0}, c{0, 10};
    const triangle clockwise(&a, &b, &c);
    const triangle anticlockwise(&a, &c, &b);
    EXPECT_EQ(clockwise.getNumVertices(), 3);
    EXPECT_EQ(clockwise.getVertices()[1], &b);
    for (const triangle* t : {&clockwise, &anticlockwise})
    {
        for (ZQ_Point p : {a, b, c, ZQ_Point{5, 0}, ZQ_Point{5, 5}, ZQ_Point{2, 2}})
            EXPECT_TRUE(t->containsPoint(p)) << p.x << "," << p.y;
        for (ZQ_Point p : {ZQ_Point{6, 6}, ZQ_Point{-1, 2}, ZQ_Point{2, -0.5f}})
            EXPECT_FALSE(t->containsPoint(p)) << p.x << "," << p.y;
    }
}

TEST(GeometryTest, BezierPathsFlattenJoinAndClip)
{
    std::vector<ZQ_Point> points;
    BezierPath empty;
    empty.toPolyline(points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(isBreak(points[0]));

    BezierPath joined;
    joined.segments = {line({0, 0}, {10, 0}), line({10, 0}, {10, 10})};
    joined.joinSegments();
    EXPECT_EQ(joined.segments.size(), 2u); // all connect: unchanged
    points.clear();
    joined.toPolyline(points);
    ASSERT_EQ(points.size(), 65u);
    EXPECT_EQ(std::count_if(points.begin(), points.end(), isBreak), 1);
    EXPECT_FLOAT_EQ(points[0].x, 0);
    EXPECT_NEAR(points[31].x, 10, 1e-4);

    BezierPath apart;
    apart.segments = {line({0, 0}, {10, 0}), line({20, 0}, {30, 0})};
    points.clear();
    apart.toPolyline(points);
    EXPECT_EQ(points.size(), 66u);
    EXPECT_TRUE(isBreak(points[32]));
    apart.joinSegments();
    ASSERT_EQ(apart.segments.size(), 3u);
    EXPECT_FLOAT_EQ(apart.segments[1].start.x, 10);
    EXPECT_FLOAT_EQ(apart.segments[1].control1.x, 10 + 10 * 0.33333334f);
    EXPECT_FLOAT_EQ(apart.segments[1].end.x, 20);

    // Clipping to the square (0, 0)-(10, 10), its outside left of each edge: a segment outside goes, one
    // crossing is cut at the edge.
    const std::vector<ZQ_Point> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    BezierPath clipped;
    clipped.segments = {line({2, 5}, {20, 5}), line({30, 2}, {40, 8}), line({3, 3}, {7, 7})};
    clipped.clipToPolygon(square);
    ASSERT_EQ(clipped.segments.size(), 2u);
    EXPECT_NEAR(clipped.segments[0].start.x, 2, 1e-3);
    EXPECT_NEAR(clipped.segments[0].end.x, 10, 1e-2);
    EXPECT_NEAR(clipped.segments[1].end.x, 7, 1e-3);
}

TEST(GeometryTest, Vec2RayIntersect)
{
    ZQ_Point out;
    EXPECT_EQ(vec2RayIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}, out), 1);
    EXPECT_FLOAT_EQ(out.x, 5);
    EXPECT_FLOAT_EQ(out.y, 5);
    EXPECT_EQ(vec2RayIntersect({0, 0}, {1, 1}, {0, 10}, {10, 0}, out), 2);
    EXPECT_FLOAT_EQ(out.x, 5);
    EXPECT_EQ(vec2RayIntersect({0, 0}, {10, 0}, {0, 5}, {10, 5}, out), 0);
    EXPECT_FLOAT_EQ(out.x, 0);
    EXPECT_FLOAT_EQ(out.y, 0);
    EXPECT_EQ(vec2RayIntersect({0, 0}, {10, 0}, {2, 0}, {4, 0}, out), 0); // the same line
    EXPECT_FLOAT_EQ(out.x, 5);
}

TEST(GeometryTest, HexagonalRectangleOutline)
{
    std::vector<ZQ_Point> out;
    EXPECT_EQ(appendHexaRectOutline(out, 0, {0, 0, 100, 20}), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(appendHexaRectOutline(out, 20, {0, 0, 102, 22}), 6);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_FLOAT_EQ(out[0].x, 1 + 20);
    EXPECT_FLOAT_EQ(out[0].y, 1);
    EXPECT_NEAR(out[1].y, 11, 1e-4); // the middle vertex on the centre line
    EXPECT_NEAR(out[1].x, 21 - 10 / 1.7320508f, 1e-3);
    EXPECT_NEAR(out[4].x, 102 - out[1].x, 1e-3);
    out.clear();
    EXPECT_EQ(appendHexaRectOutline(out, 5, {0, 0, 22, 202}), 8); // tall: the points are cut at the sides
    ASSERT_EQ(out.size(), 8u);
    EXPECT_FLOAT_EQ(out[0].x, 1);
    EXPECT_FLOAT_EQ(out[4].x, 21);
}

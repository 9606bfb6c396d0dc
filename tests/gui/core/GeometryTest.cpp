/*
 * Pins down the edge cases of the rectangle and point helpers with tables of inputs and expected
 * results. The cases cover inclusive edges, empty intersections, alignment codes, bounding boxes
 * of broken paths and the numbering of edit handles.
 */
#include "foundation/ZQ_Rect.h"

#include <gtest/gtest.h>

TEST(RectTest, ContainmentIncludesEveryEdge)
{
    // Position and size, not two corners: the right edge lies at 10 + 30 = 40 and the bottom edge
    // at 20 + 40 = 60.
    const ZQ_Rect r{10, 20, 30, 40};
    struct Case
    {
        ZQ_Point p;
        bool inside;
    } cases[] = {{{10, 20}, true},      {{40, 60}, true},     {{40, 20}, true},     {{25, 60}, true},
                 {{40.01f, 30}, false}, {{9.99f, 30}, false}, {{25, 60.01f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RectTest, IntersectRectCutsTouchingAndApartRectangles)
{
    struct Case
    {
        ZQ_Rect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},  // touching: no width
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},   // apart: corner kept, no extent
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {5, 0, 5, 5}}, // overlap
        {{2, 3, 4, 4}, {0, 0, 10, 10}, {2, 3, 4, 4}},    // inside
    };
    for (Case& c : cases)
    {
        // The first rectangle is both input and result, which is why the loop takes its cases by
        // non-const reference.
        intersectRect(c.a, c.b);
        EXPECT_EQ(c.a, c.expected) << c.b.x;
    }
}

TEST(RectTest, AlignToMovesByHorizontalAndVerticalModes)
{
    const ZQ_Rect reference{100, 200, 50, 40};
    // The code is horizontal mode times 6 plus vertical mode. Code 20 is 3 * 6 + 2: centred
    // horizontally at 100 + (50 - 10) / 2 = 120, with the top edges level at 200. Mode 0 leaves
    // that axis alone.
    struct Case
    {
        int32_t code;
        float x, y;
    } cases[] = {
        {0, 1, 2},        {15, 100, 215}, // horizontal 2, vertical 3
        {6 + 1, 90, 190}, {4 * 6 + 4, 140, 230}, {5 * 6 + 5, 150, 240}, {3 * 6 + 2, 120, 200},
        {36, 1, 2}, // horizontal mode beyond 5 keeps x
    };
    for (const Case& c : cases)
    {
        ZQ_Rect r{1, 2, 10, 10};
        r.alignTo(reference, c.code);
        EXPECT_EQ(r, (ZQ_Rect{c.x, c.y, 10, 10})) << c.code;
    }
}

TEST(RectTest, BoundingRectSkipsSubPathBreaksAfterTheFirstTwoPoints)
{
    const ZQ_Point points[] = {{0, 0}, {10, 5}, {pathBreak, pathBreak}, {20, -3}};
    ZQ_Rect box{7, 7, 7, 7};
    boundingRect(box, points, 4);
    // The break is skipped, so x runs from 0 to 20 and y from -3 to 5, giving a height of 8.
    EXPECT_EQ(box, (ZQ_Rect{0, -3, 20, 8}));

    ZQ_Rect untouched{7, 7, 7, 7};
    // A single point or a null array leaves the box as it was, so callers must initialise it.
    boundingRect(untouched, points, 1);
    boundingRect(untouched, nullptr, 4);
    EXPECT_EQ(untouched, (ZQ_Rect{7, 7, 7, 7}));

    // The first two points count even when they are breaks.
    const ZQ_Point breaks[] = {{pathBreak, pathBreak}, {1, 1}};
    boundingRect(box, breaks, 2);
    EXPECT_EQ(box, (ZQ_Rect{pathBreak, pathBreak, 10001, 10001}));
}

// Handles are numbered clockwise from the top left corner, 0 to 7, with even numbers at corners
// and odd ones at edge middles; -1 means no handle.
TEST(RectTest, FindEditHandleTestsEdgesBeforeCorners)
{
    const ZQ_Rect wide{0, 0, 100, 50};
    struct Case
    {
        ZQ_Rect r;
        ZQ_Point p;
        int32_t handle;
    } cases[] = {
        {wide, {50, 48}, 5},
        {wide, {99, 1}, 2},
        {wide, {50, 25}, -1},
        {wide, {0, 0}, 0},
        {wide, {50, 0}, 1},
        {wide, {100, 25}, 3},
        {wide, {100, 50}, 4},
        {wide, {0, 50}, 6},
        {wide, {0, 25}, 7},
        {wide, {30, 0}, -1}, // top edge between the handles
        // 14 wide: 5-pixel handles, so (6, 0) is past the corner handle.
        {{0, 0, 14, 40}, {6, 0}, 1},
        {{0, 0, 14, 40}, {4, 0}, 0},
        {{0, 0, 14, 40}, {4, 20}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.findEditHandle(c.p), c.handle) << c.p.x << "," << c.p.y << " in " << c.r.w;
}

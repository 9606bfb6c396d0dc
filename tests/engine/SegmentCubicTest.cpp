#include "engine/ZQ_MultiStageEnvelope.h"
#include "engine/ZQ_SegmentCubic.h"

#include <gtest/gtest.h>

namespace
{
ZQ_SegmentCubic cubicOf(ZQ_MultiStagePoint start, ZQ_MultiStagePoint end, float* difference = nullptr)
{
    ZQ_SegmentCubic cubic;
    float d = calcSegmentCubic(start, end, &cubic);
    if (difference) *difference = d;
    return cubic;
}
} // namespace

TEST(SegmentCubic, FullBendsFollowTheCornersOfTheUnitSquare)
{
    ZQ_SegmentCubic late = cubicOf({0, 0, 0, 1}, {1, 1, 0, 0});
    EXPECT_FLOAT_EQ(late.xAt(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(late.yAt(0.5f), 0.125f);
    EXPECT_EQ(late.straight, 0);

    ZQ_SegmentCubic early = cubicOf({0, 0, 0, -1}, {1, 1, 0, 0});
    EXPECT_FLOAT_EQ(early.xAt(0.5f), 0.125f);
    EXPECT_FLOAT_EQ(early.yAt(0.5f), 0.875f);
}

TEST(SegmentCubic, EndsAndStateOfAFreshSegment)
{
    float difference = 0;
    ZQ_SegmentCubic cubic = cubicOf({2, 0.25f, 0.7f, 0.2f}, {5, 0.75f, 0.9f, 0.9f}, &difference);
    EXPECT_FLOAT_EQ(difference, 0.5f);
    EXPECT_FLOAT_EQ(cubic.xAt(0), 2);
    EXPECT_FLOAT_EQ(cubic.yAt(0), 0.25f);
    EXPECT_NEAR(cubic.xAt(1), 5, 1e-5);
    EXPECT_NEAR(cubic.yAt(1), 0.75f, 1e-6);
    EXPECT_EQ(cubic.endX, 5);
    EXPECT_EQ(cubic.t, 0);
    EXPECT_EQ(cubic.curX, 2);
    EXPECT_EQ(cubic.prevY, 0.25f);
}

TEST(SegmentCubic, StraightCases)
{
    struct Case
    {
        ZQ_MultiStagePoint start, end;
        int32_t straight;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 1, 0, 0}, 1},         // no curve
        {{0, 0, 0.02f, 0.01f}, {1, 1, 0, 0}, 1}, // below the threshold
        {{0, 0.5f, 1, 1}, {1, 0.5f, 0, 0}, 1},   // flat whatever the curve
        {{0, 0, 0.5f, -0.5f}, {1, 1, 0, 0}, 0},  // a tie takes the bend
    };
    for (const Case& c : cases)
        EXPECT_EQ(cubicOf(c.start, c.end).straight, c.straight) << c.start.curveX << " " << c.start.curveY;

    ZQ_SegmentCubic line = cubicOf({0, 0, 0, 0}, {1, 1, 0, 0});
    EXPECT_NEAR(line.xAt(0.3f), line.yAt(0.3f), 1e-4);
    // The tie went to the bend towards the end level early: above the line.
    EXPECT_GT(cubicOf({0, 0, 0.5f, -0.5f}, {1, 1, 0, 0}).yAt(0.5f), 0.5f);
}

TEST(SegmentCubic, SCurveIsSteepAtTheEndsForPositiveAmounts)
{
    ZQ_SegmentCubic s = cubicOf({0, 0, 1, 0}, {1, 1, 0, 0});
    // Control points on (0, 1) and (1, 0): the middle is flat, so y(0.5) sits at the midpoint with x.
    EXPECT_NEAR(s.yAt(0.5f), 0.5f, 1e-6);
    EXPECT_GT(s.yAt(0.1f), s.xAt(0.1f));
}

TEST(SegmentCubic, ZeroLengthSegmentKeepsItsPosition)
{
    ZQ_SegmentCubic cubic = cubicOf({3, 0, 1, 0}, {3, 1, 0, 0});
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_FLOAT_EQ(cubic.xAt(t), 3.0f);
    cubic.stepOnce();
    cubic.walkTo(4.0f); // never passes: ends with t beyond 1
    float level = -1;
    EXPECT_FALSE(cubic.interpolate(4.0f, &level));
    EXPECT_FLOAT_EQ(level, cubic.curY);
}

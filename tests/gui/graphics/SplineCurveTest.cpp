// The spline curve's solve of t for x, its knot form and its handle fractions.
#include "gui/graphics/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
SplineCurve curveOf(ZQ_Point p0, ZQ_Point p1, ZQ_Point p2, ZQ_Point p3)
{
    return {p0, p1, p2, p3};
}
} // namespace

TEST(SplineCurveTest, TForXIsExactAtTheEndsAndSolvesBetween)
{
    const SplineCurve bent = curveOf({2, 0}, {2, 1}, {5, 1}, {6, 0});
    EXPECT_EQ(bent.tForX(2.0f, -1.0f), 0.0f);
    EXPECT_EQ(bent.tForX(6.0f, 0.7f), 1.0f);
    for (const float x : {2.3f, 3.0f, 4.5f, 5.9f})
    {
        SCOPED_TRACE(x);
        EXPECT_NEAR(bent.pointAt(bent.tForX(x, -1.0f)).x, x, 0.001f);
        EXPECT_NEAR(bent.pointAt(bent.tForX(x, 0.5f)).x, x, 0.001f) << "from a guess";
    }
    // A straight segment's x is linear in t: the linear estimate is the answer.
    const SplineCurve straight = curveOf({0, 0}, {1, 0.2f}, {2, 0.4f}, {3, 0.6f});
    EXPECT_EQ(straight.tForX(1.2f, -1.0f), 1.2f / 3.0f);
}

TEST(SplineCurveTest, TForXStaysFiniteWhereTheXSlopeVanishes)
{
    // X'(t) = 3 (1 - 2t)^2 here: flat at t = 0.5, where the guess starts.
    const SplineCurve flat = curveOf({0, 0}, {1, 1}, {0, 0}, {1, 1});
    EXPECT_EQ(flat.tForX(0.6f, 0.5f), 0.5f);
    // No x extent at all: no linear estimate to divide by either.
    const SplineCurve vertical = curveOf({1, 0}, {1, 0.3f}, {1, 0.6f}, {1, 1});
    EXPECT_TRUE(std::isfinite(vertical.tForX(1.5f, -1.0f)));
}

TEST(SplineCurveTest, KnotFormAndHandleFractionsAreInverse)
{
    const SplineCurve curve = SplineCurve::fromKnots({1, 0.2f}, {0.25f, 0.5f}, {3, 0.6f}, {0.75f, 1.0f});
    EXPECT_FLOAT_EQ(curve.control1.x, 1.5f);
    EXPECT_FLOAT_EQ(curve.control1.y, 0.4f);
    EXPECT_FLOAT_EQ(curve.control2.x, 2.5f) << "measured from the start too";
    EXPECT_FLOAT_EQ(curve.control2.y, 0.6f);
    SplineCurve fractions = curve;
    fractions.toHandleFractions();
    EXPECT_FLOAT_EQ(fractions.control1.x, 0.25f);
    EXPECT_FLOAT_EQ(fractions.control1.y, 0.5f);
    EXPECT_FLOAT_EQ(fractions.control2.x, 0.75f);
    EXPECT_FLOAT_EQ(fractions.control2.y, 1.0f);
    EXPECT_FLOAT_EQ(fractions.end.x, 3.0f) << "the ends stay";

    // Outside the span clamps; a span of 0 gives halves.
    SplineCurve wild = curveOf({0, 0.5f}, {-1, 2}, {4, 0.5f}, {2, 0.5f});
    wild.toHandleFractions();
    EXPECT_EQ(wild.control1.x, 0.0f);
    EXPECT_EQ(wild.control1.y, 0.5f);
    EXPECT_EQ(wild.control2.x, 1.0f);

    SplineCurve copied;
    SplineCurve::copy(copied, curve);
    EXPECT_EQ(copied.control2.x, curve.control2.x);
    EXPECT_EQ(copied.end.y, curve.end.y);
}

// The band shapes as arrays, in the fixed variant and in the scaled one at scale 1 with 101 points:
// levels, which halves and parts a shape draws where it meets the array's ends, the ramps' corner levels
// and the clipping of every shape to the array.
#include "gui/displays/EQBandShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Shape = void (EQBandShapes::*)(ZQ_Point*, float, float, float) const;

struct NamedShape
{
    const char* name;
    Shape shape;
};

const NamedShape allShapes[] = {
    {"peak", &EQBandShapes::peak},
    {"low shelf", &EQBandShapes::lowShelf},
    {"high shelf", &EQBandShapes::highShelf},
    {"lowpass", &EQBandShapes::lowpass},
    {"highpass", &EQBandShapes::highpass},
    {"bandpass", &EQBandShapes::bandpass},
};

struct Variant
{
    const char* name;
    EQBandShapes shapes;
};

std::vector<Variant> bothVariants()
{
    return {{"fixed", EQBandShapes::fixed()}, {"scaled", EQBandShapes::scaled(101, 1.0f, 1.0f)}};
}

// The y values the shape adds to a flat array of the variant's points.
std::vector<float> shapeOf(const EQBandShapes& shapes, Shape shape, float c, float g, float q)
{
    std::vector<ZQ_Point> points(size_t(shapes.getPointCount()));
    (shapes.*shape)(points.data(), c, g, q);
    std::vector<float> y;
    for (const ZQ_Point& p : points)
        y.push_back(p.y);
    return y;
}

// Indexes the shape changed.
std::vector<int32_t> changed(const std::vector<float>& y)
{
    std::vector<int32_t> at;
    for (size_t i = 0; i < y.size(); ++i)
        if (y[i] != 0.0f) at.push_back(int32_t(i));
    return at;
}
} // namespace

TEST(EQBandShapesTest, NoLevelLeavesPeakAndShelvesFlatWhileTheRampsStayAtTheirPassLevel)
{
    for (const Variant& v : bothVariants())
        for (float q : {0.0f, 50.0f, 100.0f})
        {
            SCOPED_TRACE(std::string(v.name) + " q " + std::to_string(q));
            for (Shape flat : {&EQBandShapes::peak, &EQBandShapes::lowShelf, &EQBandShapes::highShelf})
                EXPECT_TRUE(changed(shapeOf(v.shapes, flat, 50.0f, 0.0f, q)).empty());
            // 24 dB above the baseline on the pass side, and at the band's centre.
            EXPECT_FLOAT_EQ(shapeOf(v.shapes, &EQBandShapes::lowpass, 50.0f, 0.0f, 0.0f).front(), -48.0f);
            EXPECT_FLOAT_EQ(shapeOf(v.shapes, &EQBandShapes::highpass, 50.0f, 0.0f, 0.0f).back(), -48.0f);
            EXPECT_FLOAT_EQ(shapeOf(v.shapes, &EQBandShapes::bandpass, 50.0f, 0.0f, 0.0f)[50], -48.0f);
        }
}

TEST(EQBandShapesTest, APeakAtAnEndDrawsOnlyTheHalfInsideTheArray)
{
    for (const Variant& v : bothVariants())
    {
        SCOPED_TRACE(v.name);
        const int32_t n = v.shapes.getPointCount();
        const std::vector<float> middle = shapeOf(v.shapes, &EQBandShapes::peak, 50.0f, 10.0f, 0.0f);
        const int32_t w = int32_t(changed(middle).back()) - 50 + 1; // the right half with the centre

        const std::vector<float> atStart = shapeOf(v.shapes, &EQBandShapes::peak, 0.0f, 10.0f, 0.0f);
        EXPECT_NEAR(atStart[0], -10.0f, 1e-3);
        EXPECT_EQ(changed(atStart).back(), w - 1);
        for (int32_t i = 0; i < w; ++i)
            EXPECT_FLOAT_EQ(atStart[size_t(i)], middle[size_t(50 + i)]) << i;

        for (float beyond : {float(n), 150.0f})
        {
            const std::vector<float> atEnd = shapeOf(v.shapes, &EQBandShapes::peak, beyond, 10.0f, 0.0f);
            const std::vector<int32_t> at = changed(atEnd);
            ASSERT_FALSE(at.empty());
            EXPECT_EQ(at.back(), n - 1);
            EXPECT_EQ(int32_t(at.size()), 50 - changed(middle).front());
            for (int32_t i = 1; i <= int32_t(at.size()); ++i)
                EXPECT_FLOAT_EQ(atEnd[size_t(n - i)], middle[size_t(50 - i)]) << i;
        }
    }
}

TEST(EQBandShapesTest, ALowShelfCornerLeftOfItsOffsetHasNoFlatPart)
{
    for (const Variant& v : bothVariants())
    {
        SCOPED_TRACE(v.name);
        // The corner lies at c - 5 - o with o = 15 (15.15 scaled) at q 0.
        const std::vector<float> flat = shapeOf(v.shapes, &EQBandShapes::lowShelf, 40.0f, 10.0f, 0.0f);
        EXPECT_FLOAT_EQ(flat[0], -10.0f);
        EXPECT_FLOAT_EQ(flat[10], -10.0f);
        for (float c : {19.0f, 10.0f, 0.0f, -30.0f})
        {
            const std::vector<float> early = shapeOf(v.shapes, &EQBandShapes::lowShelf, c, 10.0f, 0.0f);
            EXPECT_NEAR(early[0], -10.0f, 1e-3) << c;
            EXPECT_GT(early[1], -10.0f) << c; // the transition starts at once
            EXPECT_EQ(early, shapeOf(v.shapes, &EQBandShapes::lowShelf, 0.0f, 10.0f, 0.0f)) << c;
        }
    }
}

TEST(EQBandShapesTest, TheLowpassCornerLiesBelowThePassLevelAtNoQAndAboveItAtFullQ)
{
    struct Case
    {
        float q;
        float cornerMinusPass; // design pixels, down positive
    } cases[] = {{0.0f, 6.0f}, {50.0f, 0.0f}, {100.0f, -18.0f}};
    for (const Variant& v : bothVariants())
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(v.name) + " q " + std::to_string(c.q));
            const std::vector<float> y = shapeOf(v.shapes, &EQBandShapes::lowpass, 50.0f, 8.0f, c.q);
            EXPECT_FLOAT_EQ(y[0], -56.0f);
            EXPECT_NEAR(y[50] - y[0], c.cornerMinusPass, 1e-4);
            EXPECT_EQ(changed(y).back(), 50 - int32_t(0.26f * c.q) + 30 - 1);
            // The highpass is the mirror image.
            const std::vector<float> mirrored = shapeOf(v.shapes, &EQBandShapes::highpass, 50.0f, 8.0f, c.q);
            EXPECT_FLOAT_EQ(mirrored.back(), -56.0f);
        }
}

TEST(EQBandShapesTest, ABandpassSideOfOnePointOrLessDrawsNothing)
{
    for (const Variant& v : bothVariants())
    {
        SCOPED_TRACE(v.name);
        const int32_t n = v.shapes.getPointCount();
        // Centre 1: the rise would span index 0 alone.
        const std::vector<float> left = shapeOf(v.shapes, &EQBandShapes::bandpass, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(left[0], 0.0f);
        EXPECT_FLOAT_EQ(left[1], -48.0f);
        // Centre n - 1: the fall would span the last index alone.
        const std::vector<float> right = shapeOf(v.shapes, &EQBandShapes::bandpass, float(n - 1), 0.0f, 0.0f);
        EXPECT_EQ(right[size_t(n - 1)], 0.0f);
        EXPECT_LT(right[size_t(n - 2)], -40.0f);
        EXPECT_EQ(changed(right).front(), n - 1 - 30 + 1); // the rise starts from nothing
    }
}

TEST(EQBandShapesTest, TheScaledPeakIsHalfAPointWiderPerSideThanTheFixedOne)
{
    // Half widths int(50.5 / k) and int(50 / k): with q 25.2 (k 2.512) 20 and 19 points.
    for (float q : {0.0f, 25.2f, 100.0f})
    {
        const float k = 1.0f + 0.06f * q;
        SCOPED_TRACE(q);
        EXPECT_EQ(changed(shapeOf(EQBandShapes::scaled(101, 1.0f, 1.0f), &EQBandShapes::peak, 0.0f, 10.0f, q))
                      .size(),
                  size_t(int32_t(50.5f / k)));
        EXPECT_EQ(changed(shapeOf(EQBandShapes::fixed(), &EQBandShapes::peak, 0.0f, 10.0f, q)).size(),
                  size_t(int32_t(50.0f / k)));
    }
}

TEST(EQBandShapesTest, NoShapeWritesOutsideTheArrayWhereverItsCentre)
{
    const std::vector<Variant> variants = {{"fixed", EQBandShapes::fixed(true)},
                                           {"scaled 1", EQBandShapes::scaled(101, 1.0f, 1.0f)},
                                           {"scaled 2", EQBandShapes::scaled(202, 2.0f, 2.0f)},
                                           {"scaled 0.3", EQBandShapes::scaled(30, 0.3f, 0.5f)}};
    constexpr size_t guard = 64;
    for (const Variant& v : variants)
        for (const NamedShape& s : allShapes)
            for (float q = 0.0f; q <= 100.0f; q += 12.5f)
                for (float c = -50.0f; c <= 150.0f; c += 0.75f)
                {
                    const size_t n = size_t(v.shapes.getPointCount());
                    std::vector<ZQ_Point> points(n + 2 * guard);
                    (v.shapes.*s.shape)(points.data() + guard, c, 20.0f, q);
                    for (size_t i = 0; i < guard; ++i)
                    {
                        ASSERT_EQ(points[i].y, 0.0f) << v.name << " " << s.name << " c " << c << " q " << q;
                        ASSERT_EQ(points[guard + n + i].y, 0.0f)
                            << v.name << " " << s.name << " c " << c << " q " << q;
                    }
                }
}

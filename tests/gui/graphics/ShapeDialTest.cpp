// The dial shapes: the turning pointer, the tick ring, the growing ring segment and the star.
#include "ShapeTestSupport.h"

#include "gui/graphics/ZQ_ShapeCirc.h"
#include "gui/graphics/ZQ_ShapeRotateTri.h"
#include "gui/graphics/ZQ_ShapeStar.h"
#include "gui/graphics/ZQ_ShapeTickRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
const ZQ_Rect box{0, 0, 100, 100};
const ZQ_Point middle{50, 50};

} // namespace

TEST(ShapeDialTest, RotateTriPointsFromMinusToPlus150Degrees)
{
    ShapeOwner owner;
    ZQ_ShapeRotateTri shape(&owner, 0);
    const struct
    {
        float value, bearing;
    } cases[] = {{0.0f, -150.0f}, {0.5f, 0.0f}, {1.0f, 150.0f}, {0.25f, -75.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        ZQ_Point points[4];
        ASSERT_EQ(shape.makeOutline(points, &box, c.value, 0.0f, 4), 3);
        // The tip at 70 % of half the width, the base corners 20 % further in, 60 degrees apart.
        EXPECT_NEAR(distance(middle, points[1]), 35.0f, 1e-3f);
        EXPECT_NEAR(bearing(middle, points[1]), c.bearing, 1e-3f);
        EXPECT_NEAR(distance(points[0], points[1]), 10.0f, 1e-3f);
        EXPECT_NEAR(distance(points[0], points[2]), 10.0f, 1e-3f);
        EXPECT_EQ(points[3].x, points[2].x);
    }
    // Its parameters are the property records.
    EXPECT_EQ(shape.getNumParams(), 5);
    EXPECT_STREQ(shape.getParamName(4), "arrowAngle");
    EXPECT_STREQ(shape.getParamName(5), "none");
}

TEST(ShapeDialTest, TickRingAtCreationAndWithDivisions)
{
    ShapeOwner owner;
    ZQ_ShapeTickRing shape(&owner, 0);
    shape.setColour(0, owner.colour("ticks", 0xFFFFFFFF));

    RecordingContext five;
    shape.drawSimple(five, box, 0.3f);
    const auto bars = five.of(DrawCall::fill);
    ASSERT_EQ(bars.size(), 5u);
    for (size_t i = 0; i < bars.size(); ++i)
    {
        SCOPED_TRACE(i);
        const std::vector<ZQ_Point>& p = bars[i].points;
        ASSERT_EQ(p.size(), 4u);
        const ZQ_Point inner{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
        const ZQ_Point outer{(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2};
        EXPECT_NEAR(distance(middle, inner), 25.0f, 1e-3f);
        EXPECT_NEAR(distance(middle, outer), 35.0f, 1e-3f);
        EXPECT_NEAR(distance(p[0], p[1]), 1.0f, 1e-3f);
        EXPECT_NEAR(bearing(middle, outer), -150.0f + 75.0f * float(i), 1e-2f);
    }

    // One division between two main ticks: nine, every second one shorter and thinner.
    shape.readProperty("numDivs", 0, "1");
    RecordingContext nine;
    shape.drawSimple(nine, box, 0.0f);
    const auto ticks = nine.of(DrawCall::fill);
    ASSERT_EQ(ticks.size(), 9u);
    const std::vector<ZQ_Point>& division = ticks[1].points;
    EXPECT_NEAR(distance(division[0], division[1]), 0.9f, 1e-3f);
    EXPECT_NEAR(distance(middle, {(division[2].x + division[3].x) / 2, (division[2].y + division[3].y) / 2}),
                17.5f, 1e-3f);
    EXPECT_NEAR(bearing(middle, ticks[1].points[0]) - bearing(middle, ticks[0].points[0]), 37.5f, 0.5f);
}

TEST(ShapeDialTest, TickDotsHoldFiveToThirtyPoints)
{
    ZQ_Point points[50];
    const struct
    {
        float outerPercent;
        float radius;
        int32_t count;
    } cases[] = {{2.0f, 1.0f, 5}, {40.0f, 20.0f, 30}, {10.0f, 5.0f, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outerPercent);
        // As the ring draws it in 100 px: half the width times the percentage.
        const int32_t n =
            makeTickPoints(points, middle, 90.0f, 50.0f * c.outerPercent * 0.01f, 25.0f, 1.0f, 1);
        ASSERT_EQ(n, c.count);
        const ZQ_Point dotCentre{75, 50};
        for (int32_t k = 0; k < n; ++k)
            EXPECT_NEAR(distance(dotCentre, points[k]), c.radius, 1e-3f);
        EXPECT_NEAR(points[0].x, 75.0f, 1e-3f); // starting straight up
    }
    EXPECT_EQ(makeTickPoints(points, middle, 0.0f, 10.0f, 5.0f, 1.0f, 2), 0);
}

TEST(ShapeDialTest, TickRingSamplesItsGradientAlongTheRing)
{
    ShapeOwner owner;
    ZQ_ShapeTickRing shape(&owner, 0);
    ZQ_Colour* gradient = owner.gradient("ramp", 0xFF0000FF, 0x0000FFFF);
    shape.setColour(0, gradient);
    RecordingContext context;
    shape.drawSimple(context, box, 0.0f);
    const auto looks = context.of(DrawCall::gradient);
    ASSERT_EQ(looks.size(), 5u);
    EXPECT_FLOAT_EQ(looks.front().points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(looks[2].points[0].x, 0.5f);
    EXPECT_FLOAT_EQ(looks.back().points[0].x, 1.0f);
    const auto fills = context.of(DrawCall::fill);
    EXPECT_NEAR(fills.front().rgba[0], 1.0f, 1e-3f);
    EXPECT_NEAR(fills.back().rgba[2], 1.0f, 1e-3f);
}

TEST(ShapeDialTest, TickRingWithTooFewTicksDrawsOneAtMinAngle)
{
    ShapeOwner owner;
    ZQ_ShapeTickRing shape(&owner, 0);
    shape.setColour(0, owner.colour("ticks", 0xFFFFFFFF));
    for (const char* count : {"1", "0", "-3"})
    {
        SCOPED_TRACE(count);
        shape.readProperty("numTicks", 0, count);
        shape.readProperty("numDivs", 0, "3");
        RecordingContext context;
        shape.drawSimple(context, box, 0.0f);
        const auto ticks = context.of(DrawCall::fill);
        ASSERT_EQ(ticks.size(), 1u);
        const std::vector<ZQ_Point>& p = ticks[0].points;
        EXPECT_NEAR(bearing(middle, {(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2}), -150.0f, 1e-2f);
        EXPECT_FLOAT_EQ(context.of(DrawCall::gradient)[0].points[0].x, 0.0f);
    }
}

TEST(ShapeDialTest, TickRingKeepsDivisionSettingsThroughItsScript)
{
    ShapeOwner owner;
    ZQ_ShapeTickRing shape(&owner, 0);
    // Both start at their record defaults, so nothing is written for them and a reload keeps them.
    const std::string script = scriptOf(shape);
    EXPECT_EQ(script.find("divWidth"), std::string::npos);
    EXPECT_EQ(script.find("divLen"), std::string::npos);
    shape.readProperty("divLen", 0, "20");
    EXPECT_NE(scriptOf(shape).find("name='divLen' id='0' value='20.00'"), std::string::npos);
}

TEST(ShapeDialTest, CircGrowsItsRingAndBlendsItsColours)
{
    ShapeOwner owner;
    ZQ_Colour* red = owner.colour("defaultCirc1", 0xFF0000FF);
    ZQ_Colour* blue = owner.colour("defaultCirc2", 0x0000FFFF);
    owner.colour("defaultCirc4", 0xFFFFFF80);
    ZQ_ShapeCirc shape(&owner, 0);
    EXPECT_EQ(shape.getColour(0), red);
    EXPECT_EQ(shape.getColour(1), blue);
    EXPECT_EQ(shape.getColour(2), nullptr);
    EXPECT_NE(shape.getColour(3), nullptr);

    // At creation the ring has no thickness.
    RecordingContext flat;
    shape.drawSimple(flat, box, 0.0f);
    const auto arcs = flat.of(DrawCall::arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_FLOAT_EQ(arcs[0].points[1].x, 40.0f);
    EXPECT_FLOAT_EQ(arcs[0].points[1].y, 40.0f);
    EXPECT_FLOAT_EQ(arcs[0].points[2].x, -135.0f);
    EXPECT_FLOAT_EQ(arcs[0].points[2].y, -134.0f);

    // With RO1 at 0.499 the ring at value 1 spans 270 degrees from -135; the pointer sits at its end.
    shape.readProperty("radius", 3, "0.499");
    RecordingContext full;
    shape.drawSimple(full, box, 1.0f);
    const auto wide = full.of(DrawCall::arc);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_FLOAT_EQ(wide[0].points[1].x, 45.0f);
    EXPECT_NEAR(wide[0].points[1].y, 49.9f, 1e-4f);
    EXPECT_FLOAT_EQ(wide[0].points[2].x, -135.0f);
    EXPECT_FLOAT_EQ(wide[0].points[2].y, 135.0f);
    const auto pointer = full.of(DrawCall::line);
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_NEAR(bearing(middle, pointer[0].points[1]), 135.0f, 1e-3f);
    EXPECT_NEAR(distance(middle, pointer[0].points[1]), 49.9f, 1e-3f);

    // Halfway to 0.5: halfway from red to blue; opacity scales alpha.
    const struct
    {
        float value, opacity;
        std::array<float, 4> rgba;
    } cases[] = {{0.25f, 1.0f, {0.5f, 0.0f, 0.5f, 1.0f}},
                 {0.0f, 0.5f, {1.0f, 0.0f, 0.0f, 0.5f}},
                 {0.75f, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}}}; // no slot 2: slot 1 unchanged
    for (const auto& c : cases)
    {
        RecordingContext context;
        shape.draw(context, box, c.value, 0.0f, c.opacity, nullptr, nullptr);
        const auto drawn = context.of(DrawCall::arc);
        ASSERT_EQ(drawn.size(), 1u);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(drawn[0].rgba[i], c.rgba[i], 1e-3f) << c.value << " channel " << i;
    }
    RecordingContext hidden;
    shape.draw(hidden, box, 0.5f, 0.0f, 0.0f, nullptr, nullptr);
    EXPECT_TRUE(hidden.calls.empty());
}

TEST(ShapeDialTest, CircParametersAreHeldBetweenTheirPartners)
{
    ShapeOwner owner;
    ZQ_ShapeCirc shape(&owner, 0);
    EXPECT_EQ(shape.getNumParams(), 8);
    EXPECT_STREQ(shape.getParamName(7), "RO1");
    EXPECT_STREQ(shape.getParamName(8), "huh?");
    const struct
    {
        int32_t index;
        float delta;
        const char* text;
    } cases[] = {
        {0, -500.0f, "minAngleStart: -360.00"}, {1, 400.0f, "minAngleArc: 359.00"},
        {2, 10.0f, "minRadiusInner: 0.40"},  // held by RO0
        {3, 10.0f, "minRadiusOuter: 0.50"},  // 0.499
        {7, -10.0f, "maxRadiusOuter: 0.45"}, // held by RI1
        {6, -1.0f, "maxRadiusInner: 0.43"},     {5, 1.0f, "maxAngleArc: 271.00"},
        {4, 0.0f, "maxAngleStart: -135.00"},
    };
    for (const auto& c : cases)
    {
        shape.changeParam(c.index, c.delta);
        EXPECT_EQ(owner.statusText, c.text) << c.index;
        EXPECT_EQ(owner.statusSubject, "CircParam");
    }
    const std::string script = scriptOf(shape);
    const size_t angles = script.find("name='angles' id='0' value='-360.00'");
    const size_t lastAngle = script.find("name='angles' id='3' value='271.00'");
    const size_t radius = script.find("name='radius' id='0' value='0.40'");
    ASSERT_NE(angles, std::string::npos);
    ASSERT_NE(lastAngle, std::string::npos);
    ASSERT_NE(radius, std::string::npos);
    EXPECT_LT(lastAngle, radius);
    // Reading takes the ids 0 to 3 only.
    shape.readProperty("radius", 4, "0.1");
    shape.readProperty("angles", 2, "12");
    EXPECT_NE(scriptOf(shape).find("name='angles' id='2' value='12.00'"), std::string::npos);
    EXPECT_EQ(scriptOf(shape).find("value='0.10'"), std::string::npos);
}

TEST(ShapeDialTest, StarCornersArcsAndBows)
{
    ShapeOwner owner;
    ZQ_ShapeStar shape(&owner, 0);
    ZQ_Point points[ZQ_ShapeStar::maxOutlinePoints];

    // Sharp: a regular pentagon with its first corner at 3 o'clock.
    ASSERT_EQ(shape.makeOutline(points, &box, 0.0f, 0.0f, 600), 5);
    EXPECT_NEAR(points[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(points[0].y, 50.0f, 1e-3f);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_NEAR(distance(points[k], points[(k + 1) % 5]), 2 * 50 * std::sin(3.1415927f / 5), 1e-3f);

    // Corner radius 20 % of 50 px: ten points a corner on circles of 10 px inside the outer radius.
    shape.readProperty("cornerRadius", 0, "20");
    ASSERT_EQ(shape.makeOutline(points, &box, 0.0f, 0.0f, 600), 50);
    const ZQ_Point firstCorner{90, 50};
    for (int32_t j = 0; j < 10; ++j)
        EXPECT_NEAR(distance(firstCorner, points[j]), 10.0f, 1e-3f);

    // A bow: each edge becomes an arc that bends in towards the centre.
    shape.readProperty("edgeBow", 0, "50");
    const int32_t bowed = shape.makeOutline(points, &box, 0.0f, 0.0f, 600);
    ASSERT_EQ(bowed, 100);
    const ZQ_Point edgeMiddle = points[10 + 5];
    const float straightMiddle = 50.0f * std::cos(3.1415927f / 5);
    EXPECT_LT(distance(middle, edgeMiddle), straightMiddle - 1.0f);

    // Without room for two arc points the bow has nothing to bend: sharp corners.
    shape.readProperty("cornerRadius", 0, "0.5");
    EXPECT_EQ(shape.makeOutline(points, &box, 0.0f, 0.0f, 600), 5);

    // The value turns it between the two angles.
    shape.readProperty("cornerRadius", 0, "0");
    shape.readProperty("maxAngle", 0, "90");
    shape.makeOutline(points, &box, 1.0f, 0.0f, 600);
    EXPECT_NEAR(points[0].x, 50.0f, 1e-3f);
    EXPECT_NEAR(points[0].y, 100.0f, 1e-3f);
    // An outline that does not fit the caller's points is none.
    EXPECT_EQ(shape.makeOutline(points, &box, 0.0f, 0.0f, 5), 0);
    EXPECT_EQ(shape.makeOutline(points, &box, 0.0f, 0.0f, 4), 0);
}

TEST(ShapeDialTest, StarFromAScriptStaysWithinItsPoints)
{
    ShapeOwner owner;
    ZQ_ShapeStar shape(&owner, 0);
    shape.setName("star");
    shape.setColour(0, owner.colour("fill", 0xFFCC00FF));
    shape.setColour(1, owner.colour("line", 0x000000FF));
    shape.readProperty("numEdges", 0, "100");
    shape.readProperty("cornerRadius", 0, "50");
    shape.readProperty("edgeBow", 0, "100");
    shape.readProperty("outlineWidth", 0, "2");
    RecordingContext context;
    shape.draw(context, box, 0.0f, 0.0f, 0.5f, nullptr, nullptr);
    const auto fills = context.of(DrawCall::fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].points.size(), 600u);
    EXPECT_NEAR(fills[0].rgba[3], 0.5f, 1e-6f);
    // The outline is neither faded nor overridden.
    const auto lines = context.of(DrawCall::stroke);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].rgba[3], 1.0f);
    EXPECT_FLOAT_EQ(lines[0].width, 2.0f);
    EXPECT_TRUE(lines[0].closed);

    const std::string script = scriptOf(shape);
    EXPECT_NE(script.find("name='numEdges' id='0' value='30.00'"), std::string::npos);
    EXPECT_NE(script.find("name='outlineWidth' id='0' value='2.00'"), std::string::npos);
    // No property records, so none of the graphic's adjustments either.
    EXPECT_EQ(script.find("Exposure"), std::string::npos);
    shape.readProperty("numEdges", 0, "1");
    EXPECT_NE(scriptOf(shape).find("name='numEdges' id='0' value='3.00'"), std::string::npos);

    EXPECT_EQ(shape.getNumParams(), 6);
    EXPECT_STREQ(shape.getParamName(5), "outline");
    shape.changeParam(2, 40.0f);
    EXPECT_EQ(owner.statusSubject, "RRParam");
    EXPECT_EQ(owner.statusText, "numEdges: 23.00");
}

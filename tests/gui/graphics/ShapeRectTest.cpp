// The rectangle shapes: the rounded-rectangle outline, border and radius preparation, the drawing of the
// four kinds, their parameters and their own script lines.
#include "ImageTestSupport.h"
#include "ShapeTestSupport.h"

#include "gui/graphics/ZQ_CaptionRect.h"
#include "gui/graphics/ZQ_LolliRect.h"
#include "gui/graphics/ZQ_RoundRect.h"
#include "gui/graphics/ZQ_ShapeHexaRect.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
void expectPoint(ZQ_Point actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

} // namespace

TEST(ShapeRectTest, RoundRectPointsRunClockwiseFromTheLeftWithTwoTo63PointsACorner)
{
    ZQ_Point points[maxRoundRectPoints];
    // Below a radius of 2: the four corners.
    ASSERT_EQ(makeRoundRectPoints(points, {10, 20, 30, 40}, 1.9f), 4);
    expectPoint(points[0], 10, 20);
    expectPoint(points[1], 10, 60);
    expectPoint(points[2], 40, 60);
    expectPoint(points[3], 40, 20);

    const struct
    {
        float radius;
        int32_t perCorner;
    } cases[] = {{2.0f, 2}, {2.9f, 2}, {10.0f, 10}, {63.5f, 63}, {500.0f, 63}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        const ZQ_Rect rect{0, 0, 1200, 1000};
        const int32_t n = c.perCorner;
        ASSERT_EQ(makeRoundRectPoints(points, rect, c.radius), 4 * n);
        const float r = c.radius;
        // Each corner from one edge to the next; the first half is the top.
        expectPoint(points[0], 0, r);
        expectPoint(points[n - 1], r, 0);
        expectPoint(points[n], 1200 - r, 0);
        expectPoint(points[2 * n - 1], 1200, r);
        expectPoint(points[2 * n], 1200, 1000 - r);
        expectPoint(points[3 * n - 1], 1200 - r, 1000);
        expectPoint(points[3 * n], r, 1000);
        expectPoint(points[4 * n - 1], 0, 1000 - r);
    }
}

TEST(ShapeRectTest, BorderAndRadiusAreHeldToHalfTheRectangle)
{
    const struct
    {
        float border, radius, width, height;
        float pixelsBorder, pixelsRadius;
    } cases[] = {
        {0.1f, 0.1f, 100, 100, 2.5f, 10.0f}, // as made
        {0.1f, 0.1f, 100, 10, 2.5f, 5.0f},   // radius 10 px in a height of 10
        {1.0f, 0.0f, 20, 100, 10.0f, 0.0f},  // border 25 px in a width of 20
        {1.0f, 1.0f, 30, 12, 6.0f, 6.0f},    // height first, then the smaller width would not cut further
    };
    for (const auto& c : cases)
    {
        const ZQ_BorderRadius sizes(c.border, c.radius, c.width, c.height);
        EXPECT_FLOAT_EQ(sizes.border, c.pixelsBorder) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(sizes.radius, c.pixelsRadius) << c.width << " x " << c.height;
    }
}

TEST(ShapeRectTest, RoundedRectDrawsSquareOrRoundedByItsRadius)
{
    ShapeOwner owner;
    ZQ_RoundRect shape(&owner, 0);
    shape.setColour(0, owner.colour("fill", 0x336699FF));
    shape.setColour(1, owner.colour("edge", 0xFFFFFFFF));
    const ZQ_Rect rect{10, 10, 100, 60};

    // Radius 0: the rectangle inset by the full border, and a square border on the half-border line.
    shape.readProperty("radius", 0, "0");
    RecordingContext square;
    shape.drawSimple(square, rect, 0.0f);
    ASSERT_EQ(square.calls.size(), 2u);
    EXPECT_EQ(square.calls[0].kind, DrawCall::rect);
    expectPoint(square.calls[0].points[0], 12.5f, 12.5f);
    expectPoint(square.calls[0].points[1], 95, 55);
    EXPECT_EQ(square.calls[1].kind, DrawCall::strokedRect);
    expectPoint(square.calls[1].points[0], 11.25f, 11.25f);
    expectPoint(square.calls[1].points[1], 97.5f, 57.5f);
    EXPECT_FLOAT_EQ(square.calls[1].width, 2.5f);

    // Radius 1 px with a 2.5 px border: the outline path, whose corner radius is below 2, so the outline
    // is the four corners of the half-border rectangle.
    shape.readProperty("radius", 0, "0.01");
    RecordingContext tiny;
    shape.drawSimple(tiny, rect, 0.0f);
    ASSERT_EQ(tiny.calls.size(), 2u);
    EXPECT_EQ(tiny.calls[0].kind, DrawCall::fill);
    ASSERT_EQ(tiny.calls[0].points.size(), 4u);
    expectPoint(tiny.calls[0].points[0], 11.25f, 11.25f);
    expectPoint(tiny.calls[0].points[2], 108.75f, 68.75f);
    EXPECT_EQ(tiny.calls[1].kind, DrawCall::stroke);
    EXPECT_TRUE(tiny.calls[1].closed);

    // Radius 10 px: 8.75 px corners on the half-border rectangle, 8 points each.
    shape.readProperty("radius", 0, "0.1");
    RecordingContext round;
    shape.drawSimple(round, rect, 0.0f);
    ASSERT_EQ(round.calls.size(), 2u);
    ASSERT_EQ(round.calls[0].points.size(), 32u);
    expectPoint(round.calls[0].points[0], 11.25f, 11.25f + 8.75f);
    EXPECT_EQ(round.calls[1].points.size(), 32u);
    EXPECT_FLOAT_EQ(round.calls[1].width, 2.5f);
}

TEST(ShapeRectTest, OpacityFadesCopiesAndOverrideColoursReplaceTheSlots)
{
    ShapeOwner owner;
    ZQ_RoundRect shape(&owner, 0);
    ZQ_Colour* fill = owner.colour("fill", 0x336699FF);
    ZQ_Colour* edge = owner.colour("edge", 0xFFFFFF80);
    shape.setColour(0, fill);
    shape.setColour(1, edge);
    const ZQ_Rect rect{0, 0, 50, 50};

    RecordingContext none;
    shape.draw(none, rect, 0.0f, 0.0f, 0.0f, nullptr, nullptr);
    EXPECT_TRUE(none.calls.empty());

    RecordingContext half;
    shape.draw(half, rect, 0.0f, 0.0f, 0.5f, nullptr, nullptr);
    ASSERT_EQ(half.calls.size(), 2u);
    EXPECT_NEAR(half.calls[0].rgba[3], 0.5f, 1e-6f);
    EXPECT_NEAR(half.calls[0].rgba[2], 0.6f, 1e-6f);
    EXPECT_NEAR(half.calls[1].rgba[3], 0.25f, 0.003f);
    EXPECT_FLOAT_EQ(fill->getAlpha(), 1.0f);
    EXPECT_NEAR(edge->getAlpha(), 0.502f, 0.001f);
    // The context no longer points at the freed copy.
    EXPECT_NE(half.getPaintColour(), nullptr);
    EXPECT_FLOAT_EQ(rgbaOf(*half.getPaintColour())[3], 1.0f);

    ZQ_Colour red(&owner, "red", 0xFF0000FF);
    ZQ_Colour green(&owner, "green", 0x00FF00FF);
    RecordingContext overridden;
    shape.draw(overridden, rect, 0.0f, 0.0f, 1.0f, &red, &green);
    ASSERT_EQ(overridden.calls.size(), 2u);
    EXPECT_EQ(overridden.calls[0].rgba, rgbaOf(red));
    EXPECT_EQ(overridden.calls[1].rgba, rgbaOf(green));
}

TEST(ShapeRectTest, AFadedGradientKeepsItsStops)
{
    ShapeOwner owner;
    ZQ_RoundRect shape(&owner, 0);
    ZQ_Colour* gradient = owner.gradient("ramp", 0xFF0000FF, 0x0000FFFF);
    shape.setColour(0, gradient);

    struct GradientProbe : RecordingContext
    {
        void fillPolygon(const ZQ_Point* points, int32_t count, PathShader* shader) override
        {
            stops.push_back(getPaintColour()->getNumElements());
            lastAlpha = getPaintColour()->getElement(1)->getAlpha();
            RecordingContext::fillPolygon(points, count, shader);
        }
        std::vector<int32_t> stops;
        float lastAlpha = 0.0f;
    } probe;
    shape.draw(probe, {0, 0, 50, 50}, 0.0f, 0.0f, 0.5f, nullptr, nullptr);
    ASSERT_EQ(probe.stops.size(), 1u);
    EXPECT_EQ(probe.stops[0], 2);
    EXPECT_FLOAT_EQ(probe.lastAlpha, 0.5f);
    EXPECT_FLOAT_EQ(gradient->getElement(1)->getAlpha(), 1.0f);
}

TEST(ShapeRectTest, LolliRectShadowNeedsSixteenPixels)
{
    ShapeOwner owner;
    ZQ_LolliRect shape(&owner, 0);
    shape.setColour(0, owner.colour("body", 0x808080FF));
    shape.setColour(2, owner.colour("shadow", 0x000000FF));
    shape.readProperty("shadowSize", 0, "0.6"); // 6 px: the first layer and two more
    shape.readProperty("shadowAlpha", 0, "0.8");

    const struct
    {
        ZQ_Rect rect;
        size_t fills; // shadow layers and the body
    } cases[] = {{{0, 0, 40, 40}, 4u}, {{0, 0, 15, 40}, 1u}, {{0, 0, 40, 15}, 1u}};
    for (const auto& c : cases)
    {
        RecordingContext context;
        shape.drawSimple(context, c.rect, 0.0f);
        const auto fills = context.of(DrawCall::fill);
        ASSERT_EQ(fills.size(), c.fills) << c.rect.w << " x " << c.rect.h;
        if (c.fills == 1u) continue;
        // The first layer at 1.5 times the offset, each further one a pixel larger and fainter.
        expectPoint(fills[0].points[0], 9, 9 + 10);
        EXPECT_NEAR(fills[0].rgba[3], 0.8f, 1e-6f);
        EXPECT_NEAR(fills[1].rgba[3], 0.8f * 0.707f, 1e-6f);
        EXPECT_NEAR(fills[2].rgba[3], 0.8f * 0.707f * 0.707f, 1e-6f);
        EXPECT_EQ(fills[3].rgba, rgbaOf(*shape.getColour(0)));
    }
}

TEST(ShapeRectTest, CaptionedRectSplitsBandBodyAndFrame)
{
    ShapeOwner owner;
    ZQ_CaptionRect shape(&owner, 0);
    ZQ_Colour* body = owner.colour("body", 0x202020FF);
    ZQ_Colour* band = owner.colour("band", 0xC0C0C0FF);
    ZQ_Colour* frame = owner.colour("frame", 0xFFFFFFFF);
    ZQ_Colour* shade = owner.colour("shade", 0x000000FF);
    shape.setColour(0, body);
    shape.setColour(1, band);
    shape.setColour(2, frame);

    // Square corners and a caption taller than the rectangle: all band, no body.
    shape.readProperty("radius", 0, "0");
    shape.readProperty("caption", 0, "80");
    RecordingContext tall;
    shape.drawSimple(tall, {0, 0, 60, 60}, 0.0f);
    const auto rects = tall.of(DrawCall::rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rgba, rgbaOf(*band));
    expectPoint(rects[0].points[1], 55, 55);
    ASSERT_EQ(tall.of(DrawCall::strokedRect).size(), 1u);

    // With a shade the frame is two open lines: left and top, then bottom and right.
    shape.setColour(3, shade);
    shape.readProperty("caption", 0, "20");
    RecordingContext shaded;
    shape.drawSimple(shaded, {0, 0, 60, 60}, 0.0f);
    ASSERT_EQ(shaded.of(DrawCall::rect).size(), 2u);
    const auto lines = shaded.of(DrawCall::stroke);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rgba, rgbaOf(*frame));
    EXPECT_EQ(lines[1].rgba, rgbaOf(*shade));
    EXPECT_FALSE(lines[0].closed);
    expectPoint(lines[0].points[1], 1.25f, 1.25f);
    expectPoint(lines[1].points[1], 58.75f, 58.75f);

    // Rounded corners: band and body share the line at the caption's height; the frame splits at the
    // middles of the top-right and bottom-left corners.
    shape.readProperty("radius", 0, "0.1");
    RecordingContext rounded;
    shape.drawSimple(rounded, {0, 0, 60, 60}, 0.0f);
    const auto fills = rounded.of(DrawCall::fill);
    ASSERT_EQ(fills.size(), 2u);
    const size_t half = 16; // 8.75 px corners: 8 points each
    ASSERT_EQ(fills[0].points.size(), half + 2);
    EXPECT_NEAR(fills[0].points[half].y, 1.25f + 20.0f, 1e-3f);
    EXPECT_NEAR(fills[1].points[0].y, 1.25f + 20.0f, 1e-3f);
    const auto frames = rounded.of(DrawCall::stroke);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0].points.size(), half + 1);
    EXPECT_EQ(frames[0].points.back().x, frames[1].points.front().x);
    EXPECT_EQ(frames[1].points.back().y, frames[0].points.front().y);
}

TEST(ShapeRectTest, CaptionedRectWithCornersBelowTwoPixelsKeepsItsBandOnTop)
{
    ShapeOwner owner;
    ZQ_CaptionRect shape(&owner, 0);
    shape.setColour(0, owner.colour("body", 0x202020FF));
    shape.setColour(1, owner.colour("band", 0xC0C0C0FF));
    shape.setColour(2, owner.colour("frame", 0xFFFFFFFF));
    shape.setColour(3, owner.colour("shade", 0x000000FF));
    shape.readProperty("radius", 0, "0.02"); // 2 px less half the 2.5 px border
    RecordingContext context;
    shape.drawSimple(context, {0, 0, 60, 60}, 0.0f);
    const auto fills = context.of(DrawCall::fill);
    ASSERT_EQ(fills.size(), 2u);
    // The band spans the whole width from the top, the body from the caption's line to the bottom.
    for (const ZQ_Point& point : fills[0].points)
        EXPECT_LE(point.y, 1.25f + 12.0f + 1e-3f);
    for (const ZQ_Point& point : fills[1].points)
        EXPECT_GE(point.y, 1.25f + 12.0f - 1e-3f);
    EXPECT_NEAR(fills[0].points[1].x, 58.75f, 1e-3f);
    const auto frames = context.of(DrawCall::stroke);
    ASSERT_EQ(frames.size(), 2u);
    expectPoint(frames[0].points[0], 1.25f, 58.75f);
    expectPoint(frames[0].points[2], 58.75f, 1.25f);
    expectPoint(frames[1].points[1], 58.75f, 58.75f);
}

TEST(ShapeRectTest, HexaRectOutlineIsCutByTheSides)
{
    ShapeOwner owner;
    ZQ_ShapeHexaRect shape(&owner, 0);
    ZQ_Point points[10];
    const ZQ_Rect rect{0, 0, 100, 40};
    // hexOut 0: the full rectangle, every corner twice.
    ASSERT_EQ(shape.makeOutline(points, &rect, 0.0f, 0.0f, 10), 8);
    const ZQ_Point corners[8] = {{0, 0}, {100, 0}, {100, 0}, {100, 40}, {100, 40}, {0, 40}, {0, 40}, {0, 0}};
    for (int32_t i = 0; i < 8; ++i)
        expectPoint(points[i], corners[i].x, corners[i].y);

    // Inset far enough, the slanted edges meet at the middle height inside the rectangle.
    shape.readProperty("hexOut", 0, "20");
    ASSERT_EQ(shape.makeOutline(points, &rect, 0.0f, 0.0f, 10), 6);
    expectPoint(points[0], 20, 0);
    expectPoint(points[2], 80 + 20.0f * 0.57735f, 20);
    expectPoint(points[5], 20 - 20.0f * 0.57735f, 20);
    EXPECT_EQ(shape.makeOutline(points, &rect, 0.0f, 0.0f, 7), 0);
}

TEST(ShapeRectTest, ParameterNamesAndStatusOfTheRectangleKinds)
{
    ShapeOwner owner;
    ZQ_RoundRect rounded(&owner, 0);
    ZQ_LolliRect lolli(&owner, 0);
    ZQ_CaptionRect captioned(&owner, 0);
    ZQ_ShapeHexaRect hexa(&owner, 0);
    EXPECT_EQ(rounded.getNumParams(), 2);
    EXPECT_EQ(lolli.getNumParams(), 4);
    EXPECT_EQ(captioned.getNumParams(), 3);
    EXPECT_EQ(hexa.getNumParams(), 1);
    EXPECT_STREQ(rounded.getParamName(1), "radius");
    EXPECT_STREQ(rounded.getParamName(2), "huh?");
    EXPECT_STREQ(lolli.getParamName(3), "shadowAlpha");
    EXPECT_STREQ(captioned.getParamName(2), "caption");
    EXPECT_STREQ(hexa.getParamName(0), "hexOut");
    EXPECT_STREQ(hexa.getParamName(1), "none");

    // Own parameters: scaled delta, clamped, reported, announced.
    ControlListener listener(&owner.host);
    owner.addGraphic(&rounded);
    rounded.changeParam(1, 5.0f);
    EXPECT_EQ(owner.statusSubject, "RRParam");
    EXPECT_EQ(owner.statusText, "radius: 0.15");
    rounded.changeParam(0, 500.0f);
    EXPECT_EQ(owner.statusText, "border: 1.00");
    captioned.changeParam(2, -100.0f);
    EXPECT_EQ(owner.statusText, "caption: 5.00");
    // An index outside the table changes nothing but still reports and announces.
    rounded.changeParam(7, 5.0f);
    EXPECT_EQ(owner.statusCalls, 4);
    EXPECT_EQ(listener.changed, (std::vector<void*>{&rounded, &rounded, &rounded}));

    // Record parameters: delta times the step, no message.
    hexa.changeParam(0, 70.0f);
    EXPECT_NE(scriptOf(hexa).find("name='hexOut' id='0' value='50.00'"), std::string::npos);
    EXPECT_EQ(owner.statusCalls, 4);
}

TEST(ShapeRectTest, OwnLinesAreAlwaysWrittenAndColourIdsStayWithinTheSlots)
{
    ShapeOwner owner;
    ZQ_RoundRect shape(&owner, 0);
    shape.setName("panel");
    owner.colour("fill", 0x336699FF);
    owner.colour("spare", 0x00FF00FF);
    shape.readProperty("colour", 0, "fill");
    shape.readProperty("colour", 3, "spare");
    EXPECT_EQ(shape.getColour(3), owner.findColour("spare"));

    startLogCapture();
    shape.readProperty("colour", 16, "spare");
    shape.readProperty("colour", -1, "spare");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("colour id 16 outside 0..15"), std::string::npos);
    EXPECT_NE(log.find("colour id -1 outside 0..15"), std::string::npos);

    const std::string script = scriptOf(shape);
    EXPECT_NE(script.find("\nGR_PROPERTY graphic='panel' name='colour' id='0' value='fill'"),
              std::string::npos);
    EXPECT_EQ(script.find("spare"), std::string::npos);
    // The values at creation are written too, after the colours.
    const size_t border = script.find("\nGR_PROPERTY graphic='panel' name='border' id='0' value='0.10'");
    const size_t radius = script.find("\nGR_PROPERTY graphic='panel' name='radius' id='0' value='0.10'");
    ASSERT_NE(border, std::string::npos);
    ASSERT_NE(radius, std::string::npos);
    EXPECT_LT(script.find("name='colour'"), border);
    EXPECT_LT(border, radius);

    // Slot 3 is not drawn: the fill alone.
    RecordingContext context;
    shape.drawSimple(context, {0, 0, 40, 40}, 0.0f);
    ASSERT_EQ(context.calls.size(), 1u);
    EXPECT_EQ(context.calls[0].rgba, rgbaOf(*owner.findColour("fill")));

    // Own lines are read whatever their id.
    shape.readProperty("border", 9, "0.4");
    EXPECT_FLOAT_EQ(shape.getBorder(), 0.4f);
}

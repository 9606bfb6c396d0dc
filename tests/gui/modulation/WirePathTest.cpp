// The patch wires' geometry and light: the path between two sockets, its box and the range of it near a
// rectangle, and the shader's normal on the centre line.
#include "gui/graphics/ZQ_Colour.h"
#include "gui/modulation/WirePath.h"
#include "gui/modulation/WireShader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using Path = std::array<ZQ_Point, WirePath::maxPoints>;
} // namespace

TEST(WirePathTest, EqualXGivesAStraightVerticalPathFromTheUpperEnd)
{
    Path path{};
    const int32_t count = WirePath::makeWirePath(path.data(), {100, 300}, {100, 40});
    ASSERT_GE(count, 2);
    EXPECT_FLOAT_EQ(path[0].y, 40.0f);
    EXPECT_FLOAT_EQ(path[size_t(count - 1)].y, 300.0f);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_FLOAT_EQ(path[size_t(i)].x, 100.0f) << i;
}

TEST(WirePathTest, OtherEndsHangACurveAtMostSixtyBelowTheLowerEnd)
{
    struct Case
    {
        ZQ_Point start, end;
    };
    for (const Case& c : {Case{{0, 0}, {400, 0}}, Case{{50, 100}, {60, 110}}, Case{{300, 500}, {20, 40}},
                          Case{{0, 0}, {900, 100}}})
    {
        Path path{};
        const int32_t count = WirePath::makeWirePath(path.data(), c.start, c.end);
        ASSERT_GE(count, 2);
        const float lower = std::max(c.start.y, c.end.y);
        float deepest = -1e9f;
        bool bends = false;
        for (int32_t i = 0; i < count; ++i)
        {
            deepest = std::max(deepest, path[size_t(i)].y);
            bends |= path[size_t(i)].y > lower + 0.5f;
        }
        EXPECT_LE(deepest, lower + WirePath::maxSag) << c.end.x;
        EXPECT_TRUE(bends) << "the wire sags below its lower end " << c.end.x;
        EXPECT_FLOAT_EQ(path[0].y, std::min(c.start.y, c.end.y));
    }
}

TEST(WirePathTest, OnePointPerTenPixelsFromSixteenToSixtyFour)
{
    EXPECT_EQ(WirePath::pointsBeforeThinning({0, 0}, {0, 10}), 16);
    EXPECT_EQ(WirePath::pointsBeforeThinning({0, 0}, {96, 128}), 16); // 160 px
    EXPECT_EQ(WirePath::pointsBeforeThinning({0, 0}, {120, 160}), 20); // 200 px
    EXPECT_EQ(WirePath::pointsBeforeThinning({0, 0}, {0, 639}), 63);
    EXPECT_EQ(WirePath::pointsBeforeThinning({0, 0}, {384, 512}), 64); // 640 px
    EXPECT_EQ(WirePath::pointsBeforeThinning({0, 0}, {3000, 4000}), 64);
}

TEST(WirePathTest, TheBoxRoundsOutwardsAndTheRangeKeepsOnePointAround)
{
    const ZQ_Point points[] = {{0.5f, 0.5f}, {30, 2}, {60, 3}, {90, 4}, {120, 5.5f}};
    const ZQ_Rect box = WirePath::pathBounds(points, 5);
    EXPECT_EQ(box.x, 0.0f);
    EXPECT_EQ(box.y, 0.0f);
    EXPECT_EQ(box.w, 120.0f);
    EXPECT_EQ(box.h, 5.0f);

    int32_t first = 0, last = 0;
    ASSERT_TRUE(WirePath::findPathRangeInRect({-100, -100, 1000, 1000}, points, 5, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);
    // Only the segment 1-2 lies within 20 pixels of a rectangle at x 150.
    const ZQ_Point apart[] = {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}};
    ASSERT_TRUE(WirePath::findPathRangeInRect({150, -5, 1, 10}, apart, 5, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    ASSERT_TRUE(WirePath::findPathRangeInRect({410, -5, 1, 10}, apart, 5, first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    EXPECT_FALSE(WirePath::findPathRangeInRect({0, 100, 50, 50}, points, 5, first, last));
}

TEST(WireShaderTest, APixelOnTheCentreLineIsLitAlongTheLightDirection)
{
    const WireShader shader(nullptr, 0, 3.0f, WireSettings::Shading{});
    const ZQ_Point pixel{100, 200};
    const float length = std::hypot(pixel.x - WireShader::lightX, pixel.y - WireShader::lightY);
    const ZQ_Point light{(pixel.x - WireShader::lightX) / length, (pixel.y - WireShader::lightY) / length};
    for (const ZQ_Point offset : {ZQ_Point{0, 0}, ZQ_Point{1.5f, -1.5f}})
    {
        ZQ_Colour onLine, lit;
        onLine.setRGBAFloat(0.6f, 0.3f, 0.2f, 0.5f);
        lit.setRGBAFloat(0.6f, 0.3f, 0.2f, 0.5f);
        shader.shade(pixel, offset, 1.0f, onLine);
        shader.shade(pixel, light, 1.0f, lit);
        EXPECT_FLOAT_EQ(onLine.getRed(), lit.getRed()) << offset.x;
        EXPECT_FLOAT_EQ(onLine.getGreen(), lit.getGreen());
        EXPECT_FLOAT_EQ(onLine.getBlue(), lit.getBlue());
        EXPECT_FLOAT_EQ(onLine.getAlpha(), 0.5f);
    }
    // A normal along the light direction takes the highlight, one against it does not.
    ZQ_Colour along, against;
    along.setRGBAFloat(0.6f, 0.3f, 0.2f, 1.0f);
    against.setRGBAFloat(0.6f, 0.3f, 0.2f, 1.0f);
    shader.shade(pixel, light, 1.0f, along);
    shader.shade(pixel, {-light.x, -light.y}, 1.0f, against);
    EXPECT_GT(along.getRed(), against.getRed());
}

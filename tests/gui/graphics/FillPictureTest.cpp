#include "gui/graphics/ZQ_Context.h"

#include "PolygonPoints.h"

#include "support/PictureCheck.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{

const float pi = 3.14159265f;

// Points on a circle, clockwise on the screen, or the other way.
Points circle(float cx, float cy, float radius, int32_t count, bool reversed = false)
{
    Points points;
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = 2.0f * pi * float(reversed ? count - i : i) / float(count);
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

// A five-pointed star traced in one stroke, so that its arms overlap in the middle.
Points pentagram(float cx, float cy, float radius)
{
    Points points;
    for (int32_t i = 0; i < 5; ++i)
    {
        const float angle = (-90.0f + 144.0f * float(i)) * pi / 180.0f;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

// A tall, narrow zigzag band of 120 edges: the row scan hands it to the column scan.
Points tallBand()
{
    Points points;
    for (int32_t i = 0; i < 60; ++i)
        points.push_back({20.0f + 0.5f * float(i % 2), 162.0f + 1.5f * float(i)});
    for (int32_t i = 59; i >= 0; --i)
        points.push_back({30.0f - 0.5f * float(i % 2), 162.0f + 1.5f * float(i)});
    return points;
}

void fill(ZQ_Context& context, const Points& points)
{
    context.fillPolygon(points.data(), int32_t(points.size()), nullptr);
}

void drawScene(ZQ_Context& context)
{
    context.setSize(320, 256);
    std::fill_n(context.getPixels(), 320 * 256, 0xFF808080u);

    context.setColour(0.95f, 0.85f, 0.2f, 1.0f);
    fill(context, pentagram(50, 52, 44));

    Points ring = circle(145, 52, 42, 64);
    ring.push_back({pathBreak, pathBreak});
    const Points inner = circle(145, 52, 24, 48, true);
    ring.insert(ring.end(), inner.begin(), inner.end());
    context.setColour(0.1f, 0.3f, 0.8f, 0.8f);
    fill(context, ring);

    // Scratch colours: the named ones count in the editor thread's colour counter.
    ZQ_Colour gradient;
    gradient.setRGBA(0xFF0000FFu);
    auto* middle = new ZQ_Colour;
    middle->setRGBA(0x00FF00C0u);
    middle->setLocation(0.5f);
    auto* end = new ZQ_Colour;
    end->setRGBA(0x0000FFFFu);
    end->setLocation(1.0f);
    gradient.add(middle);
    gradient.add(end);
    context.setPaintColour(&gradient);
    fill(context, {{205, 8}, {312, 40}, {232, 100}});

    // Squares in modes 1 to 12 over a band black above and white below. Mode 11 clears everything
    // outside its polygon, so each square is drawn into a piece of the band of its own and copied in.
    for (int32_t mode = 1; mode <= 12; ++mode)
    {
        TestContext piece;
        piece.setSize(26, 40);
        piece.setColour(0, 0, 0, 1);
        fill(piece, rectangle(0, 0, 26, 20));
        piece.setColour(1, 1, 1, 1);
        fill(piece, rectangle(0, 20, 26, 40));
        piece.setColour(0.9f, 0.4f, 0.1f, 0.7f);
        piece.setBlendMode(mode);
        fill(piece, rectangle(2.5f, 5.5f, 23.5f, 35.5f));
        for (int32_t y = 0; y < 40; ++y)
            std::copy_n(piece.getPixels() + y * 26, 26,
                        context.getPixels() + (110 + y) * 320 + 26 * (mode - 1) + 4);
    }

    context.setColour(0.2f, 0.7f, 0.5f, 1.0f);
    fill(context, tallBand());

    // The tiled fill, across the tile boundary at x = 256.
    context.setColour(0.8f, 0.2f, 0.6f, 0.9f);
    const Points hexagon = circle(256, 208, 40, 6);
    context.fillPolygonAccumulated(hexagon.data(), int32_t(hexagon.size()));
}
} // namespace

TEST(FillPictureTest, SceneMatchesItsReference)
{
    TestContext context;
    drawScene(context);
    EXPECT_TRUE(matchesPicture(context, "fill-scene", 1));
}

// Each thread fills into its own context; the rasteriser's scratch areas are the thread's own, so the
// pictures are those of one thread alone (ThreadSanitizer runs this program too).
TEST(FillPictureTest, TwoThreadsFillTheirOwnContextsAtOnce)
{
    TestContext alone;
    drawScene(alone);
    const std::vector<uint32_t> expected(alone.getPixels(), alone.getPixels() + 320 * 256);
    std::vector<uint32_t> results[2];
    auto paint = [](std::vector<uint32_t>& result)
    {
        TestContext context;
        for (int32_t round = 0; round < 10; ++round)
            drawScene(context);
        result.assign(context.getPixels(), context.getPixels() + 320 * 256);
    };
    std::thread first(paint, std::ref(results[0]));
    std::thread second(paint, std::ref(results[1]));
    first.join();
    second.join();
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
}

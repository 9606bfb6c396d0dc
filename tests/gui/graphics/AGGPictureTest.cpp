/*
 * Draws one scene that mixes lines, arcs, rectangles, text and images, and compares it with a
 * reference picture at scale 1 and at scale 2. The same drawing code serves both scales, since it
 * works in GUI coordinates and the context maps them to device pixels. Later shapes blend over
 * earlier ones, and colour and text settings persist between calls, so a changed order can change
 * the picture.
 */
#include "AGGTestSupport.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "support/BuildPaths.h"
#include "support/PictureCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A 32 x 24 image: a colour ramp in an opaque disc that fades out towards its rim.
std::unique_ptr<ZQ_AGG_Graphic> makeBadge()
{
    return makeGraphic(32, 24,
                       [](int32_t x, int32_t y)
                       {
                           const float distance = std::hypot(float(x) - 15.5f, (float(y) - 11.5f) * 1.3f);
                           // Alpha is full up to a distance of 12 and falls to 0 at 16; at 14 it
                           // is 0.5, stored as 127. The factor 1.3 above flattens the disc to suit
                           // the 32 x 24 image.
                           const float alpha = std::clamp((16.0f - distance) / 4.0f, 0.0f, 1.0f);
                           return uint32_t(alpha * 255.0f) << 24 | uint32_t(x * 8) << 16 |
                                  uint32_t(200 - y * 6) << 8 | uint32_t(60 + x * 4);
                       });
}

void drawScene(ZQ_AGG_Context& context, const ZQ_AGG_Graphic& badge)
{
    context.setColour(0.22f, 0.24f, 0.27f, 1.0f);
    context.fillRect({0, 0, 200, 150});

    context.setColour(0.95f, 0.8f, 0.2f, 1.0f);
    context.drawLine({8, 8}, {70, 30}, 1.0f);
    context.drawLine({8, 14}, {70, 14}, 3.0f);
    context.setColour(0.3f, 0.7f, 1.0f, 0.7f);
    context.drawLine({8, 40}, {60, 20}, 3.0f);

    context.setColour(0.9f, 0.3f, 0.3f, 1.0f);
    context.fillArc({100, 26}, 8, 18, 30, 250);
    context.setColour(0.4f, 0.9f, 0.5f, 0.8f);
    context.fillArc({140, 22}, 0, 12, 0, 360);

    context.setColour(0.2f, 0.5f, 0.9f, 0.6f);
    context.fillRect({166.5f, 10.25f, 28, 26});
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    context.strokeRectFast({164, 8, 33, 31});

    context.setFontSize(10.0f);
    context.setTextAntialiasing(true);
    context.setColour(0.95f, 0.95f, 0.95f, 1.0f);
    context.drawText("Feedback 4", {44, 44, 96, 14}, 0, 1);
    context.setTextAntialiasing(false);
    context.setColour(1.0f, 0.85f, 0.4f, 1.0f);
    context.drawText("Delay 250 ms", {44, 58, 152, 14}, 2, 1);

    // One image is drawn in three ways: at its own size, at 1.5 times (48 x 36), and turned by 30
    // degrees.
    context.blendGraphic(&badge, {80, 84, 32, 24});
    context.drawGraphic(&badge, {116, 80, 48, 36});
    context.drawGraphicScaled(&badge, {164, 84, 32, 24}, 30.0f, 1.0f);
}
} // namespace

TEST(AGGPictureTest, SceneMatchesItsReferenceAtBothScales)
{
    ZQ_AGG_Context::setFontFolder(std::filesystem::path(zqBuildDataDir()) / "Fonts");
    ZQ_AGG_Context::setWideCoverageFamily("DejaVu Sans");
    auto badge = makeBadge();
    for (int32_t scale : {1, 2})
    {
        ZQ_AGG_Context context;
        context.setBounds({0, 0, 200, 150});
        // The map size is passed in device pixels, 400 x 300 at scale 2, while the bounds remain
        // 200 x 150.
        context.setScale(float(scale), float(200 * scale), float(150 * scale));
        context.beginDraw();
        drawScene(context, *badge);
        // Doubling works in device pixels: the badge twice its size at (8, 88) of the map, under the
        // rectangle's GUI place at scale 2.
        context.copyGraphicDoubled(badge.get(), {4, 44, 31, 23});
        EXPECT_TRUE(matchesPicture(context, "agg-scene-" + std::to_string(scale), 1));
    }
}

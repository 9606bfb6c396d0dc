// Frame strips as they draw into the AGG context: an LED strip cross-fading two frames and a rotation
// strip turning between two, at scale 1 and at 1.5, where the straight frames go through scaled copies.
#include "ImageTestSupport.h"

#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"
#include "support/PictureCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t frameSize = 24;

// Frame k of n: a ring of lit segments up to k on a dark plate, and a marker at the top that shows the
// turn.
std::vector<uint8_t> framePixels(int32_t k, int32_t n)
{
    std::vector<uint8_t> rgba;
    for (int32_t y = 0; y < frameSize; ++y)
        for (int32_t x = 0; x < frameSize; ++x)
        {
            const float dx = float(x) - 11.5f, dy = float(y) - 11.5f;
            const float radius = std::hypot(dx, dy);
            const float turn = std::atan2(dx, -dy) / 6.2831855f + 0.5f; // 0..1 clockwise from the bottom
            const bool lit = radius > 7.0f && radius < 11.0f && turn * float(n) <= float(k) + 1.0f;
            const bool marker = std::fabs(dx) < 1.5f && y < 5;
            uint8_t r = 30, g = 34, b = 40, a = radius < 11.5f ? 255 : 0;
            if (lit) r = 250, g = uint8_t(120 + 20 * k), b = 40;
            if (marker) r = g = b = 255, a = 255;
            rgba.insert(rgba.end(), {r, g, b, a});
        }
    return rgba;
}

std::unique_ptr<ZQ_MultiFrameGraphic> makeStrip(ImageOwner& owner, const char* name, int32_t n)
{
    auto strip = std::make_unique<ZQ_MultiFrameGraphic>(&owner, 0);
    strip->setName(name);
    for (int32_t k = n - 1; k >= 0; --k)
    {
        const std::filesystem::path file = writeRgbaFixture("frame", frameSize, frameSize, framePixels(k, n));
        auto* frame = new ZQ_AGG_Graphic(&owner, file, file.filename().string().c_str(), 0);
        frame->setName("frame" + std::to_string(k));
        strip->add(frame);
    }
    strip->retain(nullptr, 0);
    return strip;
}
} // namespace

TEST(FrameStripPictureTest, LEDAndRotationStripsMatchTheirReferencesAtBothScales)
{
    ImageOwner owner;
    auto leds = makeStrip(owner, "meter_LED", 5);
    auto dial = makeStrip(owner, "dial_rot270", 8);
    for (float scale : {1.0f, 1.5f})
    {
        ZQ_AGG_Context context;
        context.setBounds({0, 0, 100, 32});
        context.setScale(scale, 100.0f * scale, 32.0f * scale);
        context.beginDraw();
        context.setColour(0.15f, 0.16f, 0.2f, 1.0f);
        context.fillRect({0, 0, 100, 32});
        for (int32_t i = 0; i < 2; ++i)
        {
            leds->setValue(i == 0 ? 0.25f : 0.6f);
            leds->drawSimple(context, {4.0f + 30.0f * float(i), 4, 24, 24}, 1.0f);
        }
        dial->drawSimple(context, {70, 4, 24, 24}, 0.3f);
        const std::string name = scale == 1.0f ? "frame-strips-1" : "frame-strips-1.5";
        EXPECT_TRUE(matchesPicture(context, name, 1));
    }
}

#include "FilterTestSupport.h"

#include "gui/core/ZQ_View_Shadow.h"

#include <string>

class ShadowFilterTest : public FilterTest
{
  protected:
    ZQ_View_Shadow* shadow(const char* angle)
    {
        auto* made = add<ZQ_View_Shadow>();
        made->setProperty("angle", 0, angle);
        made->setProperty("distance", 0, "3");
        made->setProperty("blur", 0, "0");
        made->setProperty("alpha", 0, "0.8");
        return made;
    }
};

TEST_F(ShadowFilterTest, TheDropShadowLiesAwayFromTheLight)
{
    // Four passes of the gain 0.8 over coverage 255: 204, 163, 130, 104 (0x68).
    constexpr uint32_t shadowPixel = 0x68000000u;
    struct Case
    {
        const char* angle;
        int32_t dx;
        int32_t dy;
    };
    for (const Case& c : {Case{"0", 0, 1}, Case{"90", 1, 0}})
    {
        SCOPED_TRACE(c.angle);
        ZQ_View_Shadow* filter = shadow(c.angle);
        fillBlock(5, 5, 10, 10);
        draw(filter);
        for (int32_t step = 1; step <= 3; ++step)
            for (int32_t across = 5; across < 10; ++across)
            {
                const int32_t x = c.dx ? 9 + step : across;
                const int32_t y = c.dy ? 9 + step : across;
                EXPECT_EQ(pixel(x, y), shadowPixel) << x << ", " << y;
            }
        // Beyond the offset and on the light's side the picture stays clear; the shape stays opaque.
        EXPECT_EQ(pixel(c.dx ? 13 : 7, c.dy ? 13 : 7), 0u);
        for (int32_t step = 1; step <= 3; ++step)
            EXPECT_EQ(pixel(c.dx ? 5 - step : 7, c.dy ? 5 - step : 7), 0u);
        EXPECT_EQ(pixel(7, 7), 0xFF000000u);
        discard(filter);
    }
}

TEST_F(ShadowFilterTest, HighlightGainCountsOnlyItsWholeNumberPart)
{
    auto highlighted = [&](const char* gain)
    {
        ZQ_View_Shadow* filter = shadow("90");
        filter->setProperty("alpha", 0, "0");
        filter->setProperty("depth", 0, "0.5");
        filter->setProperty("softness", 0, "0.5");
        filter->setProperty("highLight", 0, gain);
        filter->setColour(colour(0xFFFFFFFFu), ZQ_View_Shadow::slotHighlight);
        fillBlock(5, 5, 15, 15);
        for (int32_t y = 5; y < 15; ++y)
            for (int32_t x = 5; x < 15; ++x)
                pixel(x, y) = 0xFF804020u;
        draw(filter);
        discard(filter);
        return pixels();
    };
    const std::vector<uint32_t> none = highlighted("0");
    EXPECT_EQ(highlighted("0.5"), none);
    const std::vector<uint32_t> full = highlighted("1");
    EXPECT_NE(full, none);
    EXPECT_EQ(highlighted("1.99"), full);
    // The ramp lags at the edge that meets the light first; the inside, where the ramp has caught up,
    // keeps its colour.
    EXPECT_GT(full[10 * 20 + 5] & 0xFFu, 0x20u);
    EXPECT_EQ(full[10 * 20 + 14], 0xFF804020u);
}

TEST_F(ShadowFilterTest, ShadeDarkensTheEdgeTurnedAway)
{
    ZQ_View_Shadow* filter = shadow("90");
    filter->setProperty("alpha", 0, "0");
    filter->setProperty("depth", 0, "0.5");
    filter->setProperty("shade", 0, "2");
    fillBlock(5, 5, 15, 15);
    for (int32_t y = 5; y < 15; ++y)
        for (int32_t x = 5; x < 15; ++x)
            pixel(x, y) = 0xFF804020u;
    draw(filter);
    // The shade's ramp runs from the right: its lagging edge is the right one.
    EXPECT_LT(pixel(14, 10) & 0xFFu, 0x20u);
    // Where the ramp has all but caught up, the shade is at most a rounding step.
    EXPECT_GE(pixel(5, 10) & 0xFFu, 0x1Fu);
}

TEST_F(ShadowFilterTest, TheMaskFollowsTheTargetsSize)
{
    ZQ_View_Shadow* filter = shadow("45");
    filter->setProperty("alpha", 0, "0");
    fillBlock(5, 5, 10, 10);
    const std::vector<uint32_t> before = pixels();
    draw(filter);
    EXPECT_EQ(pixels(), before) << "no shadow, highlight or shade";
    EXPECT_EQ(filter->getMaskWidth(), 20);
    EXPECT_EQ(filter->getMaskHeight(), 20);
    ASSERT_NE(filter->getMask(), nullptr);

    parent->image.setSize(30, 12);
    draw(filter);
    EXPECT_EQ(filter->getMaskWidth(), 30);
    EXPECT_EQ(filter->getMaskHeight(), 12);
}

TEST_F(ShadowFilterTest, ThePartsOfTheMaskPasses)
{
    ZQ_View_Shadow* filter = shadow("0");
    filter->setProperty("depth", 0, "0.5");
    fillBlock(0, 0, 20, 20);
    // Straight down: the ramp runs each column from the top, rising by half of what is left per row.
    filter->buildBevelMask(&image(), 0.0f);
    const uint8_t* mask = filter->getMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask[0], 127);
    EXPECT_EQ(mask[20], 191);
    EXPECT_EQ(mask[40], 223);
    EXPECT_EQ(mask[1], 127) << "no pass along the rows";

    // Coefficient 1 only scales: each of the four passes multiplies by the gain.
    filter->setProperty("depth", 0, "0");
    filter->buildBevelMask(&image(), 0.0f);
    filter->blurMask(1.0f, 0.5f);
    EXPECT_EQ(filter->getMask()[0], 15); // 255 / 2 four times, each truncated
}

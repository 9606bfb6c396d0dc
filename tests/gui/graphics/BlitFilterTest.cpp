#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Context.h"

#include "BlendTestSupport.h"

#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t blitWhite = 0xFFFFFFFFu;

struct Surface : TestContext
{
    Surface(int32_t width, int32_t height, uint32_t fill = 0)
    {
        setSize(width, height);
        std::fill_n(getPixels(), size_t(width) * size_t(height), fill);
    }
    uint32_t& at(int32_t x, int32_t y) { return getPixels()[size_t(y) * size_t(getStride()) + size_t(x)]; }
    std::vector<uint32_t> all() const
    {
        return {getPixels(), getPixels() + size_t(getWidth()) * size_t(getHeight())};
    }
};

uint32_t greyPixel(uint32_t level, uint32_t alpha = 255)
{
    return alpha << 24 | level * 0x010101u;
}
} // namespace

TEST(BlitTest, TheDirectPathLeavesWhatClearPixelsCoverAndKeepsAnOpaqueDestinationOpaque)
{
    Surface source(4, 1);
    source.at(1, 0) = 0x01010101u;
    source.at(2, 0) = 0x80402010u;
    source.at(3, 0) = 0xFF336699u;
    Surface destination(4, 1, blitWhite);
    source.drawInto(&destination, {0, 0, 4, 1}, blendNormal);
    EXPECT_EQ(destination.at(0, 0), blitWhite) << "under a clear pixel";
    EXPECT_EQ(destination.at(1, 0), blitWhite) << "under an almost clear one";
    EXPECT_EQ(destination.at(2, 0) >> 24, 255u);
    EXPECT_EQ(destination.at(3, 0), 0xFF336699u);
}

TEST(BlitTest, DirectSampledAndScaledPaths)
{
    Surface source(10, 10, 0x80402010u); // half-transparent, premultiplied
    Surface direct(30, 30, greyPixel(200));
    source.drawInto(&direct, {5, 5, 10, 10}, 1);
    // The direct path lays the source over as the normal mode does.
    uint32_t over = greyPixel(200);
    blendPixel(over, 0x80402010u, blendNormal);
    EXPECT_EQ(direct.at(5, 5), over);
    EXPECT_EQ(direct.at(14, 14), over);
    EXPECT_EQ(direct.at(15, 15), greyPixel(200));
    EXPECT_EQ(direct.at(4, 5), greyPixel(200));

    Surface multiplied(30, 30, greyPixel(200));
    source.drawInto(&multiplied, {5, 5, 10, 10}, 2);
    uint32_t expected = greyPixel(200);
    blendPixel(expected, 0x80402010u, 2);
    EXPECT_EQ(multiplied.at(7, 7), expected);

    // 0.15 wider stays sampled (the column beyond the source is left alone); 0.25 wider is bilinear and
    // fades there, the neighbours beyond the source counting as clear.
    Surface opaque(10, 10, blitWhite);
    Surface sampled(30, 30), bilinear(30, 30);
    opaque.drawInto(&sampled, {0, 0, 10.15f, 10}, 1);
    opaque.drawInto(&bilinear, {0, 0, 10.25f, 10}, 1);
    EXPECT_EQ(sampled.at(9, 5), blitWhite);
    EXPECT_EQ(sampled.at(10, 5), 0u);
    EXPECT_GE(bilinear.at(0, 5) >> 24, 250u);
    EXPECT_GT(bilinear.at(10, 5) >> 24, 0u);
    EXPECT_LT(bilinear.at(10, 5) >> 24, 255u);

    Surface doubled(30, 30);
    opaque.drawInto(&doubled, {0, 0, 20, 20}, 1);
    EXPECT_GE(doubled.at(5, 5) >> 24, 250u);
    EXPECT_LT(doubled.at(19, 10) >> 24, 255u);
    EXPECT_LT(doubled.at(10, 19) >> 24, 255u);
    EXPECT_LT(doubled.at(19, 10) >> 24, doubled.at(18, 10) >> 24);
}

TEST(BlitTest, ModeZeroClipAndBuffer)
{
    Surface source(10, 10, blitWhite);
    Surface target(20, 20, greyPixel(100));
    target.setBlendMode(12); // erase
    source.drawInto(&target, {0, 0, 10, 10}, 0);
    EXPECT_EQ(target.at(5, 5), 0u);

    Surface clipped(20, 20);
    clipped.setClipRect({5, 0, 4, 20});
    clipped.setOrigin(2, 0);
    source.drawInto(&clipped, {0, 0, 10, 10}, 1);
    EXPECT_EQ(clipped.at(4, 3), 0u);
    EXPECT_EQ(clipped.at(5, 3), blitWhite);
    EXPECT_EQ(clipped.at(8, 3), blitWhite);
    EXPECT_EQ(clipped.at(9, 3), 0u);

    Surface edge(12, 12);
    source.drawInto(&edge, {6, 6, 10, 10}, 1); // beyond the buffer: cut there
    EXPECT_EQ(edge.at(11, 11), blitWhite);
    TestContext none;
    source.drawInto(&none, {0, 0, 10, 10}, 1);
    source.drawInto(nullptr, {0, 0, 10, 10}, 1);
}

TEST(BlitTest, TheDirectPathLaysEveryKindOfPixelOverUnderClipsOffsetsAndOddWidths)
{
    struct Case
    {
        const char* what;
        int32_t width, height;    // the source
        float x, y;               // where it lands, from the destination's origin
        ZQ_Rect clip;             // set before the origin
        ZQ_Point origin;
    } cases[] = {
        {"inside", 13, 5, 3, 2, {0, 0, 29, 17}, {}},
        {"one column", 1, 4, 0, 0, {0, 0, 29, 17}, {}},
        {"three columns", 3, 3, 5, 1, {0, 0, 29, 17}, {}},
        {"seven columns", 7, 9, 20, 4, {0, 0, 29, 17}, {}},
        {"above and left of the buffer", 11, 6, -5, -2, {0, 0, 29, 17}, {}},
        {"beyond its right and bottom", 11, 6, 22, 14, {0, 0, 29, 17}, {}},
        {"wider than the buffer", 40, 3, -3, 7, {0, 0, 29, 17}, {}},
        {"under a clip", 20, 12, 1, 1, {4, 3, 9, 7}, {}},
        {"moved by the origin", 15, 10, 1, 2, {5, 0, 6, 17}, {2, 1}},
    };
    for (const Case& c : cases)
    {
        Surface source(c.width, c.height);
        const std::vector<uint32_t> drawn = BlendTest::mixedPixels(size_t(c.width) * size_t(c.height), 11);
        std::copy(drawn.begin(), drawn.end(), source.getPixels());
        Surface destination(29, 17);
        const std::vector<uint32_t> before = BlendTest::mixedPixels(29 * 17, 5);
        std::copy(before.begin(), before.end(), destination.getPixels());
        destination.setClipRect(c.clip);
        destination.setOrigin(c.origin.x, c.origin.y);
        source.drawInto(&destination, {c.x, c.y, float(c.width), float(c.height)}, blendNormal);

        std::vector<uint32_t> expected = before;
        for (int32_t y = 0; y < 17; ++y)
            for (int32_t x = 0; x < 29; ++x)
            {
                const int32_t sx = x - int32_t(c.origin.x + c.x), sy = y - int32_t(c.origin.y + c.y);
                const bool clipped = float(x) < c.clip.x || float(y) < c.clip.y || float(x) >= c.clip.x + c.clip.w ||
                                     float(y) >= c.clip.y + c.clip.h;
                if (clipped || sx < 0 || sy < 0 || sx >= c.width || sy >= c.height) continue;
                uint32_t& pixel = expected[size_t(y) * 29 + size_t(x)];
                pixel = BlendTest::normalByBytes(pixel, drawn[size_t(sy) * size_t(c.width) + size_t(sx)]);
            }
        EXPECT_EQ(destination.all(), expected) << c.what;
    }
}

TEST(FilterTest, FadeMaskAndChannels)
{
    struct Case
    {
        float alpha;
        uint32_t expected;
    } fades[] = {{0.002f, 0u}, {1.0f, blitWhite}, {0.5f, 0x7E7E7E7Eu}};
    for (const Case& c : fades)
    {
        Surface s(3, 2, blitWhite);
        s.fade(c.alpha);
        EXPECT_EQ(s.all(), std::vector<uint32_t>(6, c.expected)) << c.alpha;
    }

    Surface opaqueMask(4, 4, blitWhite), clearMask(2, 2, 0);
    Surface image(4, 4, greyPixel(200));
    image.applyMask(&opaqueMask, 1.0f, false);
    EXPECT_EQ(image.at(1, 1), greyPixel(200));
    image.applyMask(&clearMask, 1.0f, false); // only the common 2 x 2 area
    EXPECT_EQ(image.at(1, 1), 0u);
    EXPECT_EQ(image.at(3, 3), greyPixel(200));
    Surface inverted(4, 4, greyPixel(200));
    inverted.applyMask(&opaqueMask, 1.0f, true);
    EXPECT_EQ(inverted.at(0, 0), 0u);

    Surface alphas(2, 1, 0x80112233u);
    Surface copy(2, 1);
    copy.alphaToAllChannels(&alphas);
    EXPECT_EQ(copy.at(0, 0), 0x80808080u);

    Surface mixed(1, 1, 0xFFFFFFFFu);
    mixed.greyByMagnitude(); // 441 is held at 255
    EXPECT_EQ(mixed.at(0, 0), blitWhite);
    Surface blue(1, 1, 0xFF000030u);
    blue.greyByMagnitude();
    blue.blueToAlpha();
    EXPECT_EQ(blue.at(0, 0), 0x30303030u);
}

TEST(FilterTest, SmearBlurAndHighPass)
{
    Surface trail(6, 1);
    trail.at(1, 0) = blitWhite;
    trail.smear(0.5f, 0, 0, 0);
    EXPECT_EQ(trail.at(0, 0), 0u);
    EXPECT_EQ(trail.at(1, 0) & 0xFF, 127u);
    EXPECT_EQ(trail.at(2, 0) & 0xFF, 63u);
    EXPECT_EQ(trail.at(3, 0) & 0xFF, 31u);

    Surface dot(5, 5);
    dot.at(2, 2) = blitWhite;
    dot.blur(0.5f, 0.5f); // columns only
    EXPECT_EQ(dot.at(1, 2), 0u);
    EXPECT_NE(dot.at(2, 1), 0u);

    Surface flat(4, 4, greyPixel(100));
    flat.highPass(0.9f);
    for (uint32_t pixel : flat.all())
        EXPECT_EQ(pixel >> 24, 255u); // alpha stays; colours held within 0..255
}

TEST(FilterTest, GaussianBlurSpreadsOverItsTaps)
{
    Surface dot(15, 15);
    dot.at(7, 7) = blitWhite;
    dot.gaussianBlur(3);
    uint32_t total = 0;
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 15; ++x)
        {
            const bool inside = x >= 4 && x <= 10 && y >= 4 && y <= 10;
            if (!inside)
            {
                EXPECT_EQ(dot.at(x, y), 0u) << x << "," << y;
            }
            total += dot.at(x, y) >> 24;
        }
    EXPECT_NE(dot.at(5, 7), 0u);
    EXPECT_NEAR(double(total), 255.0, 40.0);

    Surface wide(5000, 40, greyPixel(255));
    wide.gaussianBlur(40); // 15 at most, on lines longer than 4096
    EXPECT_GE(wide.at(2500, 20) >> 24, 252u); // two truncating passes
    EXPECT_LT(wide.at(4999, 20) >> 24, 200u); // nothing beyond the line's end
}

TEST(FilterTest, PlainColourFilters)
{
    Surface gamma(2, 1);
    gamma.at(0, 0) = blitWhite;
    gamma.at(1, 0) = 0xFF808080u;
    gamma.applyGamma(1);
    EXPECT_EQ(gamma.at(0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(gamma.at(1, 0), 0xFF7F7F7Fu);

    Surface red(2, 2, 0xFFFF0000u);
    red.shiftHSV(120, 0, 0);
    EXPECT_EQ(red.at(1, 1), 0xFF00FF00u);
    Surface clear(2, 2);
    clear.shiftHSV(120, 0, 0);
    clear.colorize(200, 1);
    EXPECT_EQ(clear.at(0, 0), 0u);

    Surface mid(3, 3, 0xFF808080u);
    mid.brightnessContrast(0.5f, 0);
    EXPECT_EQ(mid.all(), std::vector<uint32_t>(9, blitWhite));
    Surface same(2, 2, 0xFF336699u);
    same.brightnessContrast(0, 0);
    EXPECT_EQ(same.at(0, 0), 0xFF336699u);

    Surface tinted(1, 1, 0xFFFF0000u);
    tinted.colorize(240, 1);
    EXPECT_EQ(tinted.at(0, 0), 0xFF0000FFu);
}

TEST(FilterTest, Noise)
{
    Surface first(8, 8, greyPixel(128)), second(8, 8, greyPixel(128));
    first.addNoiseSeeded(1, 7);
    second.addNoiseSeeded(1, 7);
    EXPECT_EQ(first.all(), second.all());
    EXPECT_NE(first.all(), Surface(8, 8, greyPixel(128)).all());
    for (uint32_t pixel : first.all())
        EXPECT_EQ(pixel & 0xFFu, (pixel >> 8) & 0xFFu); // grey noise

    Surface a(8, 8, greyPixel(128)), b(8, 8, greyPixel(128));
    a.addNoise(0.2f);
    b.addNoise(0.2f);
    EXPECT_NE(a.all(), b.all()); // the generator runs on
}

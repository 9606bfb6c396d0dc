#include "gui/graphics/ZQ_BlendMode.h"

#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BlendTest::mixedPixels;
using BlendTest::normalByBytes;

namespace
{
uint32_t grey(uint32_t level, uint32_t alpha)
{
    return alpha << 24 | level << 16 | level << 8 | level;
}

uint32_t blended(uint32_t destination, uint32_t source, int32_t mode)
{
    blendPixel(destination, source, mode);
    return destination;
}
} // namespace

TEST(BlendModeTest, TableOfModes)
{
    const uint32_t white = 0xFFFFFFFFu, clear = 0u;
    struct Case
    {
        int32_t mode;
        uint32_t destination, source, expected;
    } cases[] = {
        {1, grey(100, 255), grey(200, 255), grey(200, 255)}, // opaque source replaces
        {1, grey(100, 255), clear, grey(100, 255)},          // a clear source leaves it as it was
        {0, grey(100, 255), grey(200, 255), grey(200, 255)}, // 0 blends as 1
        {2, white, clear, grey(254, 254)},                   // (255 * 255 + 127) >> 8
        {3, grey(100, 255), grey(50, 255), grey(130, 254)},  // alpha (255 * Da + 127) >> 8
        {4, grey(100, 255), grey(200, 255), grey(156, 255)}, // 2 * 200 * 100 >> 8
        {11, white, grey(0, 255), grey(254, 254)},
        {12, white, grey(0, 255), clear},
        {13, white, grey(0, 255), white},
        {-1, white, grey(0, 255), white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blended(c.destination, c.source, c.mode), c.expected) << "mode " << c.mode;
}

TEST(BlendModeTest, NormalKeepsWhatAClearSourceCoversAndAnOpaqueDestinationStaysOpaque)
{
    // The destination's share is its bytes times (255 - source alpha) / 255, rounded.
    for (uint32_t level = 0; level <= 255; ++level)
        for (uint32_t alpha = level; alpha <= 255; ++alpha)
            ASSERT_EQ(blended(grey(level, alpha), 0u, blendNormal), grey(level, alpha))
                << level << " " << alpha;
    for (uint32_t sourceAlpha = 0; sourceAlpha <= 255; ++sourceAlpha)
    {
        const uint32_t result = blended(grey(255, 255), grey(sourceAlpha / 2, sourceAlpha), blendNormal);
        ASSERT_EQ(result >> 24, 255u) << sourceAlpha;
        const uint32_t kept = (255 * (255 - sourceAlpha) + 127) / 255;
        ASSERT_EQ(result & 0xFFu, sourceAlpha / 2 + kept) << sourceAlpha;
    }
}

TEST(BlendModeTest, ModesFourToTenIgnoreAClearSourceAndOpaqueSourcesGiveOpaqueUnions)
{
    const uint32_t destination = 0xFF336699u;
    for (int32_t mode = 4; mode <= 10; ++mode)
        EXPECT_EQ(blended(destination, 0x00000000u, mode), destination) << mode;
    for (int32_t mode = 4; mode <= 9; ++mode)
    {
        EXPECT_EQ(blended(destination, 0xFF808080u, mode) >> 24, 255u) << mode;
        EXPECT_EQ(blended(grey(64, 128), 0xFF808080u, mode) >> 24, 255u) << mode;
    }
    // The colour mode keeps the destination's alpha and recolours its grey level.
    EXPECT_EQ(blended(grey(200, 255), 0xFFFF0000u, 10), 0xFFC70000u);
}

TEST(BlendModeTest, InputThatIsNotPremultipliedStaysInRangeAndNeverDivides)
{
    // A colour byte above its alpha: red would be 255 + 255 and is held at 255.
    EXPECT_EQ(blended(0xFFFFFFFFu, 0x00FF0000u, 1), 0xFFFFFFFFu);
    // Colour burn with a zero source byte where the destination byte exceeds its alpha.
    uint32_t destination = 0x64C8C8C8u;
    blendPixel(destination, 0xFF000000u, 8);
    for (int32_t mode = 0; mode < numBlendModes; ++mode)
        for (uint32_t source : {0x0AFFFFFFu, 0xFFFF00FFu, 0x01010101u, 0x80FF0000u})
            for (uint32_t target : {0x00FFFFFFu, 0x10808080u, 0xFFFFFFFFu, 0u})
                blendPixel(target, source, mode); // must not trap under the sanitizers
    EXPECT_EQ(std::string(blendModeNames[7]), "colourdodge");
    EXPECT_EQ(std::string(blendModeNames[12]), "erase");
    EXPECT_EQ(blendModeNames[numBlendModes][0], '\0');
}

TEST(BlendModeTest, NormalRowsAndFillsGiveTheBytesOfTheFormulaForEveryAlphaAndLength)
{
    // Every source alpha and colour byte against every destination byte, in rows of 256.
    std::vector<uint32_t> destination(256), expected(256), source(256);
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
        for (const uint32_t level : {0u, alpha / 2u, alpha, 255u})
        {
            for (uint32_t d = 0; d < 256; ++d)
            {
                destination[d] = d << 24 | d << 16 | (255u - d) << 8 | (d * 7u & 0xFFu);
                source[d] = alpha << 24 | level << 16 | (d & 1u ? level : alpha) << 8 | (level / 3u);
                expected[d] = normalByBytes(destination[d], source[d]);
            }
            std::vector<uint32_t> row = destination;
            blendNormalRow(row.data(), source.data(), 256);
            ASSERT_EQ(row, expected) << "alpha " << alpha << ", level " << level;
            std::vector<uint32_t> filled = destination;
            blendNormalFill(filled.data(), source[0], 256);
            for (uint32_t d = 0; d < 256; ++d)
                ASSERT_EQ(filled[d], normalByBytes(destination[d], source[0])) << "alpha " << alpha << " at " << d;
        }

    // Mixed pixels in rows of every length up to three groups of four and a tail, and each row mode's
    // entry points (blendRow and blendPixel choose the same kernel).
    for (int32_t count = 0; count <= 13; ++count)
        for (uint32_t seed = 1; seed <= 40; ++seed)
        {
            const std::vector<uint32_t> under = mixedPixels(size_t(count) + 1, seed);
            const std::vector<uint32_t> over = mixedPixels(size_t(count), seed * 7919u);
            std::vector<uint32_t> want(under);
            for (int32_t i = 0; i < count; ++i)
                want[size_t(i)] = normalByBytes(under[size_t(i)], over[size_t(i)]);
            for (const int32_t mode : {blendSelected, blendNormal})
            {
                std::vector<uint32_t> row(under);
                blendRow(row.data(), over.data(), count, mode);
                ASSERT_EQ(row, want) << count << " pixels, seed " << seed << ", mode " << mode;
            }
            if (count > 0)
            {
                std::vector<uint32_t> filled(under);
                blendNormalFill(filled.data(), over[0], count);
                for (int32_t i = 0; i < count; ++i)
                    ASSERT_EQ(filled[size_t(i)], normalByBytes(under[size_t(i)], over[0])) << count << ", " << i;
                ASSERT_EQ(filled[size_t(count)], under[size_t(count)]) << "the pixel after the row is left";
                ASSERT_EQ(blended(under[0], over[0], blendNormal), normalByBytes(under[0], over[0]));
            }
        }
}

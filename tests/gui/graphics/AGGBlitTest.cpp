/*
 * Checks pixel by pixel how the AGG context draws images: blending, one-to-one copying,
 * resampling, turning, doubling and the two-and-a-half enlargement. A graphic whose pixels hold
 * their own coordinates is drawn into a small context, and the colour found at a destination pixel
 * then tells which source pixel landed there. Pixels just outside the target are expected to stay
 * 0, which shows where drawing stopped.
 */
#include "AGGTestSupport.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
void fill(ZQ_Context& context, uint32_t pixel)
{
    for (int32_t y = 0; y < context.getHeight(); ++y)
        for (int32_t x = 0; x < context.getWidth(); ++x)
            pixelAt(context, x, y) = pixel;
}

uint32_t coordinate(int32_t x, int32_t y)
{
    // Alpha is opaque so that source (0, 0) is 0xFF000000 and not the 0 of an untouched pixel.
    // Coordinates must stay below 256, or x would run into the alpha byte and y into the red one.
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}
} // namespace

TEST(AGGBlitTest, BlendTakesTheSourceAlphaStraight)
{
    struct Case
    {
        // In the last row red becomes 255 * 128 >> 8 = 127. In the third, white with zero alpha
        // must add nothing; a blender expecting colour already multiplied by alpha would add 255
        // to each channel.
        uint32_t source, destination, expected;
    } cases[] = {
        {0xFFFFFFFFu, 0xFF000000u, 0xFFFEFEFEu}, // opaque white over black
        {0x00FFFFFFu, 0xFFFFFFFFu, 0xFEFEFEFEu}, // transparent over 255
        {0x00FFFFFFu, 0x00000000u, 0x00000000u}, // transparent over 0
        {0x80FF0000u, 0xFF0000FFu, 0xFF7F007Fu}, // half red over blue
    };
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context(4, 4);
        fill(context, c.destination);
        auto graphic = makeGraphic(4, 4, [&](int32_t, int32_t) { return c.source; });
        context.blendGraphic(graphic.get(), {0, 0, 4, 4});
        EXPECT_EQ(pixelAt(context, 2, 2), c.expected) << std::hex << c.source << " over " << c.destination;
    }
}

TEST(AGGBlitTest, OneToOneWithinAPixelElseResampled)
{
    auto graphic = makeCoordinateGraphic(100, 40);
    struct Case
    {
        ZQ_Rect rectangle;
        // The image is 100 x 40. A width of 101.4 must still copy it unchanged, while 102 must
        // stretch it.
        bool oneToOne;
    } cases[] = {{{0, 0, 100.6f, 40}, true}, {{0, 0, 101.4f, 40.4f}, true}, {{0, 0, 102, 40}, false}};
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context(110, 50);
        context.drawGraphic(graphic.get(), c.rectangle);
        // Equality must be exact over the whole image, so one resampled or blended pixel is enough
        // to clear the flag; an opaque blend would already lower 99 to 98.
        bool copied = true;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 100; ++x)
                copied = copied && pixelAt(context, x, y) == coordinate(x, y);
        EXPECT_EQ(copied, c.oneToOne) << c.rectangle.w;
    }
}

TEST(AGGBlitTest, ClippedRectanglesReadFromTheMatchingOffset)
{
    struct Case
    {
        // The first case is cut by the 50 x 50 map, and the second starts where the clip does. The
        // third hangs over the top left: column 0 of the map shows column 10 of the image, and the
        // last column is -10 + 40 - 1 = 29.
        ZQ_Rect clip;
        ZQ_Rect rectangle;
        int32_t firstX, firstY; // the first destination pixel written, showing source pixel
        int32_t sourceX, sourceY;
        int32_t lastX, lastY; // the last one
    } cases[] = {
        {{0, 0, 50, 50}, {30, 30, 40, 40}, 30, 30, 0, 0, 49, 49},
        {{20, 10, 100, 100}, {0, 0, 40, 40}, 20, 10, 20, 10, 39, 39},
        {{0, 0, 60, 60}, {-10, -5, 40, 40}, 0, 0, 10, 5, 29, 34},
    };
    for (const Case& c : cases)
        for (bool blend : {true, false})
        {
            ZQ_AGG_Context context(50, 50);
            context.setClipRect(c.clip);
            auto graphic = makeCoordinateGraphic(40, 40);
            if (blend)
                context.blendGraphic(graphic.get(), c.rectangle);
            else
                context.copyGraphic(graphic.get(), c.rectangle);
            // An opaque source blends to 254 at most; its coordinates stay apart enough to find.
            const uint32_t first = pixelAt(context, c.firstX, c.firstY);
            EXPECT_NEAR(int32_t((first >> 16) & 0xFF), c.sourceX, 1);
            EXPECT_NEAR(int32_t((first >> 8) & 0xFF), c.sourceY, 1);
            EXPECT_NE(pixelAt(context, c.lastX, c.lastY), 0u);
            if (c.firstX > 0)
            {
                EXPECT_EQ(pixelAt(context, c.firstX - 1, c.firstY), 0u);
            }
            if (c.firstY > 0)
            {
                EXPECT_EQ(pixelAt(context, c.firstX, c.firstY - 1), 0u);
            }
            if (c.lastX < 49)
            {
                EXPECT_EQ(pixelAt(context, c.lastX + 1, c.lastY), 0u);
            }
        }
}

TEST(AGGBlitTest, TurningByZeroEqualsTheResamplingPath)
{
    auto graphic = makeGraphic(40, 30,
                               [](int32_t x, int32_t y) {
                                   // The largest values, 245 for alpha, 234 for red and 232 for
                                   // green, fit a byte, so no channel spills into the next.
                                   return uint32_t(128 + x * 3) << 24 | uint32_t(x * 6) << 16 |
                                          uint32_t(y * 8) << 8 | 90u;
                               });
    ZQ_AGG_Context resampled(80, 80);
    ZQ_AGG_Context turned(80, 80);
    fill(resampled, 0xFF204060u);
    fill(turned, 0xFF204060u);
    const ZQ_Rect rectangle{5, 6, 61, 47};
    resampled.drawGraphic(graphic.get(), rectangle);
    turned.drawGraphicScaled(graphic.get(), rectangle, 0.0f, 1.0f);
    int32_t worst = 0;
    for (int32_t y = 6; y < 53; ++y)
        for (int32_t x = 5; x < 66; ++x)
            for (int32_t shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int32_t((pixelAt(resampled, x, y) >> shift) & 0xFF) -
                                                 int32_t((pixelAt(turned, x, y) >> shift) & 0xFF)));
    // The two transforms differ in their last bits, which may move a sample by one step.
    EXPECT_LE(worst, 1);
    EXPECT_EQ(pixelAt(turned, 20, 70), 0xFF204060u) << "nothing below the rectangle";

    // The angle turns the destination into the image: at 90 degrees the image's bottom row runs down
    // the right side.
    auto square = makeCoordinateGraphic(20, 20);
    ZQ_AGG_Context quarter(20, 20);
    quarter.drawGraphicScaled(square.get(), {0, 0, 20, 20}, 90.0f, 1.0f);
    const uint32_t right = pixelAt(quarter, 18, 10);
    EXPECT_NEAR(int32_t((right >> 16) & 0xFF), 9, 1) << std::hex << right;
    // Green tells the direction of the turn: turned the other way, this pixel would show row 1
    // instead of 18.
    EXPECT_NEAR(int32_t((right >> 8) & 0xFF), 18, 1) << std::hex << right;
}

TEST(AGGBlitTest, DoublingLandsTopDownAndInsideTheMap)
{
    auto graphic = makeCoordinateGraphic(3, 2);
    ZQ_AGG_Context context(20, 20);
    context.copyGraphicDoubled(graphic.get(), {1, 1, 3, 2});
    // The rectangle's corner is doubled along with the image: (1, 1) becomes (2, 2), and the 3 x 2
    // image fills columns 2 to 7 and rows 2 to 5. Bit 0 of k picks the column in a 2 x 2 block and
    // bit 1 the row.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(pixelAt(context, 2 + 2 * x + (k & 1), 2 + 2 * y + (k >> 1)), coordinate(x, y));
    EXPECT_EQ(pixelAt(context, 8, 2), 0u);
    EXPECT_EQ(pixelAt(context, 2, 6), 0u);

    // Reaching past the map's edges: only what fits is written (the sanitizers watch the rest).
    auto large = makeCoordinateGraphic(30, 30);
    ZQ_AGG_Context small(21, 21);
    small.copyGraphicDoubled(large.get(), {6, 6, 30, 30});
    EXPECT_EQ(pixelAt(small, 12, 12), coordinate(0, 0));
    EXPECT_EQ(pixelAt(small, 20, 20), coordinate(4, 4));
}

TEST(AGGBlitTest, TwoAndAHalfSpreadsBlocksTopDown)
{
    auto graphic = makeCoordinateGraphic(4, 2);
    ZQ_AGG_Context context(20, 10);
    context.copyGraphicTwoAndHalf(graphic.get(), {0, 0, 4, 2});
    // A 2 x 2 source block, P Q over R S, becomes 5 x 5 pixels. In block 1, row 2, column 3 holds
    // S, so map pixel (8, 2) must show source (3, 1).
    const char* rows[5] = {"PPPQQ", "PPQQQ", "PRPSQ", "RRSSS", "RRRSS"};
    for (int32_t block = 0; block < 2; ++block)
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t column = 0; column < 5; ++column)
            {
                const char which = rows[row][column];
                const int32_t sx = 2 * block + (which == 'Q' || which == 'S');
                const int32_t sy = which == 'R' || which == 'S';
                EXPECT_EQ(pixelAt(context, 5 * block + column, row), coordinate(sx, sy))
                    << "block " << block << " row " << row << " column " << column;
            }
    EXPECT_EQ(pixelAt(context, 10, 0), 0u) << "no block from beyond the image";
    EXPECT_EQ(pixelAt(context, 0, 5), 0u);

    auto large = makeCoordinateGraphic(16, 16);
    ZQ_AGG_Context small(12, 12);
    small.copyGraphicTwoAndHalf(large.get(), {2, 2, 16, 16});
    EXPECT_EQ(pixelAt(small, 5, 5), coordinate(0, 0));
    // The copy starts at 2 * 2.5 = 5, so 11 is offset 6: row 1, column 1 of the second block, a P,
    // hence source (2, 2).
    EXPECT_EQ(pixelAt(small, 11, 11), coordinate(2, 2));
}

TEST(AGGBlitTest, MissingImagesAreLoggedAndDrawNothing)
{
    ZQ_AGG_Context context(10, 10);
    ZQ_AGG_Graphic empty(nullptr, "", "", 0);
    // The capture has to run before the first call, since the count below expects one message from
    // each of the seven, whether it got a null pointer or a graphic built on one.
    startLogCapture();
    context.drawGraphic(&empty, {0, 0, 5, 5});
    context.drawGraphicScaled(nullptr, {0, 0, 5, 5}, 30.0f, 1.0f);
    context.blendGraphic(&empty, {0, 0, 5, 5});
    context.copyGraphic(&empty, {0, 0, 5, 5});
    context.copyGraphicDoubled(&empty, {0, 0, 5, 5});
    context.copyGraphicTwoAndHalf(&empty, {0, 0, 5, 5});
    context.drawPixmapTransformed(nullptr, {0, 0, 5, 5});
    const std::string log = capturedLog();
    size_t lines = 0;
    for (size_t at = log.find("Graphic is NULL"); at != std::string::npos;
         at = log.find("Graphic is NULL", at + 1))
        ++lines;
    EXPECT_EQ(lines, 7u) << log;
}

TEST(AGGBlitTest, PixelMapsResampleOntoTheRectangle)
{
    ZQ_AGG_PixelMap map(10, 10);
    std::fill_n(map.words(), 100, 0xFF00FF00u);
    ZQ_AGG_Context context(40, 40);
    context.drawPixmapTransformed(&map, {5, 5, 20, 20});
    // Green comes out as 255 * 255 >> 8 = 254 while alpha reaches 255, so the map is blended and
    // not copied. The rectangle covers columns 5 to 24, which leaves 2 and 30 untouched.
    EXPECT_EQ(pixelAt(context, 15, 15), 0xFF00FE00u);
    EXPECT_EQ(pixelAt(context, 2, 15), 0u);
    EXPECT_EQ(pixelAt(context, 30, 15), 0u);
}

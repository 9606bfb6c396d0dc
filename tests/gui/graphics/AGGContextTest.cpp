/*
 * Checks how the AGG context turns bounds, scale, offset and clip into device pixels, how lines,
 * arcs and outlines blend and where their edges fall, and how the finished map reaches a window.
 * The drawing tests set a colour, draw into a small pixel map and read single pixels back. The
 * presenting tests share a fixture that fills the map with coordinates, binds a fresh window,
 * calls beginDraw and then present, and returns the window's pixels for comparison.
 */
#include "AGGTestSupport.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
// An opaque black background, drawn by the base rasteriser.
void paintBlack(ZQ_AGG_Context& context)
{
    // The colour stays black afterwards, so callers set their own before drawing.
    context.setColour(0.0f, 0.0f, 0.0f, 1.0f);
    context.fillRect({0.0f, 0.0f, float(context.getWidth()), float(context.getHeight())});
}
} // namespace

TEST(AGGContextTest, BoundsCutFractionsAndAlwaysClear)
{
    struct Case
    {
        ZQ_Rect bounds;
        // Sizes are cut to whole pixels but not below 1, so empty bounds still give a 1 x 1 map.
        // The clip rectangle keeps the fractions.
        int32_t width, height;
    } cases[] = {{{0, 0, 100.7f, 50.2f}, 100, 50}, {{5, 7, 20, 10}, 20, 10}, {{0, 0, 0, 0}, 1, 1}};
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context;
        context.setBounds(c.bounds);
        EXPECT_EQ(context.getWidth(), c.width);
        EXPECT_EQ(context.getHeight(), c.height);
        EXPECT_EQ(context.getOrigin().x, c.bounds.x);
        EXPECT_EQ(context.getOrigin().y, c.bounds.y);
        EXPECT_EQ(context.getClipRect(), c.bounds);
    }

    ZQ_AGG_Context context(40, 30);
    paintBlack(context);
    // Without paint in the map first, the check for zeros below would pass even if nothing were
    // cleared.
    ASSERT_EQ(pixelAt(context, 10, 10), 0xFF000000u);
    const uint32_t* before = context.getPixels();
    context.setBounds({0, 0, 40, 30});
    EXPECT_EQ(context.getPixels(), before) << "the same size keeps the pixel map";
    EXPECT_EQ(distinctPixels(context), std::set<uint32_t>{0u}) << "and clears it";

    context.setScale(2.0f, 80.0f, 60.4f);
    EXPECT_EQ(context.getWidth(), 80);
    // setScale rounds 60.4 up to 61, where setBounds cut 50.2 to 50.
    EXPECT_EQ(context.getHeight(), 61);
    context.setScale(1.0f, 0.0f, 60.0f);
    EXPECT_EQ(context.getWidth(), 80) << "a zero size keeps the map";
}

TEST(AGGContextTest, ClipBoxAndDeviceRectangles)
{
    ZQ_AGG_Context context(100, 100);
    context.setScale(2.0f, 0.0f, 0.0f);
    context.setClipBox({10, 10, 5, 5});
    // Ends are inclusive: (10 + 5) * 2 = 30 is the last column drawn, so the box is 11 pixels
    // wide.
    const ZQ_AGG_Context::ClipBox box = context.getClipBox();
    EXPECT_EQ(box.x1, 20);
    EXPECT_EQ(box.y1, 20);
    EXPECT_EQ(box.x2, 30);
    EXPECT_EQ(box.y2, 30);
    context.setClipBox({45, 45, 20, 20});
    EXPECT_EQ(context.getClipBox().x2, 99) << "inside the map, both ends included";
    context.setClipBox({-20, 0, 5, 5});
    EXPECT_GT(context.getClipBox().x1, context.getClipBox().x2) << "nothing left to draw";

    struct Case
    {
        float scale;
        ZQ_Point offset;
        // Position and size are scaled and rounded to the nearest pixel, each on its own: width 3
        // * 1.5 = 4.5 gives 5. The offset counts device pixels and is added after scaling, as 0.2
        // * 2 + 1 = 1.4 gives 1. At scale 1 fractions are kept.
        ZQ_Rect in, out;
    } cases[] = {
        {1.5f, {0, 0}, {1, 1, 3, 3}, {2, 2, 5, 5}},
        {1.0f, {3, 4}, {1.25f, 1, 3.5f, 3}, {4.25f, 5, 3.5f, 3}},
        {2.0f, {1, 0}, {0.2f, 0.3f, 1.2f, 1.3f}, {1, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        ZQ_AGG_Context scaled(10, 10);
        scaled.setScale(c.scale, 0.0f, 0.0f);
        scaled.setDeviceOffset(c.offset.x, c.offset.y);
        ZQ_Rect out;
        scaled.toDeviceRect(c.in, out);
        EXPECT_EQ(out, c.out) << "scale " << c.scale;
    }
}

TEST(AGGContextTest, OpaqueWhiteBlendsToTwoFiftyFourOverBlack)
{
    ZQ_AGG_Context context(40, 40);
    paintBlack(context);
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    // Six pixels wide around y = 20, the line covers the tested pixel fully, so the value shows
    // the blend without edge smoothing: 255 * 255 >> 8 = 254.
    context.drawLine({5, 20}, {35, 20}, 6.0f);
    EXPECT_EQ(pixelAt(context, 20, 20), 0xFFFEFEFEu);
    EXPECT_EQ(pixelAt(context, 20, 10), 0xFF000000u);

    // Half alpha over black: (128 * 255 + 0) >> 8 = 127, alpha 255 + 128 - (255 * 128 + 255) / 256.
    context.setColour(1.0f, 1.0f, 1.0f, 0.5f);
    context.drawLine({5, 30}, {35, 30}, 6.0f);
    EXPECT_EQ(pixelAt(context, 20, 30), 0xFF7F7F7Fu);

    // Over transparent black the alpha follows the blender too.
    ZQ_AGG_Context clear(10, 10);
    clear.setColour(1.0f, 0.0f, 0.0f, 0.5f);
    clear.drawLine({0, 5}, {10, 5}, 4.0f);
    EXPECT_EQ(pixelAt(clear, 5, 5), 0x807F0000u);
}

TEST(AGGContextTest, WholeDiscsAreAliasedAndSectorsAntiAliased)
{
    struct Case
    {
        float inner;
        float start, end;
        // A start of 0.2 still counts as a whole disc; an end of 359 or a hole of 0.001 does not.
        bool antiAliased;
    } cases[] = {{0.0f, 0.0f, 360.0f, false},
                 {0.0f, 0.2f, 360.0f, false},
                 {0.001f, 0.0f, 360.0f, true},
                 {0.0f, 0.0f, 359.0f, true}};
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context(60, 60);
        paintBlack(context);
        context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
        // The centre lies off the pixel grid, so the rim cuts through pixels. Without smoothing
        // only the black ground and 0xFFFEFEFE can occur; a third colour means partly covered
        // pixels.
        context.fillArc({30.3f, 30.3f}, c.inner, 20.0f, c.start, c.end);
        const std::set<uint32_t> seen = distinctPixels(context);
        EXPECT_TRUE(seen.count(0xFFFEFEFEu));
        EXPECT_EQ(seen.size() > 2, c.antiAliased) << "inner " << c.inner << " to " << c.end;
    }
}

TEST(AGGContextTest, CoordinatesFarOutsideAnyEditorAreKeptFromOverflowingTheRasteriser)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (const float far : {1.0e9f, -1.0e9f, 3.0e38f, inf, -inf, std::nanf("")})
    {
        ZQ_AGG_Context context(60, 60);
        paintBlack(context);
        context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
        // The extreme value serves in turn as end point, line width, centre, radius and text
        // position. NaN is among the values, and since ordered comparisons with it are false, a
        // simple range check can let it through.
        context.drawLine({far, 0.0f}, {0.0f, far}, 2.0f);
        context.drawLine({10.0f, 10.0f}, {far, 20.0f}, far);
        context.fillArc({far, far}, 0.0f, 10.0f, 0.0f, 90.0f);
        context.fillArc({30.0f, 30.0f}, 5.0f, far, 0.0f, 90.0f);
        context.fillArc({30.0f, 30.0f}, 0.0f, far, 0.0f, 360.0f);
        context.setFontSize(12.0f);
        context.drawText("far", {far, 10.0f, 40.0f, 20.0f}, 0, 1);
        // The context still draws where it should.
        context.setColour(0.0f, 0.0f, 1.0f, 1.0f);
        context.fillRect({0.0f, 0.0f, 4.0f, 4.0f});
        EXPECT_EQ(context.getPixels()[0] & 0xFFu, 0xFFu) << far;
    }
}

TEST(AGGContextTest, QuarterSectorStepsTwoDegreesAndEndsOnItsAngles)
{
    ZQ_Point points[200];
    const ZQ_Point centre{50, 50};
    // Angles start at the top and grow clockwise, with y pointing down: 0 degrees at radius 10 is
    // (50, 40) and 90 degrees at radius 20 is (70, 50).
    const int32_t count = ZQ_AGG_Context::makeArcPolygon(centre, 10, 20, 0, 90, points, 200);
    // (0, inner), (0, outer), 44 outer steps, (90, inner), 44 inner steps back.
    ASSERT_EQ(count, 2 + 44 + 1 + 44);
    auto near = [](ZQ_Point a, ZQ_Point b)
    { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };
    EXPECT_TRUE(near(points[0], {50, 40}));
    EXPECT_TRUE(near(points[1], {50, 30}));
    EXPECT_TRUE(near(points[45], {70, 50})) << "the last outer point lies on 90 degrees";
    EXPECT_TRUE(near(points[46], {60, 50}));
    EXPECT_TRUE(near(points[90], {50, 40})) << "the inner arc ends on the start angle";
    // Passing x before y to atan2 measures this angle from the top as well. The quarter is split
    // into 44 equal steps of about 2.05 degrees, and so ends on 90.
    const float step = std::atan2(points[2].x - 50, 50 - points[2].y) * 57.29578f;
    EXPECT_NEAR(step, 90.0f / 44.0f, 1e-3f);

    EXPECT_EQ(ZQ_AGG_Context::makeArcPolygon(centre, 10, 20, 0, 3, points, 200), 3) << "n below 2";
    // The polygon needs 91 points, so with room for 50 the count is 0 and not a partial one.
    EXPECT_EQ(ZQ_AGG_Context::makeArcPolygon(centre, 10, 20, 0, 90, points, 50), 0) << "no room";

    // Drawn: the sector covers the upper right quarter only.
    ZQ_AGG_Context context(100, 100);
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    context.fillArc(centre, 10, 20, 0, 90);
    EXPECT_EQ(pixelAt(context, 60, 40) >> 24, 255u);
    EXPECT_EQ(pixelAt(context, 35, 35), 0u);
    EXPECT_EQ(pixelAt(context, 64, 64), 0u);
}

TEST(AGGContextTest, FastOutlineLeavesTheInside)
{
    ZQ_AGG_Context context(30, 30);
    context.setScale(2.0f, 0.0f, 0.0f);
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    // At scale 2 the far corner is (2 + 10) * 2 = 24 and (3 + 8) * 2 = 22, and it belongs to the
    // outline. The line stays one device pixel thick, so everything from (5, 7) to (23, 21) must
    // be empty.
    context.strokeRectFast({2, 3, 10, 8});
    // Corners (4, 6) and (24, 22).
    EXPECT_EQ(pixelAt(context, 4, 6), 0xFFFEFEFEu);
    EXPECT_EQ(pixelAt(context, 24, 22), 0xFFFEFEFEu);
    EXPECT_EQ(pixelAt(context, 14, 6), 0xFFFEFEFEu);
    EXPECT_EQ(pixelAt(context, 4, 14), 0xFFFEFEFEu);
    for (int32_t y = 7; y < 22; ++y)
        for (int32_t x = 5; x < 24; ++x)
            ASSERT_EQ(pixelAt(context, x, y), 0u) << x << ", " << y;
    EXPECT_EQ(pixelAt(context, 3, 6), 0u);
    EXPECT_EQ(pixelAt(context, 25, 22), 0u);
}

TEST(AGGContextTest, DrawingMapsPointsByTheBoundsOrigin)
{
    ZQ_AGG_Context context;
    context.setBounds({100, 50, 40, 40});
    context.setClipRect({100, 50, 40, 40});
    context.beginDraw();
    // beginDraw leaves the clip at the negated origin, which misses the map, so the test sets a
    // clip in map pixels before it draws. Points still include the origin: (110, 70) becomes (10,
    // 20).
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{-100, -50, 40, 40}));
    context.setClipRect({0, 0, 40, 40});
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    context.drawLine({110, 70}, {130, 70}, 4.0f);
    EXPECT_EQ(pixelAt(context, 20, 20), 0xFFFEFEFEu);
    EXPECT_EQ(pixelAt(context, 20, 30), 0u);
}

namespace
{
intptr_t ignoreEvents(ZQ_NativeWindow*, const ZQ_WindowEvent&)
{
    return 0;
}

struct PresentTest : testing::Test
{
    void SetUp() override
    {
        windows.registerClass("agg-present", ignoreEvents);
        host = windows.createHostWindow(0, 120, 80);
    }

    // A context whose every pixel differs, presented once into a fresh window.
    const std::vector<uint32_t>& presentOnce(ZQ_AGG_Context& context, const ZQ_Rect& rectangle, bool quiet)
    {
        // Rows are stride words apart, which need not equal the width. The value holds y and x in
        // one byte each, so maps must stay within 256 x 256 for pixels to be unique.
        for (int32_t y = 0; y < context.getHeight(); ++y)
            for (int32_t x = 0; x < context.getWidth(); ++x)
                context.getPixels()[size_t(y) * size_t(context.getStride()) + size_t(x)] =
                    0xFF000000u | uint32_t(y << 8 | x);
        window = windows.createWindow("agg-present", host, 120, 80);
        context.setWindow(window.get());
        context.beginDraw();
        context.present(rectangle, quiet);
        return windows.getPixels(window->getHandle());
    }

    ZQ_OffscreenWindows windows;
    uintptr_t host = 0;
    // Declared after windows and so destroyed first, while the object that made it still exists.
    // It also holds the window open while a test reads the pixels presentOnce returned.
    std::unique_ptr<ZQ_NativeWindow> window;
};

uint32_t windowPixel(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
{
    return pixels[size_t(y) * 120 + size_t(x)];
}
} // namespace

TEST_F(PresentTest, CopiesTheRectangleOnly)
{
    ZQ_AGG_Context context(100, 50);
    const auto& shown = presentOnce(context, {10, 5, 20, 10}, false);
    EXPECT_EQ(windowPixel(shown, 10, 5), 0xFF00050Au);
    EXPECT_EQ(windowPixel(shown, 29, 14), 0xFF000E1Du);
    EXPECT_EQ(windowPixel(shown, 30, 14), 0u);
    EXPECT_EQ(windowPixel(shown, 9, 5), 0u);
    EXPECT_EQ(windowPixel(shown, 10, 15), 0u);

    ZQ_AGG_Context without(10, 10);
    without.present({0, 0, 10, 10}, false); // without a window nothing happens
}

TEST_F(PresentTest, BelowTheMapWarnsAndCopiesOnlyInside)
{
    struct Case
    {
        bool quiet;
        // quiet silences the warning only; the copy must be the same in both cases.
        bool warns;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context;
        context.setBounds({0, 0, 100.7f, 50.2f});
        startLogCapture();
        const auto& shown = presentOnce(context, {0, 0, 110, 70}, c.quiet);
        const std::string log = capturedLog();
        // The message gives the height as 50.20, the context's own, because the requested 70 is
        // cut to the bounds before the text is made.
        EXPECT_EQ(
            log.find("Warning: The target rect is too big for the pixmap, this shouldn't happen. Clipping "
                     "for now but that's not cool, right? targetRect.h 50.20 + targetRect.y 0.00 < "
                     "pixel_map->height() 50") != std::string::npos,
            c.warns)
            << log;
        EXPECT_EQ(windowPixel(shown, 99, 49), 0xFF003163u);
        EXPECT_EQ(windowPixel(shown, 100, 49), 0u);
        EXPECT_EQ(windowPixel(shown, 99, 50), 0u);
    }
}

TEST_F(PresentTest, AnOriginMovesTheCopyAndCutsAreLogged)
{
    struct Case
    {
        ZQ_Point origin;
        ZQ_Rect rectangle;
        // In the first case window columns 5 to 9 lie left of the map, whose origin is 10, so the
        // copy starts at 10. In the second the map begins 10 rows above the window, so row 0 shows
        // map row 10. In the third a rectangle wider than the map is cut without an alert.
        const char* alert;
        ZQ_Point windowAt; // the first window pixel copied, and the map pixel it shows
        ZQ_Point mapAt;
    } cases[] = {
        {{10, 0}, {5, 0, 20, 10}, "ALERT! Adjusted in.left", {10, 0}, {0, 0}},
        {{0, -10}, {0, 0, 40, 60}, "ALERT! Adjusted in.bottom", {0, 0}, {0, 10}},
        {{0, 0}, {0, 0, 50, 20}, nullptr, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context;
        context.setBounds({c.origin.x, c.origin.y, 40, 30});
        startLogCapture();
        const auto& shown = presentOnce(context, c.rectangle, true);
        const std::string log = capturedLog();
        if (c.alert)
            EXPECT_NE(log.find(c.alert), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("ALERT!"), std::string::npos) << log;
        const auto mx = uint32_t(c.mapAt.x), my = uint32_t(c.mapAt.y);
        EXPECT_EQ(windowPixel(shown, int32_t(c.windowAt.x), int32_t(c.windowAt.y)),
                  0xFF000000u | my << 8 | mx);
        int32_t copied = 0;
        for (uint32_t pixel : shown)
            copied += pixel != 0;
        // Copied pixels carry full alpha and so are not 0; more than the map's 1200 would mean
        // reading outside it.
        EXPECT_LE(copied, 40 * 30);
    }
}

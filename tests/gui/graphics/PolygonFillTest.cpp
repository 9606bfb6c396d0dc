#include "gui/graphics/PathShader.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_PolygonScanner.h"

#include "BlendTestSupport.h"
#include "PolygonPoints.h"

#include "support/CapturedLog.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t white = 0xFFFFFFFFu;
const ZQ_Point gap(pathBreak, pathBreak);

// The same rectangle traced the other way round.
Points reversedRectangle(float left, float top, float right, float bottom)
{
    return {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
}

Points joined(Points first, const Points& second)
{
    first.push_back(gap);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct Canvas
{
    Canvas(int32_t width, int32_t height, uint32_t background = 0)
    {
        context.setSize(width, height);
        std::fill_n(context.getPixels(), size_t(width) * size_t(height), background);
        context.setColour(1, 1, 1, 1);
    }
    uint32_t at(int32_t x, int32_t y) const
    {
        return context.getPixels()[size_t(y) * size_t(context.getStride()) + size_t(x)];
    }
    int32_t count(uint32_t value) const
    {
        const uint32_t* pixels = context.getPixels();
        return int32_t(
            std::count(pixels, pixels + size_t(context.getWidth()) * size_t(context.getHeight()), value));
    }
    void fill(const Points& points) { context.fillPolygon(points.data(), int32_t(points.size()), nullptr); }
    std::vector<uint32_t> pixels() const
    {
        return {context.getPixels(),
                context.getPixels() + size_t(context.getWidth()) * size_t(context.getHeight())};
    }
    TestContext context;
};

// A tall zigzag band of 101 edges, 101 records, slopes of powers of two, so that both scans compute
// the same exact areas.
Points tallZigzag()
{
    Points points{{20, 0}};
    for (int32_t i = 0; i < 50; ++i)
        points.push_back({float(12 - 2 * (i % 2)), float(8 * i + 4)});
    for (int32_t i = 49; i >= 0; --i)
        points.push_back({float(24 + 2 * (i % 2)), float(8 * i + 8)});
    return points;
}

// A gradient whose every stop is opaque white: rows, but the colour of a plain fill.
struct WhiteGradient
{
    WhiteGradient()
    {
        auto* stop = new ZQ_Colour(nullptr, "end", 0xFFFFFFFFu);
        stop->setLocation(1);
        gradient.add(stop);
    }
    ZQ_Colour gradient{nullptr, "white", 0xFFFFFFFFu};
};
} // namespace

TEST(PolygonFillTest, IntegerSquareCoversExactlyItsPixels)
{
    Canvas canvas(20, 20);
    canvas.fill(rectangle(0, 0, 10, 10));
    EXPECT_EQ(canvas.count(white), 100);
    EXPECT_EQ(canvas.count(0), 300);
    EXPECT_EQ(canvas.at(9, 9), white);
    EXPECT_EQ(canvas.at(10, 9), 0u);
}

TEST(PolygonFillTest, HalfPixelSquareHasHalfEdgesAndQuarterCorners)
{
    Canvas canvas(20, 20);
    canvas.fill(rectangle(0.5f, 0.5f, 10.5f, 10.5f));
    EXPECT_EQ(canvas.count(white), 81);
    EXPECT_EQ(canvas.count(0x7F7F7F7Fu), 36);
    EXPECT_EQ(canvas.count(0x3F3F3F3Fu), 4);
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {0, 10}, {10, 10}})
        EXPECT_EQ(canvas.at(x, y), 0x3F3F3F3Fu) << x << "," << y;
    EXPECT_EQ(canvas.at(5, 0), 0x7F7F7F7Fu);
    EXPECT_EQ(canvas.at(10, 5), 0x7F7F7F7Fu);
}

TEST(PolygonFillTest, CoverageIsTheCoveredArea)
{
    struct Case
    {
        const char* name;
        Points points;
        int32_t x, y;
        uint32_t expected;
    } cases[] = {
        {"diagonal of a triangle", {{0, 0}, {10, 0}, {0, 10}}, 4, 5, 0x7F7F7F7Fu},
        {"inside the triangle", {{0, 0}, {10, 0}, {0, 10}}, 3, 5, white},
        {"beyond the diagonal", {{0, 0}, {10, 0}, {0, 10}}, 5, 5, 0u},
        {"diagonal leaning the other way", {{0, 0}, {10, 0}, {10, 10}}, 5, 5, 0x7F7F7F7Fu},
        {"hole of an inner ring traced the other way",
         joined(rectangle(0, 0, 10, 10), reversedRectangle(3, 3, 7, 7)), 5, 5, 0u},
        {"ring around the hole", joined(rectangle(0, 0, 10, 10), reversedRectangle(3, 3, 7, 7)), 1, 5, white},
        {"edges inside one row keep their area", rectangle(0, 0.25f, 10, 0.75f), 4, 0, 0x7F7F7F7Fu},
        {"last row and column", rectangle(0, 0, 20, 20), 19, 19, white},
        {"L shape: its upper part ends at x 5",
         {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}},
         7,
         4,
         0u},
        {"L shape: its wider lower part", {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}}, 7, 5, white},
        {"L shape: the upper part's last pixel",
         {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}},
         4,
         4,
         white},
        {"a nearly vertical edge in one pixel column", {{10.5f, 0}, {20, 0}, {20, 20}, {10.500001f, 20}}, 10, 7,
         0x7F7F7F7Fu},
        {"outside the buffer to the left", rectangle(-30, 2, -10, 4), 0, 3, 0u},
        {"from left of the buffer", rectangle(-30, 2, 3, 4), 0, 3, white},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(20, 20);
        canvas.fill(c.points);
        EXPECT_EQ(canvas.at(c.x, c.y), c.expected) << c.name;
    }
}

TEST(PolygonFillTest, OverlappingSubPathsOfOneOrientationPaintOnce)
{
    Canvas canvas(20, 20);
    canvas.context.setColour(1, 1, 1, 0.5f);
    canvas.fill(joined(rectangle(0, 0, 10, 10), rectangle(5, 5, 15, 15)));
    EXPECT_EQ(canvas.at(7, 7), canvas.at(2, 2));
    EXPECT_EQ(canvas.at(2, 2), 0x7F7F7F7Fu);
}

TEST(PolygonFillTest, ScaleAndOriginMapToDevicePixels)
{
    Canvas canvas(20, 20);
    canvas.context.setScale(2, 0, 0);
    canvas.context.setOrigin(3, 1);
    canvas.context.setClipRect({0, 0, 10, 10});
    canvas.fill(rectangle(0, 0, 5, 5));
    EXPECT_EQ(canvas.count(white), 100);
    EXPECT_EQ(canvas.at(3, 1), white);
    EXPECT_EQ(canvas.at(12, 10), white);
    EXPECT_EQ(canvas.at(13, 10), 0u);
    EXPECT_EQ(canvas.at(2, 1), 0u);
}

TEST(PolygonFillTest, TheClipKeepsPixelsOutsideIt)
{
    Canvas canvas(20, 20, 0xFF0000FFu);
    canvas.context.setClipRect({5, 2, 20, 5});
    canvas.fill(rectangle(0, 0, 10, 10));
    EXPECT_EQ(canvas.at(4, 3), 0xFF0000FFu); // left of the clip
    EXPECT_EQ(canvas.at(5, 3), white);
    EXPECT_EQ(canvas.at(5, 1), 0xFF0000FFu); // above
    EXPECT_EQ(canvas.at(5, 7), 0xFF0000FFu); // below
    EXPECT_EQ(canvas.count(white), 25);
}

TEST(PolygonFillTest, ASlopedEdgeRunningPastTheClipKeepsItsCoverageThere)
{
    // Without the clip pixel 6 of the triangle's rows has its exact area; at the clip's right edge it
    // must have the same, not less the triangle beyond the edge's end outside.
    const Points triangle{{0, 0}, {40, 0}, {0, 8}};
    Canvas whole(40, 8);
    whole.fill(triangle);
    Canvas clipped(40, 8);
    clipped.context.setClipRect({0, 0, 7, 8});
    clipped.fill(triangle);
    for (int32_t y = 0; y < 8; ++y)
        EXPECT_EQ(clipped.at(6, y), whole.at(6, y)) << y;
}

TEST(PolygonFillTest, VerticalGradientRunsFromTopToBottomOfTheBox)
{
    Canvas canvas(4, 20);
    ZQ_Colour gradient(nullptr, "ramp", 0x000000FFu);
    auto* stop = new ZQ_Colour(nullptr, "end", 0xFFFFFFFFu);
    stop->setLocation(1);
    gradient.add(stop);
    canvas.context.setPaintColour(&gradient);
    canvas.fill(rectangle(0, 10, 4, 20));
    EXPECT_EQ(canvas.at(0, 10), 0xFF000000u);
    EXPECT_EQ(canvas.at(2, 15), 0xFF7F7F7Fu); // location 0.5
    for (int32_t y = 11; y < 20; ++y)
        EXPECT_GT(canvas.at(1, y) & 0xFFu, canvas.at(1, y - 1) & 0xFFu) << y;
}

TEST(PolygonFillTest, BlendModes)
{
    // Mode 11 keeps the destination by coverage inside and clears it everywhere else.
    Canvas alpha(10, 10, 0xFF808080u);
    alpha.context.setBlendMode(11);
    alpha.fill(rectangle(2, 2, 6, 6));
    EXPECT_EQ(alpha.count(0xFE7F7F7Fu), 16);
    EXPECT_EQ(alpha.count(0u), 84);

    // Other modes go through blendPixel: erase clears where the polygon is.
    Canvas erase(10, 10, 0xFF808080u);
    erase.context.setBlendMode(12);
    erase.fill(rectangle(2, 2, 6, 6));
    EXPECT_EQ(erase.count(0u), 16);
    EXPECT_EQ(erase.count(0xFF808080u), 84);
}

TEST(PolygonFillTest, AShaderChangesTheColourOfEveryCoveredPixel)
{
    struct LeftRed : PathShader
    {
        void shadePixel(ZQ_Point position, ZQ_Colour& colour) override
        {
            positions.push_back(position);
            if (position.x < 2) colour.setRGBAFloat(1, 0, 0, 1);
        }
        std::vector<ZQ_Point> positions;
    } shader;
    Canvas canvas(10, 10);
    canvas.context.setOrigin(1, 0);
    const Points square = rectangle(0, 0, 4, 2);
    canvas.context.fillPolygon(square.data(), int32_t(square.size()), &shader);
    ASSERT_EQ(shader.positions.size(), 8u);
    EXPECT_FLOAT_EQ(shader.positions[0].x, 0.5f);
    EXPECT_FLOAT_EQ(shader.positions[0].y, 0.5f);
    EXPECT_EQ(canvas.at(1, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.at(4, 1), white);
}

// The shader is told each pixel's centre in the path's own units, whatever the scale and origin.
TEST(PolygonFillTest, AShaderIsToldPixelCentresInPathUnitsAtEveryScale)
{
    struct Recording : PathShader
    {
        void shadePixel(ZQ_Point position, ZQ_Colour&) override { positions.push_back(position); }
        std::vector<ZQ_Point> positions;
    };
    for (const float scale : {1.0f, 2.0f, 1.5f})
    {
        Recording shader;
        Canvas canvas(20, 20);
        canvas.context.setScale(scale, 20, 20);
        canvas.context.setOrigin(3, 1);
        const Points square = rectangle(0, 0, 4, 2);
        canvas.context.fillPolygon(square.data(), int32_t(square.size()), &shader);
        ASSERT_FALSE(shader.positions.empty()) << scale;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const ZQ_Point& p : shader.positions)
        {
            left = std::min(left, p.x), top = std::min(top, p.y);
            right = std::max(right, p.x), bottom = std::max(bottom, p.y);
        }
        // The first and last pixel centres lie half a device pixel inside the square's edges.
        const float half = 0.5f / scale;
        EXPECT_FLOAT_EQ(left, half) << scale;
        EXPECT_FLOAT_EQ(top, half) << scale;
        EXPECT_FLOAT_EQ(right, 4 - half) << scale;
        EXPECT_FLOAT_EQ(bottom, 2 - half) << scale;
    }
}

TEST(PolygonFillTest, ATallPolygonGivesTheSamePixelsByRowsAndByColumns)
{
    const Points zigzag = tallZigzag();
    ASSERT_EQ(zigzag.size(), 101u);
    Canvas byRows(40, 410);
    WhiteGradient rows; // a gradient keeps the fill in rows
    byRows.context.setPaintColour(&rows.gradient);
    byRows.fill(zigzag);
    Canvas byColumns(40, 410);
    byColumns.context.fillPolygonColumns(zigzag.data(), int32_t(zigzag.size()));
    Canvas handedOver(40, 410);
    handedOver.fill(zigzag);
    EXPECT_GT(byRows.count(white), 4000);
    EXPECT_GT(410 * 40 - byRows.count(white) - byRows.count(0), 100); // partly covered pixels
    EXPECT_EQ(byRows.pixels(), byColumns.pixels());
    EXPECT_EQ(handedOver.pixels(), byColumns.pixels());

    // Mode 11 by columns clears the columns beside the polygon too.
    Canvas alpha(40, 410, 0xFF808080u);
    alpha.context.setBlendMode(11);
    alpha.context.fillPolygonColumns(zigzag.data(), int32_t(zigzag.size()));
    EXPECT_EQ(alpha.at(0, 100), 0u);
    EXPECT_EQ(alpha.at(39, 100), 0u);
    EXPECT_EQ(alpha.at(20, 100), 0xFE7F7F7Fu);
}

TEST(PolygonFillTest, BadAndLargeInput)
{
    Canvas canvas(20, 20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    startLogCapture();
    canvas.fill(joined(rectangle(0, 0, 10, 10), Points{{0, nan}, {5, 5}}));
    std::string log = capturedLog();
    EXPECT_EQ(canvas.count(white), 100); // the non-numeric sub-path adds nothing
    for (const char* line : {"numSegments 2", "i 5", "A.x 0.0000000", "B.x 5.0000000", "height NaN"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    const Points one{{3, 3}};
    canvas.fill(one);
    canvas.context.fillPolygon(nullptr, 4, nullptr);
    canvas.fill(rectangle(1e30f, 0, -1e30f, 1e30f));
    canvas.fill(rectangle(-1e30f, -1e30f, 1e30f, 1e30f));
    EXPECT_EQ(canvas.count(white), 400);

    // More edges than the pool holds: one log line, the rest left out.
    Points many;
    for (int32_t i = 0; i < 20000; ++i)
        many.push_back({float(i % 2) * 5, float(i) * 0.001f});
    Canvas large(20, 20);
    startLogCapture();
    large.fill(many);
    log = capturedLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("more than 16380 edges"), std::string::npos) << log;

    // Rows wider than the usual accumulators are filled whole.
    Canvas wide(5000, 2);
    wide.fill(rectangle(0, 0, 5000, 2));
    EXPECT_EQ(wide.count(white), 10000);

    // Without a paint colour the plain colour fills, with a log line; without a buffer nothing happens.
    TestContext bare;
    bare.setSize(4, 4);
    startLogCapture();
    const Points square = rectangle(0, 0, 4, 4);
    bare.fillPolygon(square.data(), 4, nullptr);
    EXPECT_NE(capturedLog().find("PaintColour is NULL"), std::string::npos);
    EXPECT_EQ(bare.getPixels()[5], 0xFF000000u);
    TestContext empty;
    empty.fillPolygon(square.data(), 4, nullptr);
    empty.fillPolygonAccumulated(square.data(), 4);
}

TEST(PolygonFillTest, FillWithColourRestoresThePaintColour)
{
    Canvas canvas(4, 4);
    ZQ_Colour red(nullptr, "red", 0xFF0000FFu);
    const Points square = rectangle(0, 0, 2, 2);
    canvas.context.fillPolygonWithColour(square.data(), 4, &red);
    EXPECT_EQ(canvas.at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.context.getPaintColour(), &canvas.context.getPlainColour());
}

TEST(TiledFillTest, SquaresCoverTheirPixelsAcrossTiles)
{
    struct Case
    {
        const char* name;
        Points points;
        ZQ_Point origin;
        int32_t full, half;
    } cases[] = {
        {"inside one tile", rectangle(10, 10, 20, 20), {0, 0}, 100, 0},
        {"moved by the origin", rectangle(10, 10, 20, 20), {50, 260}, 100, 0},
        {"across x 256", rectangle(250.5f, 10, 260.5f, 20), {0, 0}, 90, 20},
        {"across y 256, traced the other way", reversedRectangle(100, 250, 110, 262), {0, 0}, 120, 0},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(300, 300);
        canvas.context.setOrigin(c.origin.x, c.origin.y);
        canvas.context.fillPolygonAccumulated(c.points.data(), int32_t(c.points.size()));
        EXPECT_EQ(canvas.count(white), c.full) << c.name;
        EXPECT_EQ(canvas.count(0x7F7F7F7Fu), c.half) << c.name;
        EXPECT_EQ(canvas.count(0u), 90000 - c.full - c.half) << c.name;
    }
    Canvas across(300, 300);
    const Points band = rectangle(250.5f, 10, 260.5f, 20);
    across.context.fillPolygonAccumulated(band.data(), 4);
    for (int32_t y = 10; y < 20; ++y)
    {
        EXPECT_EQ(across.at(250, y), 0x7F7F7F7Fu);
        EXPECT_EQ(across.at(260, y), 0x7F7F7F7Fu);
        EXPECT_EQ(across.at(255, y), white);
        EXPECT_EQ(across.at(256, y), white);
    }
}

TEST(TiledFillTest, SlopedEdgesGiveTheirAreaAndScaleClipAndModeAreIgnored)
{
    const Points leaning[] = {
        {{0, 0}, {12, 0}, {0, 7}}, {{0, 0}, {12, 0}, {12, 7}}, {{3, 1}, {250, 290}, {290, 20}}};
    for (const Points& triangle : leaning)
    {
        Canvas exact(300, 300);
        exact.fill(triangle);
        Canvas tiled(300, 300);
        tiled.context.setScale(3, 0, 0);
        tiled.context.setClipRect({0, 0, 1, 1});
        tiled.context.setBlendMode(12);
        tiled.context.fillPolygonAccumulated(triangle.data(), 3);
        int32_t worst = 0;
        for (int32_t y = 0; y < 300; ++y)
            for (int32_t x = 0; x < 300; ++x)
                worst =
                    std::max(worst, std::abs(int32_t(exact.at(x, y) >> 24) - int32_t(tiled.at(x, y) >> 24)));
        EXPECT_LE(worst, 1) << triangle[1].x << "," << triangle[1].y;
    }

    Canvas clear(20, 20);
    clear.context.setColour(1, 1, 1, 0);
    const Points square = rectangle(2, 2, 8, 8);
    clear.context.fillPolygonAccumulated(square.data(), 4);
    EXPECT_EQ(clear.count(0u), 400);
}

namespace
{
struct ScanBuffer
{
    static constexpr int32_t width = 37, height = 29;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(width) * size_t(height), 0x80402010u);
    ZQ_ScanSetup setup() { return {pixels.data(), width, width, height}; }
};
} // namespace

// Rectangles take a path of their own that must give the general scan's pixels, whatever the place,
// scale, origin, clip and alpha: many random ones, onto a background that shows every blend.
TEST(PolygonFillTest, RectanglesGiveThePixelsOfTheGeneralScan)
{
    uint32_t seed = 12345u;
    auto next = [&seed](float low, float high)
    {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * float(seed >> 8) / float(1u << 24);
    };
    int32_t compared = 0;
    for (int32_t round = 0; round < 4000; ++round)
    {
        const bool onGrid = round % 4 == 0;
        auto position = [&](float low, float high)
        { return onGrid ? std::round(next(low, high) * 2.0f) / 2.0f : next(low, high); };
        const float left = position(-8, 40), top = position(-8, 32);
        const float w = std::max(position(0, 20), 0.125f), h = std::max(position(0, 14), 0.0625f);
        const ZQ_Point corners[5] = {{left, top}, {left, top + h}, {left + w, top + h}, {left + w, top}, {left, top}};
        ZQ_Colour colour;
        colour.setRGBAFloat(next(0, 1), next(0, 1), next(0, 1), round % 3 == 0 ? 1.0f : next(0, 1));
        ScanBuffer background;
        for (size_t i = 0; i < background.pixels.size(); ++i)
            background.pixels[i] = uint32_t(i) * 2654435761u | 0xFF000000u;
        ScanBuffer general = background, rectangle = background;
        ZQ_ScanSetup setup = general.setup();
        setup.scale = round % 5 == 0 ? 2.0f : (round % 7 == 0 ? 1.5f : 1.0f);
        setup.originX = round % 2 ? 0.0f : next(-3, 3);
        setup.originY = round % 2 ? 0.0f : next(-3, 3);
        setup.x0 = int32_t(next(-5, 12));
        setup.y0 = int32_t(next(-5, 10));
        setup.x1 = int32_t(next(round % 8 == 0 ? -2.0f : 10.0f, 45));
        setup.y1 = int32_t(next(round % 8 == 0 ? -2.0f : 8.0f, 35));
        setup.paint = &colour;
        ASSERT_TRUE(scanPolygon(setup, corners, 5));
        setup.pixels = rectangle.pixels.data();
        ASSERT_TRUE(scanRectangle(setup, corners));
        ASSERT_EQ(rectangle.pixels, general.pixels) << "round " << round;
        compared += general.pixels != background.pixels;
    }
    EXPECT_GT(compared, 1000);
}

// A clip that ends at or left of the buffer's first pixel draws nothing, and writes nothing outside
// the scan's accumulators for an edge that crosses x = 0.
TEST(PolygonFillTest, AClipEndingAtTheBuffersLeftSideDrawsNothing)
{
    const Points triangle = {{-6.0f, 1.0f}, {5.0f, 9.0f}, {-6.0f, 14.0f}};
    for (const int32_t clipRight : {0, -3})
    {
        ScanBuffer buffer;
        ZQ_Colour colour;
        colour.setRGBAFloat(1, 1, 1, 1);
        ZQ_ScanSetup setup = buffer.setup();
        setup.x0 = -10;
        setup.y0 = 0;
        setup.x1 = clipRight;
        setup.y1 = ScanBuffer::height;
        setup.paint = &colour;
        EXPECT_TRUE(scanPolygon(setup, triangle.data(), int32_t(triangle.size())));
        EXPECT_EQ(buffer.pixels, ScanBuffer().pixels);
    }
}

namespace
{
Points arc(float cx, float cy, float radius, float fromDegrees, float toDegrees, int32_t steps)
{
    Points points;
    for (int32_t i = 0; i <= steps; ++i)
    {
        const float angle = (fromDegrees + (toDegrees - fromDegrees) * float(i) / float(steps)) * 0.017453292f;
        points.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return points;
}

Points ringSector(float cx, float cy, float inner, float outer, float fromDegrees, float toDegrees)
{
    Points points = arc(cx, cy, outer, fromDegrees, toDegrees, 40);
    const Points back = arc(cx, cy, inner, toDegrees, fromDegrees, 24);
    points.insert(points.end(), back.begin(), back.end());
    return points;
}

Points star(float cx, float cy, float radius)
{
    Points points;
    for (int32_t i = 0; i < 5; ++i)
    {
        const float angle = float(i * 2 % 5) * 72.0f * 0.017453292f;
        points.push_back({cx + radius * std::sin(angle), cy - radius * std::cos(angle)});
    }
    return points;
}
} // namespace

// The stretches of a line no edge touches are painted as runs of one coverage; blend mode 0, which
// blends as the normal mode but pixel by pixel, must give the same pixels on every shape, by rows and
// by columns, at every scale, clip and alpha.
TEST(PolygonFillTest, InteriorRunsGiveThePixelsOfThePixelByPixelBlend)
{
    struct Case
    {
        const char* name;
        Points points;
    } cases[] = {
        {"circle", arc(24.3f, 19.6f, 15.2f, 0.0f, 360.0f, 64)},
        {"ring sector", ringSector(23.0f, 20.0f, 8.5f, 17.25f, 30.0f, 300.0f)},
        {"self-crossing star", star(24.0f, 20.0f, 18.0f)},
        {"square with a hole", joined(rectangle(4.5f, 3.25f, 40.0f, 36.5f), reversedRectangle(12, 10.5f, 30.2f, 28))},
        {"overlapping squares", joined(rectangle(2, 2, 30, 30), rectangle(15.5f, 15.5f, 44, 38))},
        {"circle over the left side", arc(3.0f, 20.0f, 14.0f, 0.0f, 360.0f, 48)},
        {"thin sliver", {{1.0f, 2.0f}, {46.0f, 30.5f}, {45.0f, 33.0f}}},
    };
    struct Setting
    {
        float scale, originX, originY;
        int32_t x0, y0, x1, y1;
        float alpha;
        bool gradient;
    } settings[] = {
        {1.0f, 0.0f, 0.0f, 0, 0, 48, 40, 1.0f, false},     {1.0f, 0.0f, 0.0f, 0, 0, 48, 40, 0.8f, false},
        {1.5f, -2.5f, 1.25f, 0, 0, 48, 40, 0.35f, false}, {2.0f, -20.0f, -14.0f, 0, 0, 48, 40, 1.0f, false},
        {1.0f, 0.3f, 0.7f, 9, 5, 33, 31, 0.8f, false},    {1.0f, 0.0f, 0.0f, -4, -3, 60, 50, 0.6f, false},
        {1.0f, 0.5f, -1.0f, 0, 0, 48, 40, 0.9f, true},
    };
    constexpr int32_t width = 48, height = 40;
    std::vector<uint32_t> background(size_t(width) * size_t(height));
    for (size_t i = 0; i < background.size(); ++i)
        background[i] = uint32_t(i) * 2654435761u | 0xFF000000u;
    for (const Case& c : cases)
        for (const Setting& s : settings)
            for (const bool columns : {false, true})
            {
                ZQ_Colour colour;
                colour.setRGBAFloat(0.9f, 0.5f, 0.2f, s.alpha);
                if (s.gradient)
                {
                    // Rows change colour and alpha from line to line.
                    auto* stop = new ZQ_Colour(nullptr, "end", 0x20E0F080u);
                    stop->setLocation(1);
                    colour.add(stop);
                }
                std::vector<uint32_t> runs = background, pixelByPixel = background;
                ZQ_ScanSetup setup{runs.data(), width, width, height, columns, s.x0, s.y0, s.x1, s.y1,
                                   s.scale, s.originX, s.originY, blendNormal, &colour};
                ASSERT_TRUE(scanPolygon(setup, c.points.data(), int32_t(c.points.size())));
                setup.pixels = pixelByPixel.data();
                setup.blendMode = blendSelected;
                ASSERT_TRUE(scanPolygon(setup, c.points.data(), int32_t(c.points.size())));
                const auto changed = std::inner_product(runs.begin(), runs.end(), background.begin(), 0,
                                                        std::plus<>(), std::not_equal_to<>());
                EXPECT_GT(changed, 40) << c.name << " at scale " << s.scale << (columns ? " by columns" : "");
                EXPECT_EQ(runs, pixelByPixel) << c.name << " at scale " << s.scale << ", clip " << s.x0 << " "
                                              << s.y0 << ", alpha " << s.alpha << (columns ? " by columns" : "");
            }
}

TEST(PolygonFillTest, ARunOfOneCoverageGivesEachPixelTheBytesOfItsOwnBlend)
{
    struct Case
    {
        float red, green, blue, alpha, coverage;
    } cases[] = {
        {1.0f, 0.5f, 0.25f, 1.0f, 255.0f}, // full coverage replaces
        {1.0f, 0.5f, 0.25f, 1.0f, 128.0f},
        {0.2f, 0.9f, 0.6f, 0.5f, 1.0f},    // the least coverage that paints
        {0.0f, 0.0f, 0.0f, 1.0f, 77.5f},
        {1.0f, 1.0f, 1.0f, 1.0f, 254.9f},
    };
    for (const Case& c : cases)
        for (int32_t count = 1; count <= 11; ++count)
        {
            ZQ_Colour colour;
            colour.setRGBAFloat(c.red, c.green, c.blue, c.alpha);
            const std::vector<uint32_t> before = BlendTest::mixedPixels(size_t(count) * 2, uint32_t(count));
            std::vector<uint32_t> run = before, strided = before, expected = before;
            paintCoverageRun(run.data(), 1u, count, colour, c.coverage);
            paintCoverageRun(strided.data(), 2u, count / 2, colour, c.coverage);
            for (int32_t i = 0; i < count; ++i)
                paintCoverage(expected[size_t(i)], colour, c.coverage);
            EXPECT_EQ(run, expected) << "coverage " << c.coverage << ", " << count << " pixels";
            for (int32_t i = 0; i < count / 2; ++i)
                EXPECT_EQ(strided[size_t(i) * 2], expected[size_t(i) * 2]) << "every second pixel, " << i;
        }
}

#include "AGGTestSupport.h"
#include "gui/base/ZQ_Font.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Every test starts from the build's Fonts folder and the system's wide-coverage face.
struct AGGTextTest : testing::Test
{
    void SetUp() override
    {
        ZQ_AGG_Context::setFontFolder(std::filesystem::path(zqBuildDataDir()) / "Fonts");
        ZQ_AGG_Context::setWideCoverageFamily("DejaVu Sans");
    }
    void TearDown() override { SetUp(); }
};

// Columns that hold any ink, first and last; -1 without any.
std::pair<int32_t, int32_t> inkColumns(const ZQ_Context& context)
{
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < context.getWidth(); ++x)
        for (int32_t y = 0; y < context.getHeight(); ++y)
            if (pixelAt(context, x, y) != 0)
            {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

void drawWhite(ZQ_AGG_Context& context, const char* text, const ZQ_Rect& rectangle, int32_t alignment)
{
    context.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    context.drawText(text, rectangle, alignment, 1);
}
} // namespace

TEST_F(AGGTextTest, AntiAliasedGlyphsAreMadeFourTimesLarger)
{
    struct Case
    {
        bool antiAliased;
        float scale;
        double height;
        double transform;
    } cases[] = {{true, 1.0f, 36.0, 0.25},
                 {false, 1.0f, 9.0, 1.0},
                 {true, 2.0f, 72.0, 0.25},
                 {false, 1.5f, 13.5, 1.0}};
    for (const Case& c : cases)
    {
        ZQ_AGG_Context context(50, 20);
        context.setScale(c.scale, 0.0f, 0.0f);
        context.setFontSize(9.0f);
        context.setTextAntialiasing(c.antiAliased);
        EXPECT_GT(context.getTextWidth("Hello"), 10.0f * c.scale);
        EXPECT_EQ(context.getGlyphHeight(), c.height);
        EXPECT_EQ(context.getGlyphScale(), c.transform);
    }
    // Drawing makes its glyphs at the integer part.
    ZQ_AGG_Context context(50, 20);
    context.setScale(1.5f, 0.0f, 0.0f);
    context.setFontSize(9.0f);
    drawWhite(context, "A", {0, 0, 30, 12}, 0);
    EXPECT_EQ(context.getGlyphHeight(), 13.0);
}

TEST_F(AGGTextTest, PenPositionFollowsAlignment)
{
    struct Case
    {
        ZQ_Rect moved;
        float advance, scale, size;
        int32_t alignment;
        bool centred;
        ZQ_Point pen;
    } cases[] = {
        {{10, 4, 50, 20}, 40, 2, 9, 2, false, {10 + 30, 4 + 9}},
        {{10, 4, 50, 20}, 40, 2, 10, 0, true, {10, 4 + 15}},
        {{10, 4, 50, 20}, 41, 1, 10, 1, false, {10 + 4.5f, 14}},
        {{10, 4, 50, 20}, 40, 2, 10, 7, false, {10, 14}},
    };
    for (const Case& c : cases)
    {
        const ZQ_Point pen =
            ZQ_AGG_Context::textPosition(c.moved, c.advance, c.scale, c.size, c.alignment, c.centred);
        EXPECT_EQ(pen.x, c.pen.x) << "alignment " << c.alignment;
        EXPECT_EQ(pen.y, c.pen.y) << "alignment " << c.alignment;
    }
}

TEST_F(AGGTextTest, DrawnTextSitsWhereItsAlignmentPutsIt)
{
    for (int32_t alignment : {0, 1, 2})
    {
        ZQ_AGG_Context context(120, 20);
        context.setFontSize(10.0f);
        context.setTextAntialiasing(true);
        const float advance = context.getTextWidth("Hello");
        drawWhite(context, "Hello", {0, 0, 120, 20}, alignment);
        const auto [first, last] = inkColumns(context);
        const float start = ZQ_AGG_Context::textPosition({0, 0, 120, 20}, advance, 1, 10, alignment, true).x;
        EXPECT_NEAR(float(first), start, 2.0f) << "alignment " << alignment;
        EXPECT_NEAR(float(last), start + advance, 3.0f) << "alignment " << alignment;
    }
}

TEST_F(AGGTextTest, AnUnloadableFontDrawsNothingAndMeasuresZero)
{
    ZQ_Font missing(std::filesystem::path("/nonexistent/NoSuchFont.ttf"));
    ZQ_AGG_Context context(60, 20);
    context.setFont(&missing);
    EXPECT_STREQ(missing.getNarrowPath(), "/nonexistent/NoSuchFont.ttf");
    testing::internal::CaptureStdout();
    startLogCapture();
    drawWhite(context, "Hello", {0, 0, 60, 20}, 0);
    drawWhite(context, "Hello", {0, 0, 60, 20}, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No load font, arrrgh!\nNo load font, arrrgh!\n");
    // One clear line in the log, however often text is drawn.
    const std::string log = capturedLog();
    const std::string told = "No font could be loaded (last tried '/nonexistent/NoSuchFont.ttf'): the editor shows no text";
    EXPECT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(log.find(told), log.rfind(told)) << log;
    EXPECT_EQ(context.getTextWidth("Hello"), 0.0f);
    EXPECT_EQ(distinctPixels(context), std::set<uint32_t>{0u});

    // Another font is loaded at its next use.
    context.setFont(nullptr);
    EXPECT_GT(context.getTextWidth("Hello"), 0.0f);
}

TEST_F(AGGTextTest, TogglingAntiAliasingReloadsTheFont)
{
    ZQ_AGG_Context context(80, 20);
    context.setFontSize(12.0f);
    std::map<bool, std::vector<uint32_t>> firstPictures;
    for (bool antiAliased : {false, true, false, true})
    {
        context.clear();
        context.setTextAntialiasing(antiAliased);
        drawWhite(context, "Hello", {0, 0, 80, 20}, 0);
        const std::set<uint32_t> seen = distinctPixels(context);
        EXPECT_TRUE(seen.count(0xFFFEFEFEu));
        // Monochrome glyphs have ink or none; outlines have edges in between.
        EXPECT_EQ(seen.size() > 2, antiAliased) << seen.size() << " values";
        const auto [first, last] = inkColumns(context);
        EXPECT_LT(last - first, 45) << "glyphs of the size asked for";
        // The reloaded font takes the glyph size and transform again: the same pixels as the first time.
        const std::vector<uint32_t> picture(context.getPixels(),
                                            context.getPixels() + size_t(context.getStride()) * 20u);
        if (!firstPictures.count(antiAliased)) firstPictures[antiAliased] = picture;
        EXPECT_EQ(picture, firstPictures[antiAliased]) << (antiAliased ? "outlines" : "monochrome");
    }
}

TEST_F(AGGTextTest, VeraDrawsWithoutTheWideCoverageFace)
{
    struct Case
    {
        const char* family;
        bool folderHasVera;
        bool loads;
        bool usesVera;
    } cases[] = {{"DejaVu Sans", true, true, false},
                 {"ZQ No Such Family", true, true, true},
                 {"DejaVu", true, true, true}, // exact family only
                 {"ZQ No Such Family", false, false, true}};
    for (const Case& c : cases)
    {
        ZQ_AGG_Context::setWideCoverageFamily(c.family);
        if (!c.folderHasVera) ZQ_AGG_Context::setFontFolder(ZQ_TEST_DATA_DIR);
        ZQ_AGG_Context context(60, 20);
        startLogCapture();
        EXPECT_EQ(context.loadFont(ZQ_AGG_Context::glyphsOutline), c.loads) << c.family;
        EXPECT_EQ(capturedLog().find("using VERA!") != std::string::npos, c.usesVera) << c.family;
        testing::internal::CaptureStdout();
        drawWhite(context, "Vera", {0, 0, 60, 20}, 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(distinctPixels(context).size() > 1, c.loads) << c.family;
        SetUp();
    }
}

namespace
{
// The pixels of rows top to top + height.
std::vector<uint32_t> rowsOf(const ZQ_Context& context, int32_t top, int32_t height)
{
    const uint32_t* first = context.getPixels() + size_t(top) * size_t(context.getStride());
    return {first, first + size_t(height) * size_t(context.getStride())};
}
} // namespace

// Outline glyphs are swept once and replayed at later pens of the same fraction: a text drawn again and
// again, at both scales, gives at every place the pixels of a context that draws it there alone.
TEST_F(AGGTextTest, ATextDrawnAgainGivesThePixelsOfItsFirstDrawing)
{
    const char* text = "Feedback eee kWAVy 1.25";
    for (const float scale : {1.0f, 2.0f})
    {
        constexpr int32_t rows = 12, rowHeight = 16;
        auto place = [](int32_t row) { return ZQ_Rect{float(3 + 29 * row), float(rowHeight * row), 170, 14}; };
        ZQ_AGG_Context again(600, rows * rowHeight);
        again.setScale(scale, float(600) * scale, float(rows * rowHeight) * scale);
        again.setFontSize(10.0f);
        again.setTextAntialiasing(true);
        for (int32_t row = 0; row < rows; ++row)
            drawWhite(again, text, place(row), 0);
        for (int32_t row = 0; row < rows; ++row)
        {
            ZQ_AGG_Context alone(600, rows * rowHeight);
            alone.setScale(scale, float(600) * scale, float(rows * rowHeight) * scale);
            alone.setFontSize(10.0f);
            alone.setTextAntialiasing(true);
            drawWhite(alone, text, place(row), 0);
            const auto top = int32_t(float(rowHeight * row) * scale), height = int32_t(float(rowHeight) * scale);
            EXPECT_EQ(rowsOf(again, top, height), rowsOf(alone, top, height)) << "row " << row << " at " << scale;
        }
    }
}


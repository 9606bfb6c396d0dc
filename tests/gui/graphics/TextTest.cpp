/*
 * Fits and wraps text with a context whose characters are all 6 device pixels wide, so every
 * expected width is a multiple that can be worked out by hand. Instead of painting, the context
 * records each line it is asked to draw, and the block tests compare those lines with the returned
 * height. Shortening is tested on the returned text alone.
 */
#include "gui/graphics/ZQ_Context.h"

#include "support/CapturedLog.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Measures 6 device pixels a character and records the lines it draws.
struct TextContext : TestContext
{
    float getTextWidth(const char* text) override { return 6.0f * float(std::strlen(text)); }
    // Replaces the real drawing, so the line breaking runs without a font.
    void drawText(const char* text, const ZQ_Rect& rectangle, int32_t, int32_t) override
    {
        lines.emplace_back(text);
        tops.push_back(rectangle.y);
    }
    std::vector<std::string> lines;
    std::vector<float> tops;
};
} // namespace

TEST(TextTest, FitText)
{
    TextContext context;
    const std::string twenty = "abcdefghijklmnopqrst";
    struct Case
    {
        float width;
        std::string expected;
    } cases[] = {
        {120 - 8, twenty},   // fits within its width plus 8
        {56, "abcde...st"},  // half the width less 8: pos 10
        {29, "abcde"},       // pos 5: no ellipsis
        {3, ""},             // pos 0
        {62, "abcde...rst"}, // pos 11, odd: one more at the end
    };
    // The shortened text is pos characters long, ellipsis included. Pos 10 is 5 from the start, 3
    // dots and 2 from the end; pos 11 is 5 + 3 + 3.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(context.fitText(twenty.c_str(), c.width)), c.expected) << c.width;
    // The width would take all 400 characters (2400 pixels), so only the length limit cuts here.
    const std::string longText(400, 'x');
    EXPECT_EQ(std::strlen(context.fitText(longText.c_str(), 1e6f)), 255u); // the first 255 characters

    // Unlike fitText this keeps the end: width 22 plus 8 makes 30 pixels, five characters, of
    // which three are the dots.
    EXPECT_EQ(context.fitTextString("abcdefgh", 5 * 6 - 8), "...gh"); // five characters fit
    EXPECT_EQ(context.fitTextString("abc", 100), "abc");

    context.setFontSize(9);
    context.setScale(2, 0, 0);
    EXPECT_FLOAT_EQ(context.getFontPixelSize(), 18);
    // Four characters are 24 device pixels; dividing by the scale of 2 gives 12.
    EXPECT_FLOAT_EQ(context.getStringWidth("abcd"), 12);
}

TEST(TextTest, TextBlocksWrapAtSpacesAndLineEnds)
{
    // Line height is 10, so the total is 10 for each drawn line. Width 42 holds exactly "one two";
    // the space at the break goes to the next line, and a word wider than the block stays whole.
    // Either order of \r and \n counts as one break.
    struct Case
    {
        const char* text;
        float width, height;
        std::vector<std::string> lines;
        float total;
    } cases[] = {
        {"one two three", 7 * 6, 100, {"one two", " three"}, 20},
        {"a\r\nb", 100, 100, {"a", "b"}, 20},
        {"a\n\rb", 100, 100, {"a", "b"}, 20},
        {"x averyveryverylongword y", 30, 100, {"x", " averyveryverylongword", " y"}, 30},
        {"first\nsecond", 100, 14, {"first"}, 10}, // 1.4 line heights: one line
    };
    for (const Case& c : cases)
    {
        TextContext context;
        context.setClipRect({0, 0, 500, 500});
        const float total = context.drawTextBlock(c.text, {10, 20, c.width, c.height}, 0, 10);
        EXPECT_EQ(context.lines, c.lines) << c.text;
        EXPECT_FLOAT_EQ(total, c.total) << c.text;
        // Drawing may narrow the clip for the block but must put the caller's clip back.
        EXPECT_EQ(context.getClipRect(), (ZQ_Rect{0, 0, 500, 500})) << c.text;
    }

    TextContext many;
    std::string lines;
    for (int32_t i = 0; i < 2100; ++i)
        lines += "l\n";
    startLogCapture();
    // At height 1 all 2100 lines would fit, so only the limit of 2000 iterations ends the drawing.
    many.drawTextBlock(lines.c_str(), {0, 0, 100, 1e6f}, 0, 1);
    EXPECT_NE(capturedLog().find("lots of iterations..."), std::string::npos);
    EXPECT_EQ(many.lines.size(), 2000u);

    TextContext direct;
    direct.drawTextDirect("no pixels", {0, 0, 10, 10}, 0);
    // Once the context has pixels, the direct call draws nothing, so only the first text is
    // recorded.
    direct.setSize(4, 4);
    direct.drawTextDirect("pixels", {0, 0, 10, 10}, 0);
    EXPECT_EQ(direct.lines, (std::vector<std::string>{"no pixels"}));
}

#include "PaintTestControls.h"

#include "gui/core/ZQ_ScrollBar.h"

#include <gtest/gtest.h>

namespace
{
// Content 300 in a viewport of 100, the track beside it 100 long.
ZQ_ScrollBar verticalBar(float step = 1.0f)
{
    ZQ_ScrollBar bar;
    bar.step = step;
    bar.contentSize = 300;
    bar.viewport = {0, 0, 90, 100};
    bar.track = {90, 0, 10, 100};
    return bar;
}

// Presses on the thumb and drags it by dy.
bool dragThumb(ZQ_ScrollBar& bar, float dy)
{
    bar.updateThumb();
    const ZQ_Point start{bar.thumb.x + 1, bar.thumb.y + 1};
    bool onThumb = false;
    EXPECT_FALSE(bar.mouseDown(start, onThumb));
    EXPECT_TRUE(onThumb);
    return bar.dragTo({start.x, start.y + dy});
}
} // namespace

TEST(ScrollBarTest, ClampfPrefersTheLowBound)
{
    struct Case
    {
        float value, low, high, expected;
    };
    for (const Case& c : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{0, 0, 10, 0},
                          Case{10, 0, 10, 10}, Case{5, 10, 0, 10}, Case{-5, 10, 0, 10}})
        EXPECT_EQ(clampf(c.value, c.low, c.high), c.expected) << c.value << " in " << c.low << ".." << c.high;
}

TEST(ScrollBarTest, TheThumbShowsTheViewportsShareAndPlace)
{
    ZQ_ScrollBar bar = verticalBar();
    bar.position = 200;
    bar.updateThumb();
    EXPECT_FALSE(bar.thumbDirty);
    EXPECT_FLOAT_EQ(bar.thumb.h, 100.0f / 3.0f); // the half-pixel inset does not shorten it
    EXPECT_FLOAT_EQ(bar.thumb.y, 0.5f + 200.0f / 3.0f);
    EXPECT_EQ(bar.thumb.x, 90.5f);
    EXPECT_EQ(bar.thumb.w, 9.0f);

    ZQ_ScrollBar across;
    across.orientation = 1;
    across.contentSize = 400;
    across.viewport = {0, 0, 100, 50};
    across.track = {0, 50, 100, 8};
    across.position = 100;
    across.updateThumb();
    EXPECT_FLOAT_EQ(across.thumb.x, 0.5f + 25.0f);
    EXPECT_FLOAT_EQ(across.thumb.w, 25.0f);
    EXPECT_EQ(across.thumb.y, 50.5f);
    EXPECT_EQ(across.thumb.h, 7.0f);
}

TEST(ScrollBarTest, DraggingTheThumbMovesByTheContentScaleRoundedToTheStep)
{
    struct Case
    {
        float step, dy, expected;
    };
    for (const Case& c : {Case{1, 10, 30}, Case{1, -10, 0}, Case{20, 3, 0}, Case{20, 4, 20}, Case{20, 10, 40},
                          Case{1, 100, 200}})
    {
        ZQ_ScrollBar bar = verticalBar(c.step);
        EXPECT_EQ(dragThumb(bar, c.dy), c.expected != 0) << "step " << c.step << " by " << c.dy;
        EXPECT_EQ(bar.position, c.expected) << "step " << c.step << " by " << c.dy;
    }
    // Back to where the drag began moves back; no movement at all answers false.
    ZQ_ScrollBar bar = verticalBar();
    dragThumb(bar, 10);
    const ZQ_Point anchor = *bar.anchor;
    EXPECT_FALSE(bar.dragTo(anchor));
    EXPECT_EQ(bar.position, 30.0f);
    EXPECT_TRUE(bar.dragTo({anchor.x, anchor.y + 1}));
    EXPECT_EQ(bar.position, 3.0f);
    // Without a drag under way nothing moves.
    ZQ_ScrollBar idle = verticalBar();
    EXPECT_FALSE(idle.dragTo({95, 50}));
    EXPECT_EQ(idle.position, 0.0f);
}

TEST(ScrollBarTest, WheelStepsMoveByTheStepWithoutRoundingAndStayInTheContent)
{
    ZQ_ScrollBar bar = verticalBar(20);
    bar.position = 30;
    EXPECT_TRUE(bar.scrollBy(-1));
    EXPECT_EQ(bar.position, 50.0f);
    EXPECT_TRUE(bar.scrollBy(1));
    EXPECT_TRUE(bar.scrollBy(1));
    EXPECT_EQ(bar.position, 10.0f); // towards the start, not rounded to 20
    bar.scrollBy(1);
    EXPECT_EQ(bar.position, 0.0f);
    bar.scrollBy(-100);
    EXPECT_EQ(bar.position, 200.0f);
    EXPECT_FALSE(bar.thumbDirty);

    // The owner shrinks the content: the next step re-clamps.
    bar.contentSize = 150;
    bar.scrollBy(0);
    EXPECT_EQ(bar.position, 50.0f);
}

TEST(ScrollBarTest, AClickInTheTrackMovesByItsDistanceFromTheCentre)
{
    ZQ_ScrollBar bar = verticalBar();
    bar.updateThumb();
    bool onThumb = true;
    EXPECT_TRUE(bar.mouseDown({95, 60}, onThumb)); // below the thumb, 10 below the centre
    EXPECT_FALSE(onThumb);
    EXPECT_EQ(bar.position, 30.0f);
    EXPECT_FALSE(bar.anchor.has_value());
    EXPECT_FALSE(bar.startPosition.has_value());
    bar.position = 100;
    bar.thumbDirty = true;
    EXPECT_TRUE(bar.mouseDown({95, 5}, onThumb));
    EXPECT_EQ(bar.position, 0.0f);                  // 45 above the centre: -135, clamped
    EXPECT_FALSE(bar.mouseDown({50, 60}, onThumb)); // outside the track
    EXPECT_FALSE(onThumb);
}

TEST(ScrollBarTest, ABarWhoseContentFitsShowsNothingAndCannotScroll)
{
    ZQ_ScrollBar bar = verticalBar();
    bar.contentSize = 100;
    bar.position = 40; // left over from a larger content
    EXPECT_FALSE(bar.isScrollable());
    EXPECT_FALSE(bar.scrollBy(1));
    EXPECT_EQ(bar.position, 40.0f);

    bar.updateThumb();
    bool onThumb = true;
    // A press where the thumb would be is a track click; anywhere off the centre resets the position.
    EXPECT_TRUE(bar.mouseDown({95, bar.thumb.y + 1}, onThumb));
    EXPECT_FALSE(onThumb);
    EXPECT_EQ(bar.position, 0.0f);

    RecordingContext context;
    std::vector<uint32_t> pixels(100 * 100);
    context.bindPixels(pixels.data(), 100, 100);
    ZQ_Colour colour(nullptr, "c", 0xFFFFFFFF);
    bar.draw(&context, &colour, &colour, &colour);
    EXPECT_TRUE(context.fills.empty());
    EXPECT_TRUE(context.strokes.empty());
}

TEST(ScrollBarTest, DrawingFillsTrackAndThumbInsideTheViewportClip)
{
    RecordingContext context;
    std::vector<uint32_t> pixels(100 * 100);
    context.bindPixels(pixels.data(), 100, 100);
    ZQ_Colour fill(nullptr, "f", 0x202020FF);
    ZQ_Colour thumbColour(nullptr, "t", 0xFFFFFFFF);
    ZQ_ScrollBar bar = verticalBar();
    bar.viewport = {0, 0, 100, 100}; // the track lies inside the clip
    const int32_t depth = context.getClipDepth();

    bar.draw(&context, &fill, &fill, nullptr);
    EXPECT_TRUE(context.fills.empty());

    bar.draw(&context, nullptr, nullptr, &thumbColour);
    ASSERT_EQ(context.fills.size(), 1u);
    EXPECT_EQ(context.fills[0], bar.thumb);
    EXPECT_TRUE(context.strokes.empty());

    context.fills.clear();
    bar.draw(&context, &fill, &fill, &thumbColour);
    ASSERT_EQ(context.fills.size(), 2u);
    EXPECT_EQ(context.fills[0], bar.track);
    ASSERT_EQ(context.strokes.size(), 1u);
    EXPECT_EQ(context.strokes[0].first, bar.track);
    EXPECT_EQ(context.strokes[0].second, 1.0f);
    EXPECT_EQ(context.getClipDepth(), depth);
    // The thumb is white, the rest of the track grey.
    EXPECT_EQ(pixels[size_t(20 * 100 + 95)], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[size_t(80 * 100 + 95)], 0xFF202020u);
}

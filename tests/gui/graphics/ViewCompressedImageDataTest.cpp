/*
 * Turns a picture into horizontal runs of pixels that have alpha, and writes such runs back into
 * another picture. The tests wrap plain pixel vectors in contexts, build the runs from one and
 * compare positions, lengths and stored bytes. Building adds to the runs already held and marks
 * the image as built even when it finds none; clearing undoes both.
 */
#include "gui/graphics/ZQ_ViewCompressedImageData.h"
#include "gui/graphics/ZQ_ViewPixelRun.h"

#include "support/CapturedLog.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A run's position and length without its pixels, with equality so that whole lists can be
// compared.
struct PixelRun
{
    int32_t x;
    int32_t y;
    int32_t count;
    bool operator==(const PixelRun&) const = default;
};

std::vector<PixelRun> runsOf(const ZQ_ViewCompressedImageData& image)
{
    std::vector<PixelRun> runs;
    for (const auto& run : image.getRuns())
        runs.push_back({run->getX(), run->getY(), run->getCount()});
    return runs;
}

// A context drawing into the given pixels.
struct Picture
{
    // The context draws straight into the vector's memory, so the vector must not be resized
    // afterwards. The member is passed, not the parameter, which is empty after the move.
    Picture(int32_t width, int32_t height, std::vector<uint32_t> rows) : pixels(std::move(rows))
    {
        context.bindPixels(pixels.data(), width, height);
    }
    std::vector<uint32_t> pixels;
    TestContext context;
};

// The colour bits are set on purpose: a pixel is skipped for its zero alpha, not for being 0.
constexpr uint32_t clear = 0x00FFFFFF; // colour without alpha: transparent
constexpr uint32_t opaque = 0xFF102030;
} // namespace

TEST(ViewCompressedImageDataTest, RowsBecomeRunsOfPixelsWithAlpha)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        std::vector<uint32_t> pixels;
        std::vector<PixelRun> runs;
    };
    // An alpha of 1 is enough to start a run. Each row ends its run, so the opaque 4 x 2 picture
    // gives two runs of 4, not one of 8.
    const Case cases[] = {
        {"transparent", 3, 2, std::vector<uint32_t>(6, clear), {}},
        {"two runs in a row",
         6,
         1,
         {clear, clear, opaque, opaque, clear, 0x01000000},
         {{2, 0, 2}, {5, 0, 1}}},
        {"opaque 4 x 2", 4, 2, std::vector<uint32_t>(8, opaque), {{0, 0, 4}, {0, 1, 4}}},
        {"runs do not span rows", 2, 2, {clear, opaque, opaque, clear}, {{1, 0, 1}, {0, 1, 1}}},
    };
    for (const Case& c : cases)
    {
        Picture picture(c.width, c.height, c.pixels);
        ZQ_ViewCompressedImageData image;
        image.build(picture.context);
        EXPECT_TRUE(image.isBuilt()) << c.name;
        EXPECT_EQ(runsOf(image), c.runs) << c.name;
    }
}

TEST(ViewCompressedImageDataTest, RunStoresPixelBytesWithAlphaLast)
{
    Picture picture(2, 1, {0x80112233, 0xFF445566});
    ZQ_ViewCompressedImageData image;
    image.build(picture.context);
    ASSERT_EQ(image.getRuns().size(), 1u);
    // Pixels are words of alpha, red, green, blue from the top byte down; 0x80112233 is stored as
    // 11 22 33 80.
    const uint8_t expected[] = {0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF};
    EXPECT_EQ(std::memcmp(image.getRuns()[0]->getPixels(), expected, sizeof expected), 0);
}

TEST(ViewCompressedImageDataTest, AContextWithoutPixelsGivesNoRuns)
{
    TestContext withoutPixels;
    ZQ_ViewCompressedImageData empty;
    empty.build(withoutPixels);
    EXPECT_TRUE(empty.getRuns().empty());
    EXPECT_TRUE(empty.isBuilt());
}

TEST(ViewCompressedImageDataTest, BuildAppendsToTheRunsItHolds)
{
    Picture picture(1, 1, {opaque});
    ZQ_ViewCompressedImageData image;
    EXPECT_FALSE(image.isBuilt());
    image.build(picture.context);
    // The second build does not replace the first one's result, so the same run appears twice. A
    // caller that wants only the new picture has to clear first.
    image.build(picture.context);
    EXPECT_EQ(runsOf(image), (std::vector<PixelRun>{{0, 0, 1}, {0, 0, 1}}));
}

TEST(ViewPixelRunTest, EmptyRunIsLogged)
{
    // Capture starts before construction, because the constructor itself writes the message. The
    // run still exists afterwards, with no pixels and a count of 0.
    startLogCapture();
    ZQ_ViewPixelRun run(3, 4, nullptr, 0);
    std::string log = capturedLog();
    EXPECT_NE(log.find("error: ZQ_ViewPixelRun::ZQ_ViewPixelRun -> dataLengthInPixels == 0"),
              std::string::npos);
    EXPECT_EQ(run.getPixels(), nullptr);
    EXPECT_EQ(run.getCount(), 0);
}

TEST(ViewCompressedImageDataTest, RunsWrittenBackGiveThePictureAndClearEmptiesIt)
{
    const std::vector<uint32_t> pixels = {clear, 0x80112233, opaque, clear, 0xFF445566, clear};
    Picture picture(3, 2, pixels);
    ZQ_ViewCompressedImageData image;
    image.build(picture.context);

    // Starts at 0 so that pixels no run covers can be told apart: the transparent ones come back
    // as 0, without the colour they had in the source.
    Picture same(3, 2, std::vector<uint32_t>(6, 0));
    image.writeInto(same.context);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(same.pixels[i], pixels[i] >> 24 ? pixels[i] : 0u) << i;

    // A smaller context takes the runs' pixels inside it only.
    Picture smaller(2, 1, {0, 0});
    // The first run covers x 1 and 2 of row 0; a width of 2 takes only x = 1, and the run in row 1
    // falls below the picture.
    image.writeInto(smaller.context);
    EXPECT_EQ(smaller.pixels, (std::vector<uint32_t>{0, 0x80112233}));

    image.clear();
    EXPECT_FALSE(image.isBuilt());
    EXPECT_TRUE(image.getRuns().empty());
}

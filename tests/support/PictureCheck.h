#pragma once
// Compares a context's pixels with a reference picture in tests/data/gui/<name>.png. With
// ZOF2_WRITE_REFERENCE=1 in the environment the pixels become the reference instead (look at it before
// committing it). A mismatch writes <name>-actual.png and <name>-difference.png into the test's working
// folder (the build folder) and reports the worst channel difference and how many pixels differ.
#include "gui/graphics/ZQ_Context.h"
#include "platform/ZQ_PngFile.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Whether the context holds the picture's pixels bit for bit, as it mostly does: row by row, so that
// the comparison channel by channel runs only where they differ.
inline bool samePixels(const ZQ_Context& context, const ZQ_PngImage& picture)
{
    const auto rowBytes = size_t(picture.width) * sizeof(uint32_t);
    for (int32_t y = 0; y < picture.height; ++y)
        if (std::memcmp(context.getPixels() + size_t(y) * size_t(context.getStride()),
                        picture.pixels.data() + size_t(y) * size_t(picture.width), rowBytes) != 0)
            return false;
    return true;
}

inline testing::AssertionResult matchesPicture(const ZQ_Context& context, const std::string& name,
                                               int32_t tolerance)
{
    const std::string reference = std::string(ZQ_TEST_DATA_DIR) + "/gui/" + name + ".png";
    const int32_t width = context.getWidth();
    const int32_t height = context.getHeight();
    if (!context.getPixels()) return testing::AssertionFailure() << "the context has no pixels";
    const char* writeReference = std::getenv("ZOF2_WRITE_REFERENCE");
    if (writeReference && std::strcmp(writeReference, "1") == 0)
    {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        if (!writePng(reference, context.getPixels(), width, height, context.getStride()))
            return testing::AssertionFailure() << "cannot write " << reference;
        return testing::AssertionSuccess() << "wrote " << reference;
    }
    ZQ_PngImage expected;
    if (!readPng(reference, expected))
        return testing::AssertionFailure()
               << "no reference " << reference << " (run with ZOF2_WRITE_REFERENCE=1 to make it)";
    if (expected.width != width || expected.height != height)
        return testing::AssertionFailure() << reference << " is " << expected.width << " x "
                                           << expected.height << ", the context " << width << " x " << height;
    if (samePixels(context, expected)) return testing::AssertionSuccess();

    std::vector<uint32_t> actual(size_t(width) * size_t(height));
    std::vector<uint32_t> difference(actual.size());
    int32_t worst = 0;
    int32_t differing = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const uint32_t mine = context.getPixels()[size_t(y) * size_t(context.getStride()) + size_t(x)];
            const uint32_t theirs = expected.pixels[at];
            actual[at] = mine;
            int32_t pixelWorst = 0;
            uint32_t shown = 0xFF000000u;
            for (int32_t shift = 0; shift < 32; shift += 8)
            {
                const int32_t channel =
                    std::abs(int32_t((mine >> shift) & 0xFFu) - int32_t((theirs >> shift) & 0xFFu));
                pixelWorst = std::max(pixelWorst, channel);
                if (shift < 24) shown |= uint32_t(std::min(255, channel * 16)) << shift;
            }
            if (pixelWorst > tolerance) ++differing;
            worst = std::max(worst, pixelWorst);
            // Differences in colour, magnified; an alpha difference shows as white.
            difference[at] = (mine >> 24) != (theirs >> 24) && pixelWorst > tolerance ? 0xFFFFFFFFu : shown;
        }
    if (differing == 0) return testing::AssertionSuccess();
    const std::string actualFile = name + "-actual.png";
    const std::string differenceFile = name + "-difference.png";
    writePng(actualFile, actual.data(), width, height, width);
    writePng(differenceFile, difference.data(), width, height, width);
    return testing::AssertionFailure()
           << name << ": " << differing << " pixels differ by more than " << tolerance
           << ", worst channel difference " << worst << "; wrote "
           << std::filesystem::absolute(actualFile).string() << " and " << differenceFile;
}

/*
 * Keeps the pixels of a context that are not fully transparent as horizontal runs and can write
 * them back later. build scans row by row and adds to the runs already held, so clear must come
 * before a rebuild. writeInto replaces the pixels the runs cover, without blending, and leaves the
 * others alone.
 */
#include "gui/graphics/ZQ_ViewCompressedImageData.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_ViewPixelRun.h"

#include <cstdint>

namespace
{
uint32_t pixelAt(const ZQ_Context& context, int32_t x, int32_t y)
{
    // Without pixels everything reads as transparent, so build finds no runs but still sets built.
    if (!context.getPixels()) return 0;
    return context.getPixels()[static_cast<size_t>(y) * static_cast<size_t>(context.getStride()) + x];
}

// Appends a pixel in the run's byte order: bits 16-23, 8-15, 0-7, then alpha.
void appendPixel(std::vector<uint8_t>& run, uint32_t pixel)
{
    run.push_back(static_cast<uint8_t>(pixel >> 16));
    run.push_back(static_cast<uint8_t>(pixel >> 8));
    run.push_back(static_cast<uint8_t>(pixel));
    run.push_back(static_cast<uint8_t>(pixel >> 24));
}

uint32_t pixelOf(const uint8_t* bytes)
{
    // Undoes appendPixel: 0x80112233 is stored as 11 22 33 80 and read back the same.
    return uint32_t(bytes[3]) << 24 | uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]);
}
} // namespace

ZQ_ViewCompressedImageData::ZQ_ViewCompressedImageData() = default;

ZQ_ViewCompressedImageData::~ZQ_ViewCompressedImageData() = default;

void ZQ_ViewCompressedImageData::build(const ZQ_Context& context)
{
    std::vector<uint8_t> open;
    auto close = [&](int32_t endColumn, int32_t y)
    {
        if (open.empty()) return;
        auto pixels = static_cast<int32_t>(open.size() / 4);
        // endColumn is one past the run: pixels in columns 3 to 5 close at 6, and 6 - 3 gives the
        // start. The length is passed as 16 bits, so a run must not exceed 65535 pixels.
        runs.push_back(std::make_unique<ZQ_ViewPixelRun>(endColumn - pixels, y, open.data(),
                                                         static_cast<uint16_t>(pixels)));
        open.clear();
    };
    for (int32_t y = 0; y < context.getDeviceHeight(); ++y)
    {
        for (int32_t x = 0; x < context.getDeviceWidth(); ++x)
        {
            uint32_t pixel = pixelAt(context, x, y);
            if (pixel >> 24 != 0)
                appendPixel(open, pixel);
            else
                close(x, y);
        }
        // Closing here keeps a run that reaches the right edge from continuing into the next row.
        close(context.getDeviceWidth(), y);
    }
    built = true;
}

void ZQ_ViewCompressedImageData::clear()
{
    runs.clear();
    built = false;
}

void ZQ_ViewCompressedImageData::writeInto(ZQ_Context& context) const
{
    uint32_t* pixels = context.getPixels();
    if (!pixels) return;
    const int32_t width = context.getDeviceWidth();
    const int32_t height = context.getDeviceHeight();
    for (const auto& run : runs)
    {
        const int32_t y = run->getY();
        // The target may be smaller than the context the runs came from: rows are clipped here,
        // columns pixel by pixel below.
        if (y < 0 || y >= height || !run->getPixels()) continue;
        uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(context.getStride());
        for (int32_t i = 0; i < run->getCount(); ++i)
            if (const int32_t x = run->getX() + i; x >= 0 && x < width) row[x] = pixelOf(run->getPixels() + 4 * i);
    }
}

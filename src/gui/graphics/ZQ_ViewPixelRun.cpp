/*
 * Copies a run's pixels into a buffer the run owns, four bytes each, and leaves the buffer null
 * when the count is 0.
 */
#include "gui/graphics/ZQ_ViewPixelRun.h"

#include "foundation/ZQ_Log.h"

#include <cstring>

ZQ_ViewPixelRun::ZQ_ViewPixelRun(int32_t x, int32_t y, const uint8_t* sourcePixels, uint16_t count)
    : x(x), y(y), count(count)
{
    if (count == 0)
    {
        ZQ_STD::logPrintf("error: ZQ_ViewPixelRun::ZQ_ViewPixelRun -> dataLengthInPixels == 0");
        return;
    }
    pixels = std::make_unique<uint8_t[]>(4u * count);
    std::memcpy(pixels.get(), sourcePixels, 4u * count);
}

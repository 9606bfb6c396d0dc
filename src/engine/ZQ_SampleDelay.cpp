#include "engine/ZQ_SampleDelay.h"

#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
void checkLength(int n)
{
    ZQ_ASSERT(n > 0 && std::has_single_bit(static_cast<unsigned>(n)), "ring length is a power of two");
}
} // namespace

ZQ_SampleDelay::ZQ_SampleDelay(int n) : delay(n - 1), length(n), mask(n - 1), ownsBuffer(true)
{
    checkLength(n);
    buffer = static_cast<float*>(ZQ_ALLOC(sizeof(float) * static_cast<std::size_t>(n)));
    std::fill_n(buffer, n, 0.0f);
}

ZQ_SampleDelay::ZQ_SampleDelay(float* borrowed, int n)
    : buffer(borrowed), delay(n - 1), length(n), mask(n - 1)
{
    checkLength(n);
}

ZQ_SampleDelay::~ZQ_SampleDelay()
{
    if (ownsBuffer && buffer) ZQ_FREE(buffer);
    buffer = nullptr;
}

void ZQ_SampleDelay::setDelay(int d)
{
    if (d > mask)
    {
        ZQ_STD::logPrintf("ALERT! sampleDelay::set(): inLen (%d) >= mask (%d)", d, mask);
        d = mask;
    }
    delay = d;
}

void ZQ_SampleDelay::clear()
{
    std::fill_n(buffer, length, 0.0f);
    writePos = 0;
}

void ZQ_SampleDelay::pushBlock(const float* x, int count)
{
    // Only the last ring length of samples can stay in the ring.
    if (count > length)
    {
        if (x) x += count - length;
        writePos = (writePos + count - length) & mask;
        count = length;
    }
    while (count > 0)
    {
        const int part = std::min(count, length - writePos);
        if (x)
        {
            std::memcpy(buffer + writePos, x, sizeof(float) * static_cast<std::size_t>(part));
            x += part;
        }
        else
            std::fill_n(buffer + writePos, part, 0.0f);
        writePos = (writePos + part) & mask;
        count -= part;
    }
}

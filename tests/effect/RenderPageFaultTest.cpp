// The render call after activation takes no page fault: the memory the sounds render into is resident
// once the instance is reset, not first written while the audio thread waits on the kernel. Seven seconds
// at 48 kHz, so that every delay ring is written all round; the first block is not counted. The kernel may
// still take a page back now and then (a rare single fault); rings first written in the render call gave
// hundreds.
#include "support/ProductSounds.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Page faults inside process from the second block on, over seven seconds of noise.
long faultsAfterTheFirstBlock(const std::vector<ProductSounds::Setting>& settings)
{
    ZOF2_AudioMan product(ZQ_FourCC("ZOF2"));
    ProductSounds::start(product, "faults", 48000.0);
    EXPECT_TRUE(ProductSounds::apply(product, settings));
    constexpr size_t block = 512, frames = 7 * 48000;
    std::vector<float> in[2], out[2];
    uint32_t seed = 0x2545f491u;
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(frames);
        out[ch].assign(frames, 0.0f);
        for (float& v : in[ch])
        {
            seed = seed * 1664525u + 1013904223u;
            v = 0.5f * (float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
        }
    }
    long faults = 0;
    for (size_t start = 0; start < frames; start += block)
    {
        const long before = threadPageFaults();
        ProductSounds::processFrames(product, in, out, start, std::min(block, frames - start));
        if (start > 0) faults += threadPageFaults() - before;
    }
    ProductSounds::finish(product);
    return faults;
}
} // namespace

TEST(RenderPageFaultTest, TheDefaultAndTheBusySoundRenderWithoutPageFaults)
{
    constexpr long rare = 4;
    EXPECT_LE(faultsAfterTheFirstBlock({}), rare) << "the default sound";
    EXPECT_LE(faultsAfterTheFirstBlock(ProductSounds::busySound()), rare) << "everything busy";
}

#include "effect/CeilingHold.h"

#include "effect/ZOF_CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The hold frame by frame, as it is specified: the gain recovers once the hold has run out, falls at once
// to what a frame needs, and the hold starts again wherever a frame needs as little as the gain.
void holdFrameByFrame(std::vector<float>& left, std::vector<float>& right, float ceiling, CeilingHold& hold,
                      const CeilingTiming& timing)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float needed = ceiling / std::max({std::abs(left[i]), std::abs(right[i]), ceiling});
        const float recovered =
            hold.remaining > 0 ? hold.gain : hold.gain + (1.0f - hold.gain) * timing.recovery;
        hold.remaining = needed <= recovered ? timing.holdFrames : std::max(hold.remaining - 1, 0);
        hold.gain = std::min(recovered, needed);
        left[i] = std::clamp(left[i] * hold.gain, -ceiling, ceiling);
        right[i] = std::clamp(right[i] * hold.gain, -ceiling, ceiling);
    }
}

// Quiet stretches, lone peaks, a loud run that keeps the hold, a square wave whose frames need just the
// gain that holds (up to a frame inside a run) and a NaN frame.
float programme(size_t i, int channel)
{
    if (i == 300 + size_t(channel)) return std::numeric_limits<float>::quiet_NaN();
    if (i >= 600 && i < 653) return i % 2 ? 1.6f : -1.6f;
    const float tone = std::sin(0.07f * float(i) + float(channel));
    if (i % 97 == 0) return 1.7f * tone;
    if (i >= 500 && i < 560) return 2.4f * tone;
    return (i / 150) % 2 ? 0.2f * tone : 0.9f * tone;
}
} // namespace

// The hold takes four frames at a time (eight where the processor has AVX) and shortcuts runs where the
// gain stays or only recovers; every way must give the bits of the hold frame by frame, in calls of
// lengths that leave four frames over, with hold times below, at and above a run's length.
TEST(CeilingHoldTest, GivesTheBitsOfTheHoldFrameByFrame)
{
    const int32_t lengths[] = {16, 64, 4, 12, 20, 8};
    for (const bool sse2 : {true, false})
        for (const CeilingTiming timing :
             {CeilingTiming{0.3f, 0, 48000.0f}, CeilingTiming{0.3f, 2, 48000.0f},
              CeilingTiming{0.05f, 7, 48000.0f}, CeilingTiming{4e-4f, 960, 48000.0f}})
            for (const float ceiling : {1.0f, 2.0f})
            {
                useSse2Only(sse2);
                CeilingHold hold{1.0f, 0}, want = hold;
                for (size_t start = 0, call = 0; start < 800; start += size_t(lengths[call++ % 6]))
                {
                    const int32_t n = lengths[call % 6];
                    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
                    for (size_t i = 0; i < size_t(n); ++i)
                    {
                        left[i] = programme(start + i, 0);
                        right[i] = programme(start + i, 1);
                    }
                    std::vector<float> wantLeft = left, wantRight = right;
                    holdCeiling(left.data(), right.data(), n, ceiling, hold, timing);
                    holdFrameByFrame(wantLeft, wantRight, ceiling, want, timing);
                    const std::string what = std::string(sse2 ? "SSE2" : "AVX") + " hold " +
                                             std::to_string(timing.holdFrames) + " ceiling " +
                                             std::to_string(ceiling) + " frame " + std::to_string(start);
                    for (size_t i = 0; i < size_t(n); ++i)
                    {
                        ASSERT_EQ(std::bit_cast<uint32_t>(left[i]), std::bit_cast<uint32_t>(wantLeft[i]))
                            << what;
                        ASSERT_EQ(std::bit_cast<uint32_t>(right[i]), std::bit_cast<uint32_t>(wantRight[i]))
                            << what;
                    }
                    ASSERT_EQ(std::bit_cast<uint32_t>(hold.gain), std::bit_cast<uint32_t>(want.gain)) << what;
                    ASSERT_EQ(hold.remaining, want.remaining) << what;
                }
            }
    useSse2Only(false);
}

// A loud sine clipped at the base rate folds its harmonics back into the band; the anti-aliased
// curve on the oversampled signal must keep that folded energy far lower.
#include "effect/ADAA1.h"
#include "effect/HardClip.h"
#include "effect/ZQ_Polyphase.h"

#include "AliasMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace AliasSpectrum;

constexpr float drive = 4.0f;
constexpr int factor = 4; // what the clipper uses below 64 kHz

// Two periods to settle the filters and the curve's history, then the third is measured.
std::vector<float> oversampledAdaaHardClip()
{
    constexpr int block = 64;
    struct alignas(16) Interleaved
    {
        float samples[block * factor * 2];
    };
    auto buffer = std::make_unique<Interleaved>();
    ZQ_Polyphase poly;
    poly.fullQuality = true;
    HardClip<ADAA1> left, right;
    std::vector<float> out(N);
    for (int start = 0; start < 3 * N; start += block)
    {
        float in[block], outLeft[block], outRight[block];
        for (int i = 0; i < block; ++i)
            in[i] = sineAt(drive, start + i);
        poly.upsample_Interleave(buffer->samples, in, in, block, factor);
        for (int i = 0; i < block * factor; ++i)
        {
            buffer->samples[2 * i] = left.processSample(buffer->samples[2 * i]);
            buffer->samples[2 * i + 1] = right.processSample(buffer->samples[2 * i + 1]);
        }
        poly.downsample_DeInterleave(outLeft, outRight, buffer->samples, block, factor);
        if (start >= 2 * N) std::copy(outLeft, outLeft + block, out.begin() + (start - 2 * N));
    }
    return out;
}
} // namespace

TEST(ClipAliasingTest, OversampledAdaa1HardClipAliasesAtLeast40DbLessThanNaiveClipping)
{
    const double naive = aliasPower(naiveHardClip(drive));
    const double antiAliased = aliasPower(oversampledAdaaHardClip());
    const double improvementDb = 10.0 * std::log10(naive / antiAliased);
    RecordProperty("improvement_dB", std::to_string(improvementDb));
    EXPECT_GE(improvementDb, 40.0) << "naive " << naive << ", anti-aliased " << antiAliased;
}

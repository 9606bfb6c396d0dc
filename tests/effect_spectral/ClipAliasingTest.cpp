// A loud sine clipped at the base rate folds its harmonics back into the band; the anti-aliased
// curve on the oversampled signal must keep that folded energy far lower.
#include "effect/ADAA1.h"
#include "effect/HardClip.h"
#include "effect/ZQ_Polyphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// Coherent sampling: the sine completes an odd number of cycles in N samples, so every harmonic and
// every alias falls on its own bin (no window, no leakage) and the steady state repeats every N.
constexpr int N = 4096;
constexpr int cycles = 427; // 5004 Hz at 48 kHz
constexpr float drive = 4.0f;
constexpr int factor = 4; // what the clipper uses below 64 kHz

float sineAt(int n)
{
    return drive * static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * (n % N) / N));
}

bool isHarmonicBin(int bin)
{
    return bin % cycles == 0;
}

// Power outside DC and the in-band harmonics, by a direct DFT of one period.
double aliasPower(const std::vector<float>& period)
{
    std::vector<double> cosine(N), sine(N);
    for (int i = 0; i < N; ++i)
    {
        cosine[i] = std::cos(2.0 * std::numbers::pi * i / N);
        sine[i] = std::sin(2.0 * std::numbers::pi * i / N);
    }
    double power = 0.0;
    for (int bin = 1; bin < N / 2; ++bin)
    {
        if (isHarmonicBin(bin)) continue;
        double re = 0.0, im = 0.0;
        for (int n = 0; n < N; ++n)
        {
            const int k = static_cast<int>((static_cast<long>(bin) * n) % N);
            re += period[n] * cosine[k];
            im -= period[n] * sine[k];
        }
        power += re * re + im * im;
    }
    return power;
}

std::vector<float> naiveHardClip()
{
    std::vector<float> out(N);
    for (int n = 0; n < N; ++n)
        out[n] = std::clamp(sineAt(n), -1.0f, 1.0f);
    return out;
}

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
            in[i] = sineAt(start + i);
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
    const double naive = aliasPower(naiveHardClip());
    const double antiAliased = aliasPower(oversampledAdaaHardClip());
    const double improvementDb = 10.0 * std::log10(naive / antiAliased);
    RecordProperty("improvement_dB", std::to_string(improvementDb));
    EXPECT_GE(improvementDb, 40.0) << "naive " << naive << ", anti-aliased " << antiAliased;
}

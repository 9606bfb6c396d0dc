#include "effect/ZQ_Polyphase.h"

#include "ZOFDelayRig.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// Interleaved scratch of up to 64 frames at 32x, kept 16-byte aligned as every owner keeps it.
struct alignas(16) Interleaved
{
    float samples[64 * 32 * 2];
};

// Noise on the left, a tone with a little noise on the right, with a run of exact silence for the
// ringing to decay in.
Stereo noiseAndTone(size_t frames)
{
    uint32_t seed = 12345u;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
    };
    Stereo in{std::vector<float>(frames), std::vector<float>(frames)};
    for (size_t i = 0; i < frames; ++i)
    {
        const bool quiet = i >= 300 && i < 340;
        in.left[i] = quiet ? 0.0f : 1.5f * noise();
        in.right[i] = quiet ? 0.0f : std::sin(0.05f * float(i)) + 0.1f * noise();
    }
    return in;
}

// What both directions gave, call after call.
struct Passes
{
    std::vector<float> upsampled;
    Stereo down;
};

// Calls of the given lengths in turn; with `alternate`, the AVX code and the SSE2 code take turns call
// by call, handing the memories over.
Passes runInCalls(ZQ_Polyphase& poly, const Stereo& in, int factor, const std::vector<int>& lengths,
                  bool alternate = false)
{
    auto buffer = std::make_unique<Interleaved>();
    Passes passes{{}, {std::vector<float>(in.left.size()), std::vector<float>(in.left.size())}};
    for (size_t start = 0, call = 0; start < in.left.size(); ++call)
    {
        const int n = int(std::min(size_t(lengths[call % lengths.size()]), in.left.size() - start));
        if (alternate) poly.wideStages = call % 2 == 0;
        poly.upsample_Interleave(buffer->samples, &in.left[start], &in.right[start], n, factor);
        passes.upsampled.insert(passes.upsampled.end(), buffer->samples, buffer->samples + 2 * factor * n);
        poly.downsample_DeInterleave(&passes.down.left[start], &passes.down.right[start], buffer->samples, n,
                                     factor);
        start += size_t(n);
    }
    return passes;
}

// Runs shorter and longer than the wavefront, and than the two stages that run in one pass.
const std::vector<int> mixedLengths = {1, 2, 5, 9, 10, 11, 16, 37, 64};

std::vector<uint32_t> bitsOf(const std::vector<float>& v)
{
    std::vector<uint32_t> bits;
    for (float x : v)
        bits.push_back(std::bit_cast<uint32_t>(x));
    return bits;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// Runs the signal through up- and downsampling in blocks of the given size.
Stereo roundTrip(ZQ_Polyphase& poly, const Stereo& in, int factor, int block = 16)
{
    return runInCalls(poly, in, factor, {block}).down;
}

Stereo impulse(int frames)
{
    Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
    s.left[0] = 1.0f;
    return s;
}

ZQ_Polyphase fullQuality()
{
    ZQ_Polyphase poly;
    poly.fullQuality = true;
    return poly;
}
} // namespace

TEST(PolyphaseTest, ImpulseRoundTripHasUnityGainAndPeaksAfterTheGroupDelay)
{
    struct Case
    {
        int factor;
        size_t peakFrame;
        float peak;
    };
    for (auto [factor, peakFrame, peak] : {Case{2, 6, 0.54f}, Case{4, 9, 0.55f}})
    {
        ZQ_Polyphase poly = fullQuality();
        const Stereo out = roundTrip(poly, impulse(256), factor);
        EXPECT_NEAR(std::accumulate(out.left.begin(), out.left.end(), 0.0), 1.0, 1e-4) << factor;
        const auto top = std::max_element(out.left.begin(), out.left.end());
        EXPECT_EQ(static_cast<size_t>(top - out.left.begin()), peakFrame) << factor;
        EXPECT_NEAR(*top, peak, 0.01f) << factor;
        EXPECT_TRUE(std::all_of(out.right.begin(), out.right.end(), [](float v) { return v == 0.0f; }));
    }
}

TEST(PolyphaseTest, EveryFactorAndQualityKeepsDcGain)
{
    for (bool full : {false, true})
        for (int factor : {2, 4, 8, 16, 32})
        {
            ZQ_Polyphase poly;
            poly.fullQuality = full;
            Stereo in{std::vector<float>(512, 0.5f), std::vector<float>(512, -0.25f)};
            const Stereo out = roundTrip(poly, in, factor, 64);
            EXPECT_NEAR(out.left.back(), 0.5f, 1e-4f) << factor << " full " << full;
            EXPECT_NEAR(out.right.back(), -0.25f, 1e-4f) << factor << " full " << full;
        }
}

TEST(PolyphaseTest, UpsampledConstantSettlesOnEveryFrame)
{
    ZQ_Polyphase poly = fullQuality();
    auto buffer = std::make_unique<Interleaved>();
    const std::vector<float> ones(64, 1.0f);
    // The slowest section rings with its pole at -0.96, so settling takes a few hundred frames.
    for (int block = 0; block < 16; ++block)
        poly.upsample_Interleave(buffer->samples, ones.data(), ones.data(), 64, 2);
    for (int i = 0; i < 128 * 2; ++i)
        EXPECT_NEAR(buffer->samples[i], 1.0f, 1e-5f) << i;
}

// The state carries across calls, so the block size (including counts that are not multiples of four)
// does not change the result.
TEST(PolyphaseTest, BlockSizeDoesNotChangeTheResult)
{
    Stereo in{std::vector<float>(192), std::vector<float>(192)};
    for (size_t i = 0; i < in.left.size(); ++i)
    {
        in.left[i] = std::sin(0.3f * i);
        in.right[i] = std::cos(1.1f * i) * 0.5f;
    }
    for (int factor : {2, 4, 8})
    {
        ZQ_Polyphase a = fullQuality(), b = fullQuality();
        const Stereo whole = roundTrip(a, in, factor, 64);
        const Stereo pieces = roundTrip(b, in, factor, 3);
        EXPECT_EQ(whole.left, pieces.left) << factor;
        EXPECT_EQ(whole.right, pieces.right) << factor;
    }
}

// The AVX code runs six-section stages of enough frames as wavefronts and the others four floats at a
// time, and both must give the same bits: the same input in runs too short for any wavefront (beyond
// the upper stages of high factors) and in runs of every kind, in every set.
TEST(PolyphaseTest, TheAvxCodesWavefrontsGiveTheBitsOfItsFourFloatStages)
{
    if (!processorHasAvxFma()) GTEST_SKIP() << "no AVX and FMA";
    const Stereo in = noiseAndTone(700);
    for (const bool full : {false, true})
        for (const int factor : {2, 4, 8, 16, 32})
        {
            ZQ_Polyphase shortRuns, mixedRuns;
            shortRuns.fullQuality = mixedRuns.fullQuality = full;
            const Passes want = runInCalls(shortRuns, in, factor, {1, 2, 5, 9, 3, 7});
            const Passes got = runInCalls(mixedRuns, in, factor, mixedLengths);
            EXPECT_EQ(bitsOf(got.upsampled), bitsOf(want.upsampled))
                << "factor " << factor << " full " << full;
            EXPECT_EQ(bitsOf(got.down.left), bitsOf(want.down.left))
                << "factor " << factor << " full " << full;
            EXPECT_EQ(bitsOf(got.down.right), bitsOf(want.down.right))
                << "factor " << factor << " full " << full;
        }
}

// The AVX code fuses each multiply-add, so it strays from the SSE2 code by rounding alone (at most
// 1.7e-6 here, on noise of peak 1.5), also where the two take turns call by call and hand the memories
// over; a lane or a section out of place would stray by the signal's size.
TEST(PolyphaseTest, TheAvxCodeFiltersAsTheSse2CodeDoesUpToRounding)
{
    if (!processorHasAvxFma()) GTEST_SKIP() << "no AVX and FMA";
    const Stereo in = noiseAndTone(700);
    for (const bool full : {false, true})
        for (const int factor : {2, 4, 8, 16, 32})
        {
            ZQ_Polyphase sse2, avx, alternating;
            sse2.fullQuality = avx.fullQuality = alternating.fullQuality = full;
            sse2.wideStages = false;
            const Passes want = runInCalls(sse2, in, factor, mixedLengths);
            constexpr float rounding = 4e-6f;
            for (const bool alternate : {false, true})
            {
                const Passes got =
                    runInCalls(alternate ? alternating : avx, in, factor, mixedLengths, alternate);
                const std::string what = "factor " + std::to_string(factor) + " full " +
                                         std::to_string(full) + (alternate ? " taking turns" : "");
                EXPECT_LE(largestDifference(got.upsampled, want.upsampled), rounding) << what;
                EXPECT_LE(largestDifference(got.down.left, want.down.left), rounding) << what;
                EXPECT_LE(largestDifference(got.down.right, want.down.right), rounding) << what;
            }
        }
}

// The gain of the input is taken as each frame is read and the output's with the last stage's scaling:
// the bits of multiplying apart before and after, for the output where its gain is a power of two.
TEST(PolyphaseTest, TheGainsGiveTheBitsOfScalingTheInputAndTheOutputApart)
{
    constexpr float inputGain = 0.3f, outputGain = 2.0f;
    const Stereo in = noiseAndTone(320);
    Stereo scaled = in;
    for (auto* channel : {&scaled.left, &scaled.right})
        for (float& x : *channel)
            x *= inputGain;
    auto buffer = std::make_unique<Interleaved>();
    for (const bool wide : {false, true})
        for (const int factor : {1, 2, 4, 8})
        {
            ZQ_Polyphase withGains = fullQuality(), apart = fullQuality();
            withGains.wideStages = apart.wideStages = wide && processorHasAvxFma();
            Stereo got = in, want = roundTrip(apart, scaled, factor);
            for (size_t start = 0; start < in.left.size(); start += 16)
            {
                withGains.upsample_Interleave(buffer->samples, &in.left[start], &in.right[start], 16, factor,
                                              inputGain);
                withGains.downsample_DeInterleave(&got.left[start], &got.right[start], buffer->samples, 16,
                                                  factor, outputGain);
            }
            for (auto* channel : {&want.left, &want.right})
                for (float& x : *channel)
                    x *= outputGain;
            EXPECT_EQ(bitsOf(got.left), bitsOf(want.left)) << "factor " << factor << " wide " << wide;
            EXPECT_EQ(bitsOf(got.right), bitsOf(want.right)) << "factor " << factor << " wide " << wide;
        }
}

TEST(PolyphaseTest, FactorOneInterleavesAndReturnsTheInput)
{
    ZQ_Polyphase poly;
    auto buffer = std::make_unique<Interleaved>();
    const float left[] = {1, 2, 3}, right[] = {-1, -2, -3};
    poly.upsample_Interleave(buffer->samples, left, right, 3, 1);
    EXPECT_EQ(std::vector<float>(buffer->samples, buffer->samples + 6),
              (std::vector<float>{1, -1, 2, -2, 3, -3}));
    float outLeft[3], outRight[3];
    poly.downsample_DeInterleave(outLeft, outRight, buffer->samples, 3, 1);
    EXPECT_EQ(std::vector<float>(outLeft, outLeft + 3), std::vector<float>(left, left + 3));
    EXPECT_EQ(std::vector<float>(outRight, outRight + 3), std::vector<float>(right, right + 3));
}

TEST(PolyphaseTest, UnsupportedFactorIsLoggedAndActsAsFactorOne)
{
    ZQ_Polyphase poly;
    auto buffer = std::make_unique<Interleaved>();
    const float left[] = {1, 2}, right[] = {3, 4};
    float outLeft[2], outRight[2];
    startLogCapture();
    poly.upsample_Interleave(buffer->samples, left, right, 2, 3);
    poly.downsample_DeInterleave(outLeft, outRight, buffer->samples, 2, 3);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("The given oversampling factor 3 has not been implemented for upsample_Interleave()"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find("The given oversampling factor 3 has not been implemented for downsample_DeInterleave()"),
        std::string::npos)
        << log;
    EXPECT_EQ(std::vector<float>(buffer->samples, buffer->samples + 4), (std::vector<float>{1, 3, 2, 4}));
    EXPECT_EQ(std::vector<float>(outLeft, outLeft + 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(std::vector<float>(outRight, outRight + 2), (std::vector<float>{3, 4}));
}

TEST(PolyphaseTest, MisalignedBufferIsLoggedAndLeavesTheOutputAlone)
{
    ZQ_Polyphase poly = fullQuality();
    auto buffer = std::make_unique<Interleaved>();
    std::fill(std::begin(buffer->samples), std::end(buffer->samples), 1.0f);
    float outLeft[4] = {7, 7, 7, 7}, outRight[4] = {7, 7, 7, 7};
    startLogCapture();
    poly.downsample_DeInterleave(outLeft, outRight, buffer->samples + 1, 4, 2);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Assert failed at"), std::string::npos) << log;
    EXPECT_NE(log.find("bad memory alignment"), std::string::npos) << log;
    EXPECT_EQ(std::vector<float>(outLeft, outLeft + 4), std::vector<float>(4, 7.0f));
    EXPECT_EQ(std::vector<float>(outRight, outRight + 4), std::vector<float>(4, 7.0f));
}

TEST(PolyphaseTest, ResetClearsTheRingingOfBothDirections)
{
    for (int factor : {2, 4, 32})
    {
        ZQ_Polyphase poly = fullQuality();
        Stereo loud{std::vector<float>(64, 0.8f), std::vector<float>(64, -0.8f)};
        roundTrip(poly, loud, factor, 64);
        poly.reset();
        const Stereo out =
            roundTrip(poly, Stereo{std::vector<float>(64), std::vector<float>(64)}, factor, 64);
        for (const auto* channel : {&out.left, &out.right})
            EXPECT_TRUE(std::all_of(channel->begin(), channel->end(), [](float v) { return v == 0.0f; }))
                << factor;
    }
}

// A wide pass leaves its later sections to take a call's last frames at the next call; a non-finite
// frame must show in the state right after the call that takes it, wherever it falls in the call, so
// that an owner clears the memories before the recursion carries it on.
TEST(PolyphaseTest, NonFiniteFrameShowsInTheStateOfTheCallThatTakesIt)
{
    constexpr int block = 16;
    for (const bool wide : {false, true})
        for (const int factor : {2, 4})
            for (const int at : {0, 7, block - 1})
            {
                ZQ_Polyphase poly = fullQuality();
                poly.wideStages = wide && processorHasAvxFma();
                Stereo in{std::vector<float>(2 * block, 0.25f), std::vector<float>(2 * block, -0.25f)};
                roundTrip(poly,
                          Stereo{{in.left.begin(), in.left.begin() + block},
                                 {in.right.begin(), in.right.begin() + block}},
                          factor, block);
                EXPECT_TRUE(poly.hasFiniteState(factor));
                in.left[size_t(block + at)] = std::numeric_limits<float>::quiet_NaN();
                roundTrip(poly,
                          Stereo{{in.left.begin() + block, in.left.end()},
                                 {in.right.begin() + block, in.right.end()}},
                          factor, block);
                EXPECT_FALSE(poly.hasFiniteState(factor)) << wide << " " << factor << " " << at;
                EXPECT_FALSE(poly.isAtRest(factor));
                poly.reset();
                EXPECT_TRUE(poly.hasFiniteState(factor));
                EXPECT_TRUE(poly.isAtRest(factor));
            }
}

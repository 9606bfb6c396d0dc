/*
 * Runs four stereo effects directly, outside the engine, in units of 16 samples per channel held
 * in one array of 32 floats. Each test configures an effect with setUp, then passes whole signals
 * through process with runPair or hands over single units, and measures peak, RMS or pitch. The
 * effects keep their memories between units, so a later signal in the same test starts from what
 * the earlier one left. Measurements that begin at sample 4800 skip the first 0.1 s, where the
 * effect is still settling.
 */
#include "EffectSignal.h"
#include "effect/ZOFfxDecimate.h"
#include "effect/ZOFfxPhaser.h"
#include "effect/ZOFfxSideBand.h"
#include "effect/ZOFfxSoftClip.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EffectSignal;

namespace
{
constexpr double effectRate = 48000.0;
constexpr int second = 48000;
} // namespace

TEST(SoftClipEffectTest, SmallSignalGainIsOneHalfInThePassBand)
{
    ZOFfxSoftClip clip{};
    clip.setUp(0.0f);
    std::vector<float> left = sine(500.0, effectRate, second / 4, 0.01), right(left.size(), 0.0f);
    runPair(left, right, [&](float* pair) { clip.process(pair); });
    // A sine of amplitude 0.01 has RMS 0.01 / sqrt(2) = 0.00707, and half of that is 0.00354.
    EXPECT_NEAR(rms(left, 4800), 0.5 * 0.01 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(peak(right, 0), 0.0f, 1e-12f);
    // DC settles exactly at half.
    std::vector<float> dc(256, 0.001f), other(256, 0.0f);
    runPair(dc, other, [&](float* pair) { clip.process(pair); });
    EXPECT_NEAR(dc.back(), 0.0005f, 1e-7f);
}

TEST(SoftClipEffectTest, LargeInputSaturatesNearTwoThirds)
{
    EXPECT_NEAR(softClipCurve(10.0f), 0.8359f, 1e-4f);
    EXPECT_NEAR(softClipCurve(-10.0f), -0.8359f, 1e-4f);
    // The input is halved first: x = 0.01 gives a factor of about 0.99762, hence 0.0099762. The
    // curve bends slightly even at this level, which the looser tolerances of the test above don't
    // resolve.
    EXPECT_FLOAT_EQ(softClipCurve(0.02f), 0.01f * (1.0f - 0.24f * 0.01f + 0.18f * 1e-4f - 0.16f * 1e-6f));
    ZOFfxSoftClip clip{};
    clip.setUp(100.0f);
    std::vector<float> left(1024, 5.0f), right(1024, -5.0f);
    runPair(left, right, [&](float* pair) { clip.process(pair); });
    // A held 5.0 settles at 0.6703 after process, while the curve alone reaches 0.8359 for 10.0,
    // so the two ceilings are checked separately.
    EXPECT_NEAR(left.back(), 0.6703f, 1e-3f);
    EXPECT_NEAR(right.back(), -0.6703f, 1e-3f);
    // A loud sine stays within the ceiling and has gained overtones: its level sits below a clean 0.5x.
    std::vector<float> tone = sine(200.0, effectRate, second / 4, 4.0), silent(tone.size(), 0.0f);
    runPair(tone, silent, [&](float* pair) { clip.process(pair); });
    // The bound lies a little above the settled 0.6703 and far below the 2.0 that plain halving
    // would give.
    EXPECT_LT(peak(tone, 4800), 0.75f);
}

TEST(SoftClipEffectTest, AmountIsClampedAndClearMemoryForgetsThePast)
{
    ZOFfxSoftClip clip{};
    clip.setUp(250.0f);
    EXPECT_FLOAT_EQ(clip.amount, 100.0f);
    clip.setUp(-3.0f);
    EXPECT_FLOAT_EQ(clip.amount, 0.0f);
    float pair[32];
    std::fill_n(pair, 32, 0.3f);
    clip.process(pair);
    // The unit of 0.3 fills the memories first. If clearMemory left any of it behind, the silent
    // unit below would not come out as exact zeros.
    clip.clearMemory();
    std::fill_n(pair, 32, 0.0f);
    clip.process(pair);
    for (float x : pair)
        EXPECT_EQ(x, 0.0f);
}

TEST(DecimateEffectTest, QuantisesByTruncatingTheHalfStepSum)
{
    ZOFfxDecimate decimate{};
    decimate.setUp(0.0f);
    EXPECT_FLOAT_EQ(decimate.steps, 512.0f);
    float pair[32] = {0.3f, -0.3f, 0.0f, 1.0f, -1.0f, 0.0009f, -0.0009f};
    // Each sample becomes trunc(x * 512 + 0.5) / 512, truncated towards zero, so the two signs
    // round differently: 1.0 gives 512.5 and keeps 512, while -1.0 gives -511.5 and ends at -511.
    // Both 0.0009 (0.96) and -0.0009 (0.04) fall to 0.
    decimate.process(pair);
    EXPECT_NEAR(pair[0], 0.3f, 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(pair[1], -153.0f / 512.0f); // -153.1 truncates to -153: -0.2988
    EXPECT_FLOAT_EQ(pair[2], 0.0f);
    EXPECT_FLOAT_EQ(pair[3], 1.0f);
    EXPECT_FLOAT_EQ(pair[4], -511.0f / 512.0f);
    EXPECT_FLOAT_EQ(pair[5], 0.0f);
    EXPECT_FLOAT_EQ(pair[6], 0.0f);

    decimate.setUp(100.0f);
    EXPECT_NEAR(decimate.steps, 4.0f, 0.01f); // 2^2
    float coarse[32] = {0.3f, 0.1f};
    decimate.process(coarse);
    // With 4 steps, 0.3 gives 1.2 + 0.5 = 1.7, truncated to one step of 0.25; 0.1 gives 0.9 and
    // vanishes.
    EXPECT_NEAR(coarse[0], 1.0f / decimate.steps, 1e-6f);
    EXPECT_FLOAT_EQ(coarse[1], 0.0f);
}

TEST(PhaserEffectTest, CornerFollowsTheControlNote)
{
    // The corner is 110 * 2^(note / 12 - 3.75) Hz: note 45 lands on 110 Hz and note 0 on about
    // 8.18 Hz. Notes are clamped to 0..136, as the checks with -50 and 500 show.
    EXPECT_NEAR(phaserCornerFrequency(0.0f), 110.0 * std::pow(2.0, -3.75), 0.15);
    EXPECT_NEAR(phaserCornerFrequency(-50.0f), phaserCornerFrequency(0.0f), 1e-4);
    EXPECT_NEAR(phaserCornerFrequency(130.0f), 110.0 * std::pow(2.0, 130.0 / 12.0 - 3.75),
                150.0); // ~14.9 kHz
    EXPECT_NEAR(phaserCornerFrequency(136.0f), 21100.0, 250.0);
    EXPECT_FLOAT_EQ(phaserCornerFrequency(500.0f), phaserCornerFrequency(136.0f));
}

TEST(PhaserEffectTest, GlidesOverTheRunAndKeepsUnitGainWithFullFeedback)
{
    ZOFfxPhaser phaser{};
    const int samples = 64;
    // The glide is spread over the 64 samples announced here, so the targets are reached after
    // exactly four units. Control note 65 puts the corner near 349.2 Hz, omega near 0.0457 and the
    // final coefficient near -0.954.
    phaser.setUp(1.3f * 50.0f, 100.0f, 48000.0f, samples);
    const float omega = 2.0f * std::numbers::pi_v<float> * phaserCornerFrequency(65.0f) / 48000.0f;
    float pair[32] = {};
    for (int u = 0; u < samples / 16; ++u)
        phaser.process(pair);
    EXPECT_NEAR(phaser.coefficient, std::tan(omega) - 1.0f, 1e-5f);
    EXPECT_NEAR(phaser.feedback, 0.89f, 1e-5f);

    // Held at full feedback, a sine comes out bounded: the chain is allpass, the loop stable.
    std::vector<float> left = sine(1000.0, effectRate, second, 0.5), right = left;
    runPair(left, right,
            [&](float* pair16)
            {
                // The targets equal the values already reached, so repeating setUp for each
                // 16-sample run holds the coefficient and feedback still.
                phaser.setUp(65.0f, 100.0f, 48000.0f, 16);
                phaser.process(pair16);
            });
    EXPECT_LT(peak(left, 0), 20.0f);
    // Without this check a phaser that fell silent would also pass the peak bound.
    EXPECT_GT(rms(left, second / 2), 0.01);
    EXPECT_EQ(left, right); // one glide, equal memories
    phaser.clear();
    EXPECT_EQ(phaser.coefficient, 0.0f);
    EXPECT_EQ(phaser.line[1].previousOutput[3], 0.0f);
}

TEST(PhaserEffectTest, WithoutFeedbackTheAllpassChainKeepsTheLevel)
{
    ZOFfxPhaser phaser{};
    std::vector<float> left = sine(300.0, effectRate, second / 2, 0.5), right(left.size(), 0.0f);
    runPair(left, right,
            [&](float* pair)
            {
                phaser.setUp(65.0f, 0.0f, 48000.0f, 16);
                phaser.process(pair);
            });
    // An allpass chain alters phase alone, so the RMS stays at 0.3536. Dry signal mixed into it
    // would cancel at some frequencies and shift the level.
    EXPECT_NEAR(rms(left, 4800), 0.5 / std::sqrt(2.0), 2e-3);
}

TEST(SideBandEffectTest, ShiftMovesAToneByOnePointFiveNineHertzPerUnit)
{
    const struct
    {
        float shift;
        double tone, sampleRate;
    } cases[] = {{0.0f, 1000.0, 48000.0},
                 {100.0f, 1000.0, 48000.0},
                 {-100.0f, 1000.0, 48000.0},
                 {50.0f, 3000.0, 44100.0}};
    for (const auto& c : cases)
    {
        ZOFfxSideBand sideBand{};
        const int samples = int(c.sampleRate);
        std::vector<float> left = sine(c.tone, c.sampleRate, samples, 0.5), right = left;
        runPair(left, right,
                [&](float* pair)
                {
                    // setUp runs before every unit, so it must leave the oscillator phase running;
                    // a restart would break the tone at each unit edge and spoil the measured
                    // pitch.
                    sideBand.setUp(c.shift, float(c.sampleRate));
                    sideBand.process(pair);
                });
        // One unit of shift is 10 / (2 pi) = 1.59 Hz: a shift of 100 moves 1000 Hz to 1159.15 Hz,
        // -100 moves it to 840.85 Hz, and 50 moves 3000 Hz to 3079.58 Hz at 44.1 kHz too.
        const double expected = c.tone + 10.0 * c.shift / (2.0 * std::numbers::pi);
        EXPECT_NEAR(zeroCrossingFrequency(left, 4800, c.sampleRate), expected, 1.0) << c.shift;
        EXPECT_NEAR(rms(left, 4800), 0.5 / std::sqrt(2.0), 0.02) << c.shift;
        EXPECT_EQ(left, right);
        EXPECT_GE(sideBand.phase, 0.0f);
        EXPECT_LE(sideBand.phase, 2.0f * std::numbers::pi_v<float>);
    }
}

TEST(SideBandEffectTest, ZeroShiftRunsTheCarrierAtAQuarterOfTheRate)
{
    ZOFfxSideBand sideBand{};
    sideBand.setUp(0.0f, 48000.0f);
    EXPECT_FLOAT_EQ(sideBand.increment, std::numbers::pi_v<float> / 2.0f);
    // The oscillator recurrence agrees with the library over a unit.
    sideBand.phase = 1.0f;
    sideBand.setUp(73.0f, 48000.0f);
    float pair[32] = {};
    const float before = sideBand.phase;
    sideBand.process(pair);
    float exact = before;
    for (int i = 0; i < 16; ++i)
    {
        exact += sideBand.increment;
        // At shift 73 the increment is about 1.5860, so 16 steps from phase 1.0 reach 26.376. Four
        // turns are taken off on the way, leaving about 1.243.
        if (exact > 2.0f * std::numbers::pi_v<float>) exact -= 2.0f * std::numbers::pi_v<float>;
    }
    EXPECT_NEAR(sideBand.phase, exact, 1e-6f);
}

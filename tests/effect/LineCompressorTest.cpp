/*
 * Tests two in-place gain reducers, a peak compressor and a maximizer, along with the routing that
 * decides where in the signal path they listen and act. The peak compressor reads detector samples
 * that compressorCopyDetector must have stored in the state beforehand, whereas the maximizer
 * measures its own output. Levels live in the state between 16-sample units, and the meter value
 * is written back into the parameters. Fixed levels check the law in decibels, and a plain
 * sample-by-sample model at the end checks the same code bit for bit.
 */
#include "effect/ZOFLineCompressor.h"
#include "effect/ZOFmainParameters.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace
{
constexpr float rate = 48000.0f;

// Source and target are different taps here, so no automatic makeup is added, and with output left
// at zero the measured gain is the knee's alone. Zero attack and release let the level settle well
// within the 200 units of steadyGain.
ZOFcompressorParameters peakOnLines12(float threshold, float compression)
{
    ZOFcompressorParameters p{};
    p.mode = 1;
    p.peakSource = 0; // Dry
    p.target = 1;     // 1+2
    p.link = 1;
    p.threshold = threshold;
    p.compression = compression;
    p.attack = 0.0f;
    p.release = 0.0f;
    return p;
}

// Feeds a steady level to the detector and a unit signal to the target; returns the target's gain.
float steadyGain(ZOFcompressorParameters& p, float level, int units = 200)
{
    // A fresh state per call keeps one measurement from leaking into the next, while carrying over
    // between units lets the level settle: 200 units are 3200 samples, about 67 ms.
    ZOFcompressorState state{};
    float gain = 0.0f;
    for (int u = 0; u < units; ++u)
    {
        float detector[16], left[16], right[16];
        std::fill_n(detector, 16, level);
        // The target is refilled for every unit because the compressor multiplies it in place;
        // otherwise the gains of successive units would pile up. With an input of 1 the output
        // sample is the gain itself.
        std::fill_n(left, 16, 1.0f);
        std::fill_n(right, 16, 1.0f);
        // The copy has to come first, since peakCompressor takes its detector samples from the
        // state.
        compressorCopyDetector(detector, detector, state);
        peakCompressor(left, right, p, state, rate);
        gain = left[15];
        EXPECT_EQ(left[15], right[15]);
    }
    return gain;
}

float dbOf(float gain)
{
    return 20.0f * std::log10(gain);
}
} // namespace

TEST(LineCompressorTest, KneeLaw)
{
    const float slope = 0.5f;
    // With over = level - threshold, the expected reduction is 0 up to over = -12, then (over +
    // 12)^2 / 24 up to the threshold, then over + 6, each times the slope. Both pieces give 6 at
    // the threshold and rise there by 1 dB per dB, so the curve has no corner.
    EXPECT_EQ(compressorKnee(-24.0f, -12.0f, slope), 0.0f);
    EXPECT_FLOAT_EQ(compressorKnee(-12.0f, -12.0f, slope), -6.0f * slope);
    EXPECT_FLOAT_EQ(compressorKnee(-18.0f, -12.0f, slope), -36.0f * slope / 24.0f);
    EXPECT_FLOAT_EQ(compressorKnee(-2.0f, -12.0f, slope), -16.0f * slope);
}

TEST(LineCompressorTest, SteadyLevelsReduceByTheKneeAndTheMeterShowsIt)
{
    const struct
    {
        float over; // level relative to the threshold, dB
        float compression;
        float expectedDb; // as a multiple of the slope
    } cases[] = {{-12.0f, 5.0f, 0.0f},
                 {0.0f, 5.0f, -6.0f},
                 {10.0f, 5.0f, -16.0f},
                 {0.0f, 10.0f, -6.0f},
                 {10.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        ZOFcompressorParameters p = peakOnLines12(-20.0f, c.compression);
        // Compression 5 gives a slope of 1 - 1/32 = 0.96875. At 10 dB over the threshold the level
        // is 0.316 and the reduction 16 * 0.96875 = 15.5 dB. Compression 0 gives slope 0, hence no
        // reduction at any level.
        const float slope = 1.0f - std::exp2(-c.compression);
        const float level = std::pow(10.0f, (-20.0f + c.over) / 20.0f);
        const float gain = steadyGain(p, level);
        EXPECT_NEAR(dbOf(gain), c.expectedDb * slope, 0.15f) << c.over << " " << c.compression;
        EXPECT_NEAR(p.gainReduction, -c.expectedDb * slope, 0.15f) << c.over;
    }
}

TEST(LineCompressorTest, MakeupAndOutputGainUseTheQuarterDecibelLaw)
{
    ZOFcompressorParameters p = peakOnLines12(-20.0f, 5.0f);
    p.output = 24.0f;
    // A level of 1e-4 is -80 dB, 60 dB under the threshold, so the knee adds nothing and the
    // output gain shows alone: 10^(0.025 * 24) = 3.98.
    EXPECT_NEAR(steadyGain(p, 1e-4f), std::pow(10.0f, 0.6f), 1e-3f); // +24 dB acts as +12 dB
    // Detector and target on the same tap: (6 - T) slope dB of makeup, at half strength.
    p.output = 0.0f;
    p.peakSource = p.target;
    const float slope = 1.0f - 1.0f / 32.0f;
    // The exponent is 0.025 * 26 * 0.96875 = 0.63, a gain of about 4.26 or 12.6 dB.
    EXPECT_NEAR(steadyGain(p, 1e-4f), std::pow(10.0f, 0.025f * 26.0f * slope), 1e-3f);
}

TEST(LineCompressorTest, ReductionIsCappedAndUnlinkedShowsTheSmallerChannel)
{
    ZOFcompressorParameters p = peakOnLines12(-96.0f, 10.0f);
    steadyGain(p, 1.0f);
    // Level 1 is 96 dB above the threshold, which asks for about 102 dB of reduction; the meter
    // stops at 36.
    EXPECT_FLOAT_EQ(p.gainReduction, 36.0f);

    p = peakOnLines12(-20.0f, 10.0f);
    p.link = 0;
    ZOFcompressorState state{};
    for (int u = 0; u < 200; ++u)
    {
        float quiet[16], loud[16], left[16], right[16];
        std::fill_n(quiet, 16, 1e-3f);
        std::fill_n(loud, 16, 1.0f);
        std::fill_n(left, 16, 1.0f);
        std::fill_n(right, 16, 1.0f);
        // Left sits 20 dB over the threshold and is reduced by about 26 dB, a gain near 0.05.
        // Right, at -60 dB, lies under the knee and passes unchanged.
        compressorCopyDetector(loud, quiet, state);
        peakCompressor(left, right, p, state, rate);
        if (u == 199)
        {
            EXPECT_LT(left[15], 0.5f);
            EXPECT_FLOAT_EQ(right[15], 1.0f);
        }
    }
    // The meter follows the channel that is reduced less, here the quiet one with 0 dB.
    EXPECT_FLOAT_EQ(p.gainReduction, 0.0f);
}

TEST(LineCompressorTest, ResetRestartsTheLevelsSoTheFirstSamplesPass)
{
    ZOFcompressorParameters p = peakOnLines12(-20.0f, 10.0f);
    p.attack = 10.0f; // about a second
    ZOFcompressorState state{};
    // A stale level of 1 would reduce the first sample by about 26 dB if the reset did not drop
    // it.
    state.level[0] = 1.0f;
    state.reset = 1;
    float detector[16], left[16], right[16];
    std::fill_n(detector, 16, 1.0f);
    std::fill_n(left, 16, 1.0f);
    std::fill_n(right, 16, 1.0f);
    compressorCopyDetector(detector, detector, state);
    peakCompressor(left, right, p, state, rate);
    EXPECT_EQ(state.reset, 0);
    EXPECT_FLOAT_EQ(left[0], 1.0f);
    // After the restart the level climbs from zero, and 16 samples are a tiny part of an attack of
    // about a second.
    EXPECT_LT(state.level[0], 0.01f);
}

TEST(LineCompressorTest, MaximizerHoldsALoudSignalNearTheThreshold)
{
    for (int link = 0; link < 2; ++link)
    {
        ZOFcompressorParameters p = peakOnLines12(-20.0f, 10.0f);
        p.mode = 2;
        p.link = link;
        p.output = -2.0f * (6.0f - -20.0f); // cancel the makeup: 10^(0.025 (out - (T - 6)))
        ZOFcompressorState state{};
        float left[16], right[16];
        // 3000 units are one second at 48 kHz. The level is fed back from the output, so gain and
        // level need time to settle against each other.
        for (int u = 0; u < 3000; ++u)
        {
            std::fill_n(left, 16, 0.5f);
            std::fill_n(right, 16, 0.5f);
            maximizer(left, right, p, state, rate);
        }
        EXPECT_LT(dbOf(left[15]), -12.0f) << link;
        // The meter leaves makeup and output gain out, so this shows the knee's own reduction.
        EXPECT_GT(p.gainReduction, 6.0f) << link;
        EXPECT_FLOAT_EQ(left[15], right[15]);
    }
}

TEST(LineCompressorTest, RoutingPicksPointsAndBuffersByTap)
{
    // Buffer addresses are all that is compared, so the arrays hold no samples. The bus arrays
    // have room for a run of four units, the line arrays for one unit.
    float bus[2][64], l12[2][16], l34[2][16];
    const ZOFcompressorTaps taps{{bus[0], bus[1]}, {l12[0], l12[1]}, {l34[0], l34[1]}};
    const struct
    {
        int32_t mode, source, target;
        ZOFcompressorPoint detector, compressor;
        float* sourceLeft;
        float* targetLeft;
        // Advances count samples per unit: a bus pointer moves on by 16 through the run, while a
        // line pointer stays at 0 because its buffer is reused for each unit.
        int32_t sourceAdvance, targetAdvance;
    } cases[] = {
        {1, 0, 1, ZOFcompressorPoint::early, ZOFcompressorPoint::early, bus[0], l12[0], 16, 0},
        {1, 3, 2, ZOFcompressorPoint::late, ZOFcompressorPoint::early, bus[0], l34[0], 16, 0},
        {1, 1, 3, ZOFcompressorPoint::early, ZOFcompressorPoint::late, l12[0], bus[0], 0, 16},
        {2, 1, 3, ZOFcompressorPoint::none, ZOFcompressorPoint::late, l12[0], bus[0], 0, 16},
        {0, 1, 3, ZOFcompressorPoint::none, ZOFcompressorPoint::none, l12[0], bus[0], 0, 16},
    };
    for (const auto& c : cases)
    {
        ZOFcompressorParameters p{};
        p.mode = c.mode;
        p.peakSource = c.source;
        p.target = c.target;
        ZOFcompressorRouting routing{};
        ZOFcompressorState state{};
        routing.setUp(p, state, taps, 48000.0f);
        EXPECT_EQ(routing.detectorPoint, c.detector) << c.mode << c.source << c.target;
        EXPECT_EQ(routing.compressorPoint, c.compressor) << c.mode << c.source << c.target;
        EXPECT_EQ(routing.source[0], c.sourceLeft);
        EXPECT_EQ(routing.target[0], c.targetLeft);
        routing.advance();
        EXPECT_EQ(routing.source[0], c.sourceLeft + c.sourceAdvance);
        EXPECT_EQ(routing.target[0], c.targetLeft + c.targetAdvance);
    }
}

// The routing keeps the coefficients of the last settings in the state; every setting and the rate
// must still reach them.
TEST(LineCompressorTest, RoutingCoefficientsFollowEveryChangedSetting)
{
    float bus[2][64], l12[2][16], l34[2][16];
    const ZOFcompressorTaps taps{{bus[0], bus[1]}, {l12[0], l12[1]}, {l34[0], l34[1]}};
    ZOFcompressorParameters p{};
    p.mode = 1;
    p.threshold = -20.0f;
    p.compression = 2.0f;
    p.attack = 3.0f;
    p.release = 7.0f;
    ZOFcompressorState state{};
    const auto coefficientsMatch = [&](float rate, const char* what)
    {
        // The routing is new on each call but the state is shared, so coefficients kept for older
        // settings would show up here. Comparing bytes demands the same bits as a direct
        // calculation.
        ZOFcompressorRouting routing{};
        routing.setUp(p, state, taps, rate);
        const ZOFcompressorCoefficients want = compressorCoefficients(p, rate);
        EXPECT_EQ(std::memcmp(&routing.coefficients, &want, sizeof want), 0) << what;
    };
    coefficientsMatch(48000.0f, "first run");
    // Nothing has changed since the first run, so this covers reuse of the kept coefficients.
    coefficientsMatch(48000.0f, "same settings");
    const std::pair<float*, const char*> settings[] = {
        {&p.threshold, "threshold"}, {&p.compression, "compression"}, {&p.attack, "attack"},
        {&p.release, "release"},     {&p.output, "output"}};
    for (const auto& [value, name] : settings)
    {
        *value += 1.5f;
        coefficientsMatch(48000.0f, name);
    }
    // The source matters to the coefficients because makeup depends on whether source and target
    // are the same tap.
    p.peakSource = 2;
    coefficientsMatch(48000.0f, "source");
    p.mode = 2;
    coefficientsMatch(48000.0f, "mode");
    coefficientsMatch(96000.0f, "rate");
}

namespace
{
// The compressors sample by sample as the curve is written: dB of every level, the knee, the gain.
struct ReferenceCompressor
{
    // Taken once from the parameters, so those settings must stay fixed while the model runs.
    ZOFcompressorCoefficients c;
    // Linked channels share element 0; element 1 is used when they run unlinked.
    float level[2] = {};
    float energy[2] = {};

    // Levels below 1e-5, zero included, go straight to -120 dB, which avoids the logarithm of
    // zero. The fast logarithm is needed here because an exact one would not give the same bits.
    static float decibels(float v) { return v >= 1e-5f ? fastLog2(v) * 6.0377364f : -120.0f; }
    float follow(float l, float input) const
    {
        // The coefficient is the share of the old distance that remains: from level 0 towards
        // input 1 with 0.9, the result is 1 - 0.9 = 0.1. A rising input uses the attack, a falling
        // one the release, and a coefficient of 0 jumps straight to the input.
        return input + (l - input) * (l < input ? c.attack : c.release);
    }
    float gainDb(float l) const { return compressorKnee(decibels(l), c.threshold, c.slope); }

    // Returns the meter's reduction.
    float peaks(const float* detectorLeft, const float* detectorRight, float* left, float* right, bool linked)
    {
        float shown[2] = {};
        for (int i = 0; i < 16; ++i)
            if (linked)
            {
                // The level takes in the current sample before its gain is worked out, so a peak
                // already acts on itself. Linked channels follow the louder side and share one
                // gain, which keeps the stereo image in place.
                level[0] =
                    follow(level[0], std::max(std::fabs(detectorLeft[i]), std::fabs(detectorRight[i])));
                shown[0] = shown[1] = gainDb(level[0]);
                // Gain and makeup are multiplied together before they meet the sample. Another
                // grouping could round differently and break the comparison of bits.
                left[i] *= fastDbToGain(shown[0]) * c.makeup;
                right[i] *= fastDbToGain(shown[0]) * c.makeup;
            }
            else
                for (int ch = 0; ch < 2; ++ch)
                {
                    level[ch] = follow(level[ch], std::fabs((ch ? detectorRight : detectorLeft)[i]));
                    shown[ch] = gainDb(level[ch]);
                    (ch ? right : left)[i] *= fastDbToGain(shown[ch]) * c.makeup;
                }
        // Both values are zero or negative, so the maximum picks the smaller reduction: -26 and
        // -10 dB show as 10. They come from the unit's last sample, and the cap applies to the
        // meter, not to the gain.
        return std::min(-std::max(shown[0], shown[1]), 36.0f);
    }

    float maximize(float* left, float* right, bool linked)
    {
        float shown[2] = {};
        for (int i = 0; i < 16; ++i)
            if (linked)
            {
                // The gain comes from the level left by the previous sample, because this sample's
                // output, which drives the level, does not exist yet.
                shown[0] = shown[1] = gainDb(level[0]);
                const float gain = fastDbToGain(shown[0]);
                const float yL = left[i] * gain, yR = right[i] * gain;
                left[i] = yL * c.makeup;
                right[i] = yR * c.makeup;
                // Power is measured before makeup, so raising the output does not cause more
                // reduction.
                const float power = yL * yL + yR * yR;
                energy[0] = power + (energy[0] - power) * c.smoothing;
                // For a steady 0.1 on both sides the summed power is 0.02, its root 0.1414, and
                // times 0.7 the level tends to 0.099.
                level[0] = follow(level[0], std::sqrt(energy[0]) * 0.7f);
            }
            else
                for (int ch = 0; ch < 2; ++ch)
                {
                    float& x = (ch ? right : left)[i];
                    shown[ch] = gainDb(level[ch]);
                    const float y = x * fastDbToGain(shown[ch]);
                    x = y * c.makeup;
                    energy[ch] = y * y + (energy[ch] - y * y) * c.smoothing;
                    // One channel's power lacks the other's share, hence a different factor: a
                    // steady 0.1 tends to 0.133.
                    level[ch] = follow(level[ch], std::sqrt(energy[ch]) * 1.33f);
                }
        return std::min(-std::max(shown[0], shown[1]), 36.0f);
    }
};

// Quiet noise under the knee, a slow swell through it, a loud burst, the release back below it.
float passage(int32_t channel, int32_t i)
{
    // A multiplicative hash gives repeatable noise without a generator's state. Unsigned
    // arithmetic lets the product wrap, and i * 2 + channel gives each channel its own sequence.
    uint32_t v = uint32_t(i * 2 + channel) * 2654435761u;
    v ^= v >> 15;
    // The top 24 bits fit a float exactly and map to -1 up to just below 1.
    const float noise = float(v >> 8) * (2.0f / 16777216.0f) - 1.0f;
    // The swell rises by 0.009 dB per sample over 6000 samples, from -60 to -6 dB. With the
    // threshold at -30 the knee starts at -42 dB, which the envelope reaches near sample 5000.
    const float db = i < 3000   ? -60.0f
                     : i < 9000 ? -60.0f + float(i - 3000) * 0.009f
                     : i < 9600 ? -3.0f
                                : -70.0f;
    // The right channel is quieter, so linked and unlinked runs give different results.
    return noise * std::pow(10.0f, db / 20.0f) * (channel ? 0.7f : 1.0f);
}
} // namespace

// A unit whose levels stay under the knee, or any unit without a slope, is worked out without its dB,
// to the same bits as sample by sample, up to and through the units that reduce.
TEST(LineCompressorTest, UnitsWithoutReductionAreThoseOfTheCurve)
{
    for (int mode = 1; mode <= 2; ++mode)
        for (int link = 0; link < 2; ++link)
            for (const float compression : {0.0f, 6.0f})
            {
                ZOFcompressorParameters p = peakOnLines12(-30.0f, compression);
                p.mode = mode;
                p.link = link;
                p.attack = 3.0f;
                p.release = 7.0f;
                // A makeup other than 1 shows whether units worked out without their dB still
                // apply it.
                p.output = 3.0f;
                ZOFcompressorState state{};
                ReferenceCompressor reference{compressorCoefficients(p, rate)};
                bool reduced = false;
                // 1200 units are 19200 samples, enough for the whole passage and a release of 9600
                // samples.
                for (int32_t u = 0; u < 1200; ++u)
                {
                    float left[16], right[16], wantLeft[16], wantRight[16];
                    for (int32_t i = 0; i < 16; ++i)
                    {
                        wantLeft[i] = left[i] = passage(0, u * 16 + i);
                        wantRight[i] = right[i] = passage(1, u * 16 + i);
                    }
                    float wantReduction;
                    if (mode == 1)
                    {
                        // The detector listens to the target's own input here.
                        float detectorLeft[16], detectorRight[16];
                        // The compressor overwrites left and right in place, and the model still
                        // needs the original input afterwards.
                        std::copy_n(left, 16, detectorLeft);
                        std::copy_n(right, 16, detectorRight);
                        compressorCopyDetector(detectorLeft, detectorRight, state);
                        compressPeaks(left, right, p, state, reference.c);
                        wantReduction =
                            reference.peaks(detectorLeft, detectorRight, wantLeft, wantRight, link);
                    }
                    else
                    {
                        // No detector is copied in this mode, as the maximizer works from its own
                        // output in the state.
                        maximize(left, right, p, state, reference.c);
                        wantReduction = reference.maximize(wantLeft, wantRight, link);
                    }
                    const std::string what = "mode " + std::to_string(mode) + " link " +
                                             std::to_string(link) + " compression " +
                                             std::to_string(compression) + " unit " + std::to_string(u);
                    for (int32_t i = 0; i < 16; ++i)
                    {
                        // Comparing bits also tells -0 from +0, which == would not. The assertion
                        // stops at the first difference, since the states would drift apart from
                        // there.
                        ASSERT_EQ(std::bit_cast<uint32_t>(left[i]), std::bit_cast<uint32_t>(wantLeft[i]))
                            << what;
                        ASSERT_EQ(std::bit_cast<uint32_t>(right[i]), std::bit_cast<uint32_t>(wantRight[i]))
                            << what;
                    }
                    ASSERT_EQ(std::bit_cast<uint32_t>(p.gainReduction),
                              std::bit_cast<uint32_t>(wantReduction))
                        << what;
                    reduced = reduced || wantReduction > 0.0f;
                }
                // Guards against a passage that stays under the knee, which would leave the
                // reducing units untested. With compression 0 the slope is 0, so no unit may
                // reduce.
                EXPECT_EQ(reduced, compression > 0.0f) << "the passage reaches the knee";
            }
}

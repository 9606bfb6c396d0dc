/*
 * Checks how grain settings become a grain length in milliseconds, then how the effect passes
 * length and ratio to two granulators owned by the caller and runs one channel through each. The
 * sample rate given to setUp is what turns the milliseconds into samples.
 */
#include "EffectSignal.h"
#include "effect/ZOFfxGranular.h"
#include "effect/ZQ_Granulator.h"

#include <gtest/gtest.h>

using namespace EffectSignal;

TEST(GranularEffectTest, GrainLengthFollowsTempoOrMilliseconds)
{
    // In milliseconds mode (last field 1) the length is 2^(size / 10): 50 gives 32 and 100 gives
    // 1024. The floor is the larger of 0.1 ms and 2.0005 samples; the small excess keeps a
    // granulator that truncates to whole samples at two.
    const struct
    {
        ZOFgrainSettings settings;
        double ratio, tempo, sampleRate, expected;
    } cases[] = {
        {{50.0f, 0.0f, 0, 0}, 1.0, 120.0, 48000.0, 250.0},  // half a beat at 120 BPM
        {{50.0f, 12.0f, 0, 0}, 2.0, 120.0, 48000.0, 500.0}, // scaled by the ratio
        {{50.0f, 12.0f, 0, 1}, 2.0, 120.0, 48000.0, 32.0},  // 2^5 ms
        {{0.0f, 0.0f, 0, 1}, 1.0, 120.0, 48000.0, 1.0},
        {{100.0f, 0.0f, 0, 1}, 1.0, 120.0, 48000.0, 1024.0},
        {{0.0f, 0.0f, 0, 0}, 1.0, 120.0, 48000.0, 0.1},            // the floor
        {{0.0f, 0.0f, 0, 0}, 1.0, 120.0, 8000.0, 2000.5 / 8000.0}, // two samples at low rates
    };
    for (const auto& c : cases)
        EXPECT_NEAR(grainMilliseconds(c.settings, c.ratio, c.tempo, c.sampleRate), c.expected, 1e-9)
            << c.settings.size << " " << c.sampleRate;
}

TEST(GranularEffectTest, SetsBothGranulatorsAndTransposesAnOctave)
{
    ZQ_Granulator left(48000 * 2), right(48000 * 2);
    ZQ_Granulator* const granulators[2] = {&left, &right};
    ZOFfxGranular granular{};
    granular.setUp(120.0, 48000.0);
    const ZOFgrainSettings settings{50.0f, 12.0f, 0, 1};
    std::vector<float> a = sine(500.0, 48000.0, 48000), b = a;
    runPair(a, b, [&](float* pair) { granular.process(pair, settings, granulators); });
    EXPECT_NEAR(left.getTargetGrainLength(), 32.0 * 48.0, 1e-9);
    // Read after the run, because an upward ratio waits for a grain restart; 12 semitones give
    // 2^(12 / 12) = 2.
    EXPECT_DOUBLE_EQ(left.getRatio(), 2.0);
    EXPECT_DOUBLE_EQ(right.getRatio(), 2.0);
    // The pitch doubles (the grain window adds sidebands, not a different fundamental).
    EXPECT_NEAR(zeroCrossingFrequency(a, 4800, 48000.0), 1000.0, 30.0);
    EXPECT_EQ(a, b);

    const ZOFgrainSettings reverse{50.0f, 0.0f, 1, 1};
    float pair[32] = {};
    granular.process(pair, reverse, granulators);
    // The third field reverses playback: no transposition gives ratio 1, and its sign is flipped.
    // One unit is enough for the change to arrive.
    EXPECT_DOUBLE_EQ(left.getRatio(), -1.0);
}

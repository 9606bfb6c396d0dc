/*
 * Checks the feedback-path effects one at a time: the diffusor's stage lengths and allpass
 * behaviour, the filter's corners and coefficient ramps, and the slot that picks a routine by type
 * and sets the effects up together. A set-up call takes a run length in samples and either jumps
 * to the new values or glides to them over that run; process() then works on a pair of 16 + 16
 * samples and advances the glide. The tests read the effects' state directly between these calls,
 * so the order of set-up, processing and reading matters.
 */
#include "../support/CapturedLog.h"
#include "EffectSignal.h"
#include "effect/ZOFEffectSlot.h"
#include "effect/ZOFmainParameters.h"
#include "effect/ZOFmainState.h"
#include "engine/ZQ_SampleDelay.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace EffectSignal;

namespace
{
// Eight stage rings of their own, laid out as the engine lends them.
struct StageRings
{
    // `rings` owns the delays and `delays` holds plain pointers to them by stage and channel. The
    // pointers survive the vector's growth because the delays sit on the heap, and they are valid
    // for as long as this object lives.
    StageRings()
    {
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 2; ++c)
            {
                rings.emplace_back(new ZQ_SampleDelay(4096));
                delays[k][c] = rings.back().get();
            }
    }
    std::vector<std::unique_ptr<ZQ_SampleDelay>> rings;
    ZQ_SampleDelay* delays[4][2] = {};
};
} // namespace

TEST(DiffusorEffectTest, OnlyTheFirstStageIsFlooredAtTenSamples)
{
    // Each stage is 0.618034 times as long as the one before. Size 0 leaves stage 0 at its floor
    // of 10, and the later stages follow from that, going below 10.
    const float expected[4] = {10.0f, 6.18034f, 3.81966f, 2.36068f};
    ZOFfxDiffusor diffusor{};
    diffusor.setUp(0.0f, 48000.0f, 64, true);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(diffusorStageLength(0.0f, 48000.0f, k), expected[k], 1e-4f) << k;
        EXPECT_NEAR(diffusor.size[k].current, expected[k], 1e-4f) << k;
    }
    // The size is in milliseconds: 50 ms at 48 samples per millisecond is 2400, far above the
    // floor.
    EXPECT_NEAR(diffusorStageLength(50.0f, 48000.0f, 0), 2400.0f, 1e-2f);
    // Outside a reset the sizes glide over the run.
    diffusor.setUp(1.0f, 48000.0f, 64, false);
    // The glide starts from the floored 10 and covers 38 samples of length in 64 steps, 0.59375
    // per step.
    EXPECT_NEAR(diffusor.size[0].increment, (48.0f - 10.0f) / 64.0f, 1e-6f);
}

TEST(DiffusorEffectTest, EachStageIsAnAllpassOfUnitEnergy)
{
    StageRings rings;
    ZOFfxDiffusor diffusor{};
    diffusor.setUp(1.0f, 48000.0f, 16, true); // 48 samples: the read lands on whole samples
    // The gain that an amount of 50 stands for in the process() call below.
    const float b = 0.5f;
    std::vector<float> left(4096, 0.0f), right(4096, 0.0f);
    left[0] = right[0] = 1.0f;
    runPair(left, right, [&](float* pair) { diffusor.process(pair, 1, 50.0f, rings.delays); });
    // The direct path passes b of the impulse at once, and the first echo carries 1 - b^2 = 0.75.
    EXPECT_FLOAT_EQ(left[0], b);
    EXPECT_NEAR(left[49], 1.0f - b * b, 1e-5f); // read before write: 48 + 1 samples back
    double energyLeft = 0.0, energyRight = 0.0;
    // Later echoes shrink by b each time, so the energy sums to b^2 + (1 - b^2)^2 / (1 - b^2) =
    // 0.25 + 0.75 = 1. With 49 samples per round trip, 4096 samples leave a negligible tail.
    for (size_t i = 0; i < left.size(); ++i)
    {
        energyLeft += double(left[i]) * left[i];
        energyRight += double(right[i]) * right[i];
    }
    EXPECT_NEAR(energyLeft, 1.0, 1e-4);
    // The right stage's length is fractional: its linear interpolation damps every round trip.
    EXPECT_GT(energyRight, 0.5);
    EXPECT_LT(energyRight, 1.0);
    // The right stage is 0.786 times as long: its first echo arrives near 1 + 48 * 0.786.
    size_t firstEcho = 1;
    // The search starts past the direct sample. Interpolation splits the 0.75 echo over two
    // neighbours, and the larger share is at least 0.375, so a threshold of 0.2 finds it.
    while (std::fabs(right[firstEcho]) < 0.2f)
        ++firstEcho;
    EXPECT_NEAR(double(firstEcho), 1.0 + 48.0 * 0.78615135, 1.0);
    // One stage used: the other stages' rings were never written.
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(rings.delays[k][0]->getWritePos(), 0) << k;
}

TEST(FilterEffectTest, CornersAndPassBand)
{
    EXPECT_NEAR(filterFxHighPassFrequency(0.0f), 8.2f, 0.1f);
    EXPECT_NEAR(filterFxHighPassFrequency(100.0f), 2600.0f, 60.0f);
    EXPECT_NEAR(filterFxLowPassFrequency(100.0f), 110.0f * std::pow(2.0f, 81.0f / 12.0f), 50.0f); // 11.8 kHz

    const struct
    {
        float highPass, lowPass, tone, minimumGain, maximumGain;
    } cases[] = {
        {0.0f, 100.0f, 1000.0f, 0.97f, 1.02f}, // wide open
        {100.0f, 100.0f, 200.0f, 0.0f, 0.1f},  // under a 2.6 kHz high-pass
        {0.0f, 0.0f, 2000.0f, 0.0f, 0.05f},    // over a 50-note (73 Hz) low-pass
    };
    for (const auto& c : cases)
    {
        ZOFfxFilter filter{};
        filter.setUp(c.highPass, c.lowPass, 48000.0f, 0);
        std::vector<float> left = sine(c.tone, 48000.0, 48000, 0.5), right = left;
        runPair(left, right, [&](float* pair) { filter.process(pair); });
        // The divisor is the rms of the input sine of amplitude 0.5, about 0.354, so the result is
        // the plain gain at that tone.
        const double gain = rms(left, 24000) / (0.5 / std::sqrt(2.0));
        EXPECT_GE(gain, c.minimumGain) << c.highPass << " " << c.lowPass;
        EXPECT_LE(gain, c.maximumGain) << c.highPass << " " << c.lowPass;
        // Equal inputs must give bit-identical outputs, so the two channels share coefficients but
        // no state.
        EXPECT_EQ(left, right);
    }
}

TEST(FilterEffectTest, FourLaneRampGlidesToTheTargetsAndSkipsAnUnchangedCutoff)
{
    ZOFfxFilter filter{};
    // A run of 0 asks for a jump, yet the new coefficients are not in force until a process() call
    // has applied them, hence the silent pair before `open` is copied.
    filter.setUp(0.0f, 100.0f, 48000.0f, 0);
    EXPECT_EQ(filter.ramp.active, 1); // a jump, applied by the first step
    float pair[32] = {};
    filter.process(pair);
    const ZQ_SvfCoefficients open = filter.filter[2];

    filter.setUp(50.0f, 20.0f, 48000.0f, 64);
    // Taken before any processing, when the filter already holds the end values that the glide
    // will return to.
    const ZQ_SvfCoefficients target = filter.filter[2];
    EXPECT_EQ(filter.ramp.active, 1);
    // Four pairs of 16 samples per channel make up the 64-sample run, so the glide should have
    // just arrived.
    for (int u = 0; u < 4; ++u)
        filter.process(pair);
    EXPECT_NE(open.g, target.g);
    EXPECT_NEAR(filter.filter[2].g, target.g, 1e-5f);
    EXPECT_NEAR(filter.filter[2].m0, target.m0, 1e-5f);
    // a1 depends on g and k, so it has to agree with the values the glide ended on, not merely be
    // near some earlier state.
    EXPECT_NEAR(filter.filter[2].a1, 1.0f / ((target.g + target.k) * target.g + 1.0f), 1e-4f);

    // Repeating the same settings must start no ramp.
    filter.setUp(50.0f, 20.0f, 48000.0f, 64);
    EXPECT_EQ(filter.ramp.active, 0);
    filter.filter[0].s1 = 1.0f;
    filter.clearMemory();
    EXPECT_EQ(filter.filter[0].s1, 0.0f);
}

TEST(EffectSlotTest, RoutinesByTypeAndTheUnknownTypeWarning)
{
    EXPECT_EQ(effectRoutine(effectOff), &processEffectOff);
    EXPECT_EQ(effectRoutine(effectSoftClip), &processSoftClip);
    EXPECT_EQ(effectRoutine(effectDiffusor), &processDiffusor);
    // Types outside the known range, above or below, fall back to the routine for "off".
    EXPECT_EQ(effectRoutine(8), &processEffectOff);
    EXPECT_EQ(effectRoutine(-1), &processEffectOff);

    ZQ_RenderContext context{};
    context.setSampleRate(48000.0);
    ZOFeffectSlotState slot{};
    ZOFslotMemory memory{};
    ZOFeffectSlotParameters p{};
    // An unknown type is reported but does not end the set-up: the sizes and the memory pointer
    // are still filled in.
    p.effect = 9;
    p.diffusorSize = 1.0f;
    startLogCapture();
    setUpEffectSlot(slot, p, memory, context, 64, true);
    EXPECT_NE(capturedLog().find("WARNING: FxParams type not implemented!"), std::string::npos);
    EXPECT_NEAR(slot.diffusor.size[0].current, 48.0f, 1e-4f); // the sizes follow whatever the type
    EXPECT_EQ(slot.memory, &memory);

    // Without a modulation source the plain amounts apply, clamped.
    p.effect = effectSoftClip;
    p.softClip = 140.0f;
    setUpEffectSlot(slot, p, memory, context, 64, false);
    EXPECT_FLOAT_EQ(slot.softClip.amount, 100.0f);
    p.effect = effectSideBand;
    p.frequencyShift = 100.0f;
    setUpEffectSlot(slot, p, memory, context, 64, false);
    // An amount of 100 adds 1000 / 48000 = 0.0208 to the fixed pi / 2.
    EXPECT_FLOAT_EQ(slot.sideBand.increment, std::numbers::pi_v<float> / 2.0f + 1000.0f / 48000.0f);

    // State is planted in three different effects while the side band is selected, to show that
    // the reset does not depend on the chosen type.
    slot.sideBand.phase = 2.0f;
    slot.phaser.coefficient = 0.3f;
    slot.softClip.line[0].previousInput = 1.0f;
    resetEffectSlot(slot);
    EXPECT_EQ(slot.sideBand.phase, 0.0f);
    EXPECT_EQ(slot.sideBand.increment, 0.0f);
    EXPECT_EQ(slot.phaser.coefficient, 0.0f);
    EXPECT_EQ(slot.softClip.line[0].previousInput, 0.0f);
    EXPECT_FLOAT_EQ(slot.softClip.amount, 100.0f); // the amounts stay
}

// Sizes that rest are left alone, yet a new size or rate after them glides from where they rest.
TEST(EffectSlotTest, DiffusorSizesGlideToANewSizeOrRateAfterResting)
{
    struct Case
    {
        float size;
        double rate;
        float target; // samples of stage 0
    };
    // Targets are milliseconds times samples per millisecond: 1 x 48, 2 x 48 and 1 x 96. The first
    // row changes nothing and must stay at rest.
    const Case cases[] = {{1.0f, 48000.0, 48.0f}, {2.0f, 48000.0, 96.0f}, {1.0f, 96000.0, 96.0f}};
    for (const Case& c : cases)
    {
        ZQ_RenderContext context{};
        context.setSampleRate(48000.0);
        ZOFeffectSlotState slot{};
        ZOFslotMemory memory{};
        ZOFeffectSlotParameters p{};
        p.diffusorSize = 1.0f;
        // The first call jumps to 48 samples; the second asks for the same size without a reset
        // and brings the size to rest with a zero increment.
        setUpEffectSlot(slot, p, memory, context, 64, true);
        setUpEffectSlot(slot, p, memory, context, 64, false);
        EXPECT_EQ(slot.diffusor.size[0].increment, 0.0f);

        p.diffusorSize = c.size;
        context.setSampleRate(c.rate);
        setUpEffectSlot(slot, p, memory, context, 64, false);
        // The value at the end of the run is checked, not the increment: from 48 to 96 the
        // increment is 0.75, and 48 + 64 x 0.75 = 96.
        EXPECT_FLOAT_EQ(slot.diffusor.size[0].current + 64.0f * slot.diffusor.size[0].increment, c.target)
            << c.size << " " << c.rate;
    }
}

/*
 * Tests the line filter in its two stages: the routine chosen by type turns cutoff, resonance and
 * sample rate into coefficients once per run, and filterLineSample then filters one sample at a
 * time, moving those coefficients while a glide is active. Settings changed between runs take
 * effect at the next call of the routine. A test that wants a glide's target has to read it from
 * the record before the first sample, which replaces it with an intermediate value.
 */
#include "effect/ZOFLineFilter.h"
#include "effect/ZOFchannelParameters.h"
#include "effect/ZOFchannelState.h"
#include "engine/ZQ_RenderContext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
class ZOFLineFilterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        context.setSampleRate(44100.0);
        line.filterRef = &line.filter;
        parameters.cutoff = 150.0f;
    }

    // Filters nothing itself. The last argument is the share of a glide that one sample covers,
    // 1/64 by default.
    void run(int32_t type, int32_t samples = 64)
    {
        lineFilterRoutine(type)(parameters, line, context, 1.0f / float(samples));
    }

    ZQ_RenderContext context{};
    ZOFchannelState line{};
    ZOFchannelParameters parameters{};
};
} // namespace

TEST_F(ZOFLineFilterTest, CutoffLawAndPrewarp)
{
    run(1);
    // 110 Hz raised by 81 semitones is about 11840 Hz, so the angle is about 0.843 and g, its
    // tangent, about 1.12.
    const float top = 3.14159265f * 110.0f * std::pow(2.0f, 81.0f / 12.0f) / 44100.0f;
    EXPECT_NEAR(top, 0.84f, 0.01f);
    EXPECT_NEAR(line.filter.g / std::tan(top), 1.0f, 0.01f) << "fast exponential and tangent fit";
    parameters.cutoff = 0.0f; // limited to note 24, about 8.2 Hz
    run(1);
    EXPECT_NEAR(line.filter.g, std::tan(3.14159265f * 8.18f / 44100.0f), 1e-5f);
    // 12 semitones is the octave between 44100 and 88200 Hz.
    EXPECT_NEAR(line.semitoneRateOffset, 12.0f, 1e-3f);
    EXPECT_FLOAT_EQ(line.sampleRateInverse, 1.0f / 44100.0f);
}

TEST_F(ZOFLineFilterTest, ResonanceAndShapePerType)
{
    parameters.resonance = 100.0f;
    run(1);
    // The quality is 100 * 100 * 0.0025 + 0.3535 = 25.3535; the band-pass below has half the
    // resonance term, 12.5 + 0.3535.
    EXPECT_NEAR(line.filter.k, 1.0f / 25.35f, 1e-4f) << "Lowpass q 25.35";
    run(2);
    EXPECT_NEAR(line.filter.k, 1.0f / 12.8535f, 1e-4f);
    EXPECT_NEAR(line.filter.m1, 1.0f / 12.8535f, 1e-4f) << "band-pass gain 1/q: unity at the centre";
    run(0);
    EXPECT_EQ(line.filter.m0, 1.0f);
    EXPECT_EQ(line.filter.m1, 0.0f);
    EXPECT_EQ(line.filter.m2, 0.0f);
    // Resonance is still 100 here, but bypass holds k at 2, a quality of 0.5.
    EXPECT_NEAR(line.filter.k, 2.0f, 1e-4f);
    run(8); // out of range: bypass
    EXPECT_EQ(line.filter.m0, 1.0f);
}

TEST_F(ZOFLineFilterTest, BypassPassesTheSignalWhileItsIntegratorsRun)
{
    line.prepared = 1;
    run(0);
    for (int i = 0; i < 32; ++i)
        ASSERT_FLOAT_EQ(filterLineSample(line, float(i % 5) - 2.0f), float(i % 5) - 2.0f);
    // With m1 and m2 at 0 the integrators are not heard, so only their state shows that they ran.
    EXPECT_NE(line.filter.s1, 0.0f);
}

TEST_F(ZOFLineFilterTest, LowShelfSixDecibelsPassesDcAndHighCutoffs)
{
    // LP 6dB with its correction near unity at DC.
    line.prepared = 1;
    parameters.cutoff = 100.0f;
    run(6);
    // 4000 samples are about 91 ms, and only the last output, long settled, is compared.
    float y = 0.0f;
    for (int i = 0; i < 4000; ++i)
        y = filterLineSample(line, 1.0f);
    EXPECT_NEAR(y, 1.0f, 1e-3f);
}

TEST_F(ZOFLineFilterTest, ResonanceAloneActsAtOnceACutoffChangeGlides)
{
    line.prepared = 1;
    run(1);
    line.prepared = 0;
    run(1);
    EXPECT_EQ(line.filterRamp.active, 0) << "same run length, same g: no glide";

    parameters.resonance = 50.0f;
    run(1);
    EXPECT_EQ(line.filterRamp.active, 0);
    EXPECT_NEAR(line.filter.k, 1.0f / (2500.0f * 0.0025f + 0.3535f), 1e-5f) << "k switched at once";

    const float oldG = line.filter.g;
    parameters.cutoff = 100.0f;
    run(1);
    // The record holds the target only until the next sample is filtered.
    const float newG = line.filter.g;
    ASSERT_EQ(line.filterRamp.active, 1);
    filterLineSample(line, 0.0f);
    EXPECT_NEAR(line.filter.g, oldG + (newG - oldG) / 64.0f, 1e-6f);
    // Starts at 1 because one sample of the 64 has already been filtered above.
    for (int i = 1; i < 64; ++i)
        filterLineSample(line, 0.0f);
    EXPECT_NEAR(line.filter.g, newG, 1e-5f) << "the target on the last sample of the run";
    EXPECT_NEAR(line.filter.a1, 1.0f / ((newG + line.filter.k) * newG + 1.0f), 1e-4f);
}

TEST_F(ZOFLineFilterTest, ARestartJumpsAndClearsTheIntegrators)
{
    run(1);
    for (int i = 0; i < 64; ++i)
        filterLineSample(line, 1.0f);
    parameters.cutoff = 60.0f;
    // A nonzero value marks a restart; left at 0, the new cutoff would be glided to.
    line.prepared = 1;
    run(1);
    EXPECT_EQ(line.filter.s1, 0.0f);
    EXPECT_EQ(line.filter.s2, 0.0f);
    const float target = line.filter.g;
    // A glide would put g only 1/64 of the way from the old cutoff after this sample.
    filterLineSample(line, 0.0f);
    EXPECT_FLOAT_EQ(line.filter.g, target);
}

// A run whose type, cutoff note, quality and rate are those of the last run takes the coefficients it
// gave then; a change of any one of them works them out anew, as a fresh line does.
TEST_F(ZOFLineFilterTest, EachRunHasTheCoefficientsOfItsOwnSettings)
{
    struct Setting
    {
        int32_t type;
        float cutoff, resonance;
        double sampleRate;
    };
    const Setting first{2, 100.0f, 30.0f, 44100.0};
    // The first entry repeats the settings, the next four change one of them each, and the last
    // changes all four.
    const Setting seconds[] = {
        first,
        {2, 101.0f, 30.0f, 44100.0},
        {2, 100.0f, 31.0f, 44100.0},
        {1, 100.0f, 30.0f, 44100.0},
        {2, 100.0f, 30.0f, 48000.0},
        {6, 140.0f, 0.0f, 96000.0},
    };
    const auto apply = [](const Setting& s, ZOFchannelState& l, ZOFchannelParameters& p, ZQ_RenderContext& c)
    {
        c.setSampleRate(s.sampleRate);
        p.cutoff = s.cutoff;
        p.resonance = s.resonance;
        lineFilterRoutine(s.type)(p, l, c, 1.0f / 64.0f);
    };
    for (const Setting& second : seconds)
    {
        // Ending on first, then second makes coefficients wrongly kept from first show up in the
        // comparison.
        for (const Setting& s : {first, second, first, second})
            apply(s, line, parameters, context);
        ZOFchannelState fresh{};
        fresh.filterRef = &fresh.filter;
        ZOFchannelParameters freshParameters{};
        ZQ_RenderContext freshContext{};
        apply(second, fresh, freshParameters, freshContext);
        const float got[] = {line.filter.g,  line.filter.a1, line.filter.a2, line.filter.a3,
                             line.filter.k,  line.filter.m0, line.filter.m1, line.filter.m2};
        const float want[] = {fresh.filter.g,  fresh.filter.a1, fresh.filter.a2, fresh.filter.a3,
                              fresh.filter.k,  fresh.filter.m0, fresh.filter.m1, fresh.filter.m2};
        // Comparing bits also tells -0 from +0, which a float comparison would take as equal.
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
                << "type " << second.type << " cutoff " << second.cutoff << " resonance " << second.resonance
                << " rate " << second.sampleRate << " coefficient " << i;
    }
}

#include "effect/ZOFInputStage.h"

#include "effect/ZOFLineFilter.h"
#include "effect/ZOF_ExactSilence.h"
#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFmainParameters.h"
#include "engine/ZQ_RenderContext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace
{
using ZOF::unit;

enum class Filter
{
    bypass,
    lowpass,
    highpass,
};

// First-order low-pass 1/(s + 1) (low + band) or high-pass s/(s + 1) (x - k band - low + band) of a
// record, k = 2; V is a float, or a ZOF_Vec4 with one record in each lane.
template <Filter kind, class V> struct FilterStep
{
    V s1, s2, a1, a2, a3, k, bandWeight, two;

    V operator()(V x)
    {
        const V d = x - s2;
        const V band = a1 * s1 + a2 * d;
        const V low = s2 + a2 * s1 + a3 * d;
        s1 = two * band - s1;
        s2 = two * low - s2;
        if constexpr (kind == Filter::lowpass)
            return low + band * bandWeight;
        else
            return x - k * band - low + band * bandWeight;
    }
};

template <Filter kind> float filterSample(ZQ_SvfCoefficients& c, float x, float bandWeight)
{
    FilterStep<kind, float> step{c.s1, c.s2, c.a1, c.a2, c.a3, c.k, bandWeight, 2.0f};
    const float y = step(x);
    c.s1 = step.s1;
    c.s2 = step.s2;
    return y;
}

// Coefficients that stay put over the unit: the two records in lanes 0 and 1 (2 and 3 repeat them),
// each with the operations of filterSample.
template <Filter kind> void runSteadyInputFilter(float* a, float* b, ZOFinputStageState& stage)
{
    const ZQ_SvfCoefficients& c0 = stage.filter[0];
    const ZQ_SvfCoefficients& c1 = stage.filter[1];
    FilterStep<kind, ZOF_Vec4> step{ZOF_Vec4::pair(c0.s1, c1.s1),          ZOF_Vec4::pair(c0.s2, c1.s2),
                                    ZOF_Vec4::pair(c0.a1, c1.a1),          ZOF_Vec4::pair(c0.a2, c1.a2),
                                    ZOF_Vec4::pair(c0.a3, c1.a3),          ZOF_Vec4::pair(c0.k, c1.k),
                                    ZOF_Vec4::broadcast(stage.bandWeight), ZOF_Vec4::broadcast(2.0f)};
    for (int32_t i = 0; i < unit; ++i)
    {
        const ZOF_Vec4 y = step(ZOF_Vec4::pair(a[i], b[i]));
        a[i] = y.lane(0);
        b[i] = y.lane(1);
    }
    stage.filter[0].s1 = step.s1.lane(0);
    stage.filter[1].s1 = step.s1.lane(1);
    stage.filter[0].s2 = step.s2.lane(0);
    stage.filter[1].s2 = step.s2.lane(1);
}

template <Filter kind> void runInputFilter(float* a, float* b, ZOFinputStageState& stage)
{
    if constexpr (kind == Filter::bypass)
        return;
    else if (!stage.ramp[0].active && !stage.ramp[1].active)
        runSteadyInputFilter<kind>(a, b, stage);
    else
    {
        float* lines[2] = {a, b};
        for (int32_t i = 0; i < unit; ++i)
            for (int32_t j = 0; j < 2; ++j)
            {
                if (stage.ramp[j].active) stage.ramp[j].stepExact();
                lines[j][i] = filterSample<kind>(stage.filter[j], lines[j][i], stage.bandWeight);
            }
    }
}

// A balance that stays 0 over the run: the shapers pass their lines unchanged whatever they measure.
bool balanceRests(const ZOFinputStageState& stage)
{
    return stage.balance.current == 0.0f && stage.balance.increment == 0.0f;
}

// Balance and gain glide per sample. At a balance that stays 0 the shapers have only kept their
// followers going.
void shapePair(float* a, float* b, ZOFinputStageState& stage, const float (*measures)[unit])
{
    if (balanceRests(stage))
    {
        alignas(16) float gains[unit];
        // A gain that stays put is the same after every step: adding +0 twice rounds as adding it once.
        if (hasOnlyZeroBits(stage.gain.increment))
            std::fill_n(gains, unit, stage.gain.step());
        else
            for (float& gain : gains)
                gain = stage.gain.step();
        for (int32_t i = 0; i < unit; i += 4)
        {
            const ZOF_Vec4 gain = ZOF_Vec4::load(gains + i);
            (ZOF_Vec4::load(a + i) * gain).store(a + i);
            (ZOF_Vec4::load(b + i) * gain).store(b + i);
        }
        return;
    }
    alignas(16) float balances[unit], gains[unit];
    for (int32_t i = 0; i < unit; ++i)
    {
        balances[i] = stage.balance.step();
        gains[i] = stage.gain.step();
    }
    stage.shaper[0].shapeUnit(a, measures[0], balances, gains);
    stage.shaper[1].shapeUnit(b, measures[1], balances, gains);
}

// A non-finite input sample would keep a filter or a follower non-finite, and its line silent, for good.
void restNonFiniteMemories(ZOFinputStageState& stage)
{
    for (int32_t j = 0; j < 2; ++j)
    {
        ZQ_SvfCoefficients& filter = stage.filter[j];
        if (!std::isfinite(filter.s1) || !std::isfinite(filter.s2)) filter.s1 = filter.s2 = 0.0f;
        stage.shaper[j].restIfNonFinite();
    }
}

bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The filter records get the coefficients of the cutoff and glide to them over the run; where they
// already rest on them for a run of this length, nothing is written again.
void setUpFilters(ZOFinputStageState& stage, float cutoff, int32_t samples, bool reset)
{
    if (!reset && stage.filtersSettled && sameBits(cutoff, stage.settledCutoff) &&
        stage.ramp[0].samples == samples && stage.ramp[1].samples == samples)
        return;
    const float g = noteToWarpedTan(cutoff + stage.semitoneRateOffset);
    bool settled = !reset;
    for (int32_t j = 0; j < 2; ++j)
    {
        ZQ_SvfCoefficients& c = stage.filter[j];
        c.g = g;
        c.k = 2.0f;
        c.a1 = 1.0f / ((g + 2.0f) * g + 1.0f);
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        SvfCoefficientRamp& ramp = stage.ramp[j];
        // The ramp's own test for targets that act at once and leave it at rest.
        settled = settled && samples == ramp.samples && g == ramp.lastTargetG;
        ramp.record = &c;
        ramp.start(reset ? 0 : samples);
    }
    stage.filtersSettled = settled;
    stage.settledCutoff = cutoff;
}

constexpr ZOFinputFilterRoutine inputRoutines[] = {inputFilterBypass, inputFilterLowpass,
                                                   inputFilterHighpass};
} // namespace

void inputFilterBypass(float* a, float* b, ZOFinputStageState& stage)
{
    runInputFilter<Filter::bypass>(a, b, stage);
}
void inputFilterLowpass(float* a, float* b, ZOFinputStageState& stage)
{
    runInputFilter<Filter::lowpass>(a, b, stage);
}
void inputFilterHighpass(float* a, float* b, ZOFinputStageState& stage)
{
    runInputFilter<Filter::highpass>(a, b, stage);
}

ZOFinputFilterRoutine inputFilterRoutine(int32_t filter)
{
    return filter >= 0 && filter < int32_t(std::size(inputRoutines)) ? inputRoutines[filter]
                                                                     : inputFilterBypass;
}

void shapeInputStages(ZOFinputStageState* const* stages, float* const* lines, int32_t pairs)
{
    TransientShaper* shapers[4] = {};
    for (int32_t k = 0; k < 2 * pairs; ++k)
        shapers[k] = &stages[k / 2]->shaper[k % 2];
    bool measured = false;
    for (int32_t pair = 0; pair < pairs; ++pair)
        measured = measured || !balanceRests(*stages[pair]);
    alignas(16) float measures[4][unit];
    if (measured)
        TransientShaper::measureAttacks(shapers, lines, 2 * pairs, unit, measures);
    else
        TransientShaper::advanceFollowers(shapers, lines, 2 * pairs, unit);
    for (int32_t pair = 0; pair < pairs; ++pair)
        shapePair(lines[2 * pair], lines[2 * pair + 1], *stages[pair], measures + 2 * pair);
}

void setUpInputStage(ZOFinputStageState& stage, const ZOFinputStageParameters& parameters,
                     const ZQ_RenderContext& context, int32_t samples, bool reset)
{
    if (reset)
    {
        stage.sampleRateInverse = context.sampleRateInverse;
        stage.semitoneRateOffset = semitoneRateOffset(context.sampleRateD);
        for (int32_t j = 0; j < 2; ++j)
        {
            stage.filter[j].s1 = 0.0f;
            stage.filter[j].s2 = 0.0f;
            TransientShaper& shaper = stage.shaper[j];
            shaper.init();
            shaper.mode = 1;
            shaper.applyStoredTimes(context.sampleRateD);
        }
    }
    restNonFiniteMemories(stage);
    stage.bandWeight = 1.0f;
    setUpFilters(stage, parameters.cutoff, samples, reset);
    stage.balance.setTarget(parameters.transient * 0.01f, samples, reset);
    stage.gain.setTarget(parameters.gain * 0.01f, samples, reset);
}

void resetInputStage(ZOFinputStageState& stage)
{
    for (int32_t j = 0; j < 2; ++j)
    {
        stage.shaper[j].restLevels();
        stage.filter[j].s1 = 0.0f;
        stage.filter[j].s2 = 0.0f;
    }
}

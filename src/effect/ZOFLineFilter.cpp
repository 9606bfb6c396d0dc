#include "effect/ZOFLineFilter.h"

#include "effect/ZOFchannelParameters.h"
#include "foundation/ZQ_FastMath.h"
#include "engine/ZQ_ModulationRoutes.h"
#include "engine/ZQ_RenderContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr float pi = 3.14159265358979f;

enum class QLaw
{
    fixed,         // 0.5: two coinciding poles
    resonance,     // Res^2 * 0.0025 + 0.3535
    bandResonance, // Res^2 * 0.00125 + 0.3535
};

struct FilterShape
{
    int svfType;
    QLaw q;
    float maximumNote;
};

float noteOf(const ZOFchannelParameters& p, const ZQ_RenderContext& context, float maximumNote)
{
    const float key = modulationSourceValue(&context, p.keySource);
    const float modulation = modulationSourceValue(&context, p.filterSource);
    const float note = (key + 1.0f) * 0.64f * p.keyFollow + p.cutoff + modulation * p.filterDepth;
    return std::clamp(note, 24.0f, maximumNote);
}

float qOf(QLaw law, float resonance)
{
    switch (law)
    {
    case QLaw::resonance:
        return resonance * resonance * 0.0025f + 0.3535f;
    case QLaw::bandResonance:
        return resonance * resonance * 0.00125f + 0.3535f;
    case QLaw::fixed:
        break;
    }
    return 0.5f;
}

void setTargets(int svfType, float note, float q, float sampleRateInverse, ZQ_SvfCoefficients& record)
{
    const float omega = pi * 110.0f * fastExp2((note - 69.0f) * (1.0f / 12.0f)) * sampleRateInverse;
    const float g = tanApprox(omega);
    float gain = 1.0f;
    // 1/q, by the level law the band-pass was tuned with.
    if (svfType == 1) gain = float(std::pow(10.0, 0.025 * 8.685889638065037 * std::log(1.0 / (double(q) * q))));
    calcSvfCoefficients(record, svfType, g, q, gain);
    if (svfType == 8)
    {
        record.m0 = 1.0f;
        record.m1 = 0.0f;
        record.m2 = 0.0f;
    }
    if (svfType == 9 && note > 50.0f) lp6Correction(record, note);
}

void setLineFilter(const FilterShape& shape, const ZOFchannelParameters& p, ZOFchannelState& line,
                   const ZQ_RenderContext& context, float inverseSamples)
{
    // The logarithm only when the rate has changed.
    if (line.sampleRateInverse != context.sampleRateInverse)
    {
        line.sampleRateInverse = context.sampleRateInverse;
        line.semitoneRateOffset = semitoneRateOffset(context.sampleRateD);
    }
    ZQ_SvfCoefficients& record = *line.filterRef;
    const float note = noteOf(p, context, shape.maximumNote);
    const float q = qOf(shape.q, p.resonance);
    LineFilterMemo& memo = line.filterMemo;
    const float s1 = record.s1, s2 = record.s2;
    if (memo.type == shape.svfType && memo.note == note && memo.q == q &&
        memo.sampleRateInverse == context.sampleRateInverse)
        record = memo.targets;
    else
    {
        setTargets(shape.svfType, note, q, context.sampleRateInverse, record);
        memo = {shape.svfType, note, q, context.sampleRateInverse, record};
    }
    // The integrators are the filter's own, not targets.
    record.s1 = s1;
    record.s2 = s2;

    const bool restart = line.prepared != 0;
    line.filterRamp.record = &record;
    line.filterRamp.start(restart ? 0 : int32_t(1.0f / inverseSamples));
    // A non-finite sample would keep the integrators non-finite for good.
    if (restart || !std::isfinite(record.s1) || !std::isfinite(record.s2))
    {
        record.s1 = 0.0f;
        record.s2 = 0.0f;
    }
}

constexpr FilterShape bypass{8, QLaw::fixed, 150.0f};
constexpr FilterShape lowpass{0, QLaw::resonance, 150.0f};
constexpr FilterShape bandpass{1, QLaw::bandResonance, 150.0f};
constexpr FilterShape highpass{2, QLaw::resonance, 150.0f};
constexpr FilterShape bandreject{3, QLaw::resonance, 150.0f};
constexpr FilterShape allpass{11, QLaw::fixed, 150.0f};
constexpr FilterShape lp6{9, QLaw::fixed, 150.0f};
constexpr FilterShape hp6{10, QLaw::fixed, 140.0f};

constexpr ZOFlineFilterRoutine filterRoutines[] = {
    lineFilterBypass,     lineFilterLowpass, lineFilterBandpass, lineFilterHighpass,
    lineFilterBandreject, lineFilterAllpass, lineFilterLP6,      lineFilterHP6};
} // namespace

void lp6Correction(ZQ_SvfCoefficients& c, float note)
{
    const float u = std::min(note, 148.0f);
    const float w = u * 0.01f;
    const float u2 = u * u * 1e-4f;
    const float u4 = u2 * u2 * 0.9999999f; // u^4 * 9.999999e-9
    const float v = (u4 * w * 0.4197977f - 2.3296735f - u4 * 0.95580935f - u2 * w * 0.2751965f +
                     u2 * 0.60216457f + w * 2.3700984f) /
                    ((w - 1.6305598f) * (w + 0.64293534f) * (u2 - w * 2.8224928f + 1.9932678f));
    const float m2 = c.m2;
    c.m0 = (1.0f - v) * m2;
    c.m1 = v * c.m1;
    c.m2 = v * m2;
}

void lineFilterBypass(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(bypass, p, l, c, n);
}
void lineFilterLowpass(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(lowpass, p, l, c, n);
}
void lineFilterBandpass(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(bandpass, p, l, c, n);
}
void lineFilterHighpass(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(highpass, p, l, c, n);
}
void lineFilterBandreject(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c,
                          float n)
{
    setLineFilter(bandreject, p, l, c, n);
}
void lineFilterAllpass(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(allpass, p, l, c, n);
}
void lineFilterLP6(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(lp6, p, l, c, n);
}
void lineFilterHP6(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n)
{
    setLineFilter(hp6, p, l, c, n);
}

ZOFlineFilterRoutine lineFilterRoutine(int32_t filterType)
{
    return filterType >= 0 && filterType < int32_t(std::size(filterRoutines)) ? filterRoutines[filterType]
                                                                              : lineFilterBypass;
}

#pragma once
// The state-variable filter of a delay line: once per run its routine (one per "FTyp") turns cutoff,
// resonance, key follow and modulation into target coefficients and starts their glide; the filter
// then steps wherever the line's flow puts it.
#include "effect/SvfCoefficientRamp.h"
#include "effect/ZOFchannelState.h"
#include "engine/ZQ_SvfCoefficients.h"

#include <cmath>
#include <cstdint>

struct ZOFchannelParameters;
struct ZQ_RenderContext;

using ZOFlineFilterRoutine = void (*)(const ZOFchannelParameters& parameters, ZOFchannelState& line,
                                      const ZQ_RenderContext& context, float inverseSamples);

void lineFilterBypass(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterLowpass(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterBandpass(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterHighpass(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterBandreject(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterAllpass(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterLP6(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);
void lineFilterHP6(const ZOFchannelParameters&, ZOFchannelState&, const ZQ_RenderContext&, float);

// Above note 50, mixes part of the input back into a first-order low-pass (type 9) just computed into c,
// whose trapezoidal form has a zero at half the sample rate, so high cutoffs keep their top end.
void lp6Correction(ZQ_SvfCoefficients& c, float note);

// By "FTyp"; a value outside 0..7 bypasses.
ZOFlineFilterRoutine lineFilterRoutine(int32_t filterType);

// tan(x) for 0 <= x < pi/2 as a rational fit; prewarps the engine's cutoffs.
inline float tanApprox(float x)
{
    return 0.7197523f * x * (x + 3.4828176f) * (x - 3.1587996f) * (x - 16.588167f) /
           ((x - 1.570797f) * (x + 1.5766186f) * (x - 5.3251066f) * (x + 9.960001f));
}

// 12 log2(88200 / sr): shifts a note tuned for 88.2 kHz to the running rate.
inline float semitoneRateOffset(double sampleRate)
{
    return float(69.0 -
                 ((std::log(sampleRate * 0.004988662) - 6.0867747269123065) * 17.31234049066756 + 69.0));
}

// One sample through the line's filter, its coefficients one step further along their glide.
inline float filterLineSample(ZOFchannelState& line, float x)
{
    if (line.filterRamp.active) line.filterRamp.step();
    return processSvfSample(*line.filterRef, x);
}

inline void filterLineBuffer(ZOFchannelState& line, float* samples, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        samples[i] = filterLineSample(line, samples[i]);
}

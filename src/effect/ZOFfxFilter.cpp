#include "effect/ZOFfxFilter.h"

#include "effect/ZOFLineFilter.h"
#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "foundation/ZQ_FastMath.h"

#include <algorithm>
#include <numbers>

namespace
{
using ZOF::unit;
constexpr int lanes = 4;
constexpr int highPassType = 10;
constexpr int lowPassType = 9;

// Below tanApprox's pole at pi/2: a low-pass above a quarter of the rate (sample rates under 32 kHz)
// would otherwise turn its prewarped gain negative.
constexpr float maximumOmega = 1.55f;

float prewarp(float frequency, float sampleRate)
{
    return tanApprox(std::min(std::numbers::pi_v<float> * frequency / sampleRate, maximumOmega));
}

float targetOf(const ZQ_SvfCoefficients& r, int value)
{
    switch (value)
    {
    case SvfCoefficientRamp4::valueG:
        return r.g;
    case SvfCoefficientRamp4::valueK:
        return r.k;
    case SvfCoefficientRamp4::valueM0:
        return r.m0;
    case SvfCoefficientRamp4::valueM1:
        return r.m1;
    default:
        return r.m2;
    }
}
} // namespace

void SvfCoefficientRamp4::start(int32_t n)
{
    float target[valueCount][lanes];
    for (int v = 0; v < valueCount; ++v)
        for (int l = 0; l < lanes; ++l)
            target[v][l] = targetOf(*record[l], v);

    bool sameG = n == samples;
    for (int l = 0; l < lanes; ++l)
        sameG = sameG && target[valueG][l] == lastTargetG[l];
    if (sameG)
    {
        active = 0;
        for (int v = 0; v < valueCount; ++v)
            for (int l = 0; l < lanes; ++l)
            {
                value[v][l] = target[v][l];
                increment[v][l] = 0.0f;
            }
        return;
    }
    active = 1;
    samples = n;
    bool moving = false;
    for (int l = 0; l < lanes; ++l)
        lastTargetG[l] = target[valueG][l];
    for (int v = 0; v < valueCount; ++v)
    {
        bool changesALane = false;
        for (int l = 0; l < lanes; ++l)
        {
            increment[v][l] = n > 0 ? (target[v][l] - value[v][l]) / float(n) : 0.0f;
            changesALane = changesALane || value[v][l] + increment[v][l] != value[v][l];
        }
        if (!changesALane)
            for (int l = 0; l < lanes; ++l)
            {
                value[v][l] = target[v][l];
                increment[v][l] = 0.0f;
            }
        moving = moving || changesALane;
    }
    if (n > 0 && !moving)
    {
        step();
        active = 0;
    }
}

void SvfCoefficientRamp4::step()
{
    using namespace ZOF_Vec4Ops;
    ZOF_Vec4 current[valueCount];
    for (int v = 0; v < valueCount; ++v)
    {
        current[v] = ZOF_Vec4::load(value[v]) + ZOF_Vec4::load(increment[v]);
        current[v].store(value[v]);
    }
    const ZOF_Vec4 g = current[valueG];
    const ZOF_Vec4 a1 = reciprocal((g + current[valueK]) * g + ZOF_Vec4::broadcast(1.0f));
    const ZOF_Vec4 a2 = g * a1;
    const ZOF_Vec4 a3 = g * a2;
    alignas(16) float out[3][lanes];
    a1.store(out[0]);
    a2.store(out[1]);
    a3.store(out[2]);
    for (int l = 0; l < lanes; ++l)
    {
        ZQ_SvfCoefficients& r = *record[l];
        r.g = value[valueG][l];
        r.k = value[valueK][l];
        r.m0 = value[valueM0][l];
        r.m1 = value[valueM1][l];
        r.m2 = value[valueM2][l];
        r.a1 = out[0][l];
        r.a2 = out[1][l];
        r.a3 = out[2][l];
    }
}

float filterFxHighPassFrequency(float highPass)
{
    return 110.0f * fastExp2(highPass / 12.0f - 3.75f);
}

float filterFxLowPassFrequency(float lowPass)
{
    return 110.0f * fastExp2((lowPass + 50.0f - 69.0f) / 12.0f);
}

void ZOFfxFilter::setUp(float highPass, float lowPass, float sampleRate, int32_t samples)
{
    const float q = 0.5f, gain = 1.0f;
    const float highG = prewarp(filterFxHighPassFrequency(highPass), sampleRate);
    const float lowG = prewarp(filterFxLowPassFrequency(lowPass), sampleRate);
    const float note = lowPass + 50.0f;
    for (int side = 0; side < 2; ++side)
    {
        calcSvfCoefficients(filter[side], highPassType, highG, q, gain);
        ZQ_SvfCoefficients& low = filter[2 + side];
        calcSvfCoefficients(low, lowPassType, lowG, q, gain);
        if (note > 50.0f) lp6Correction(low, note);
    }
    for (int l = 0; l < lanes; ++l)
        ramp.record[l] = &filter[l];
    ramp.start(samples);
}

void ZOFfxFilter::process(float* pair)
{
    float* left = pair;
    float* right = pair + unit;
    for (int i = 0; i < unit; ++i)
    {
        if (ramp.active) ramp.step();
        left[i] = processSvfSample(filter[2], processSvfSample(filter[0], left[i]));
        right[i] = processSvfSample(filter[3], processSvfSample(filter[1], right[i]));
    }
}

void ZOFfxFilter::clearMemory()
{
    for (ZQ_SvfCoefficients& f : filter)
        f.s1 = f.s2 = 0.0f;
}

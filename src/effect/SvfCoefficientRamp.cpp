#include "effect/SvfCoefficientRamp.h"

#include "effect/ZOF_Vec4.h"
#include "effect/ZQ_SvfCoefficients.h"

namespace
{
void readTargets(const ZQ_SvfCoefficients& r, float* target)
{
    target[SvfCoefficientRamp::valueG] = r.g;
    target[SvfCoefficientRamp::valueK] = r.k;
    target[SvfCoefficientRamp::valueM0] = r.m0;
    target[SvfCoefficientRamp::valueM1] = r.m1;
    target[SvfCoefficientRamp::valueM2] = r.m2;
}
} // namespace

void SvfCoefficientRamp::start(int32_t n)
{
    float target[valueCount];
    readTargets(*record, target);
    if (n == samples && record->g == lastTargetG)
    {
        // The record's new coefficients act at once; the glide goes on from them next time.
        active = 0;
        for (int i = 0; i < valueCount; ++i)
        {
            value[i] = target[i];
            increment[i] = 0.0f;
        }
        return;
    }
    active = 1;
    samples = n;
    lastTargetG = record->g;
    bool moving = false;
    for (int i = 0; i < valueCount; ++i)
    {
        increment[i] = n > 0 ? (target[i] - value[i]) / float(n) : 0.0f;
        if (value[i] + increment[i] == value[i])
        {
            value[i] = target[i];
            increment[i] = 0.0f;
        }
        moving = moving || increment[i] != 0.0f;
    }
    if (n > 0 && !moving)
    {
        step();
        active = 0;
    }
}

void SvfCoefficientRamp::advance()
{
    for (int i = 0; i < valueCount; ++i)
        value[i] += increment[i];
}

void SvfCoefficientRamp::writeMix()
{
    record->g = value[valueG];
    record->k = value[valueK];
    record->m0 = value[valueM0];
    record->m1 = value[valueM1];
    record->m2 = value[valueM2];
}

void SvfCoefficientRamp::step()
{
    advance();
    writeMix();
    const float g = value[valueG];
    record->a1 = ZOF_Vec4Ops::reciprocal((g + value[valueK]) * g + 1.0f);
    record->a2 = g * record->a1;
    record->a3 = g * record->a2;
}

void SvfCoefficientRamp::stepExact()
{
    advance();
    writeMix();
    const float g = value[valueG];
    record->a1 = 1.0f / ((g + value[valueK]) * g + 1.0f);
    record->a2 = g * record->a1;
    record->a3 = g * record->a2;
}

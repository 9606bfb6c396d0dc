#include "effect/SvfCoefficientRamp.h"

#include "effect/ZOF_Vec4.h"
#include "engine/ZQ_SvfCoefficients.h"

#include <cstddef>
#include <emmintrin.h>

namespace
{
// k, m0, m1, m2 lie side by side in the record as in the ramp's values, so they glide as four lanes
// beside g; each lane with the operations of one value.
static_assert(offsetof(ZQ_SvfCoefficients, m2) == offsetof(ZQ_SvfCoefficients, k) + 3 * sizeof(float));
static_assert(SvfCoefficientRamp::valueK + 3 == SvfCoefficientRamp::valueM2);

// The increment over n samples (0 for none); a value it would not change jumps to its target. True
// where it still moves.
bool startGlide(float& value, float& increment, float target, int32_t n)
{
    increment = n > 0 ? (target - value) / float(n) : 0.0f;
    if (value + increment == value)
    {
        value = target;
        increment = 0.0f;
    }
    return increment != 0.0f;
}

bool startGlides(float* values, float* increments, const float* targets, int32_t n)
{
    const __m128 value = _mm_loadu_ps(values), target = _mm_loadu_ps(targets);
    const __m128 increment =
        n > 0 ? _mm_div_ps(_mm_sub_ps(target, value), _mm_set1_ps(float(n))) : _mm_setzero_ps();
    const __m128 still = _mm_cmpeq_ps(_mm_add_ps(value, increment), value);
    const __m128 kept = _mm_andnot_ps(still, increment);
    _mm_storeu_ps(values, _mm_or_ps(_mm_and_ps(still, target), _mm_andnot_ps(still, value)));
    _mm_storeu_ps(increments, kept);
    return _mm_movemask_ps(_mm_cmpneq_ps(kept, _mm_setzero_ps())) != 0;
}
} // namespace

void SvfCoefficientRamp::start(int32_t n)
{
    const ZQ_SvfCoefficients& targets = *record;
    if (n == samples && targets.g == lastTargetG)
    {
        // The record's new coefficients act at once; the glide goes on from them next time.
        active = 0;
        value[valueG] = targets.g;
        increment[valueG] = 0.0f;
        _mm_storeu_ps(value + valueK, _mm_loadu_ps(&targets.k));
        _mm_storeu_ps(increment + valueK, _mm_setzero_ps());
        return;
    }
    active = 1;
    samples = n;
    lastTargetG = targets.g;
    const bool gMoves = startGlide(value[valueG], increment[valueG], targets.g, n);
    const bool mixMoves = startGlides(value + valueK, increment + valueK, &targets.k, n);
    if (n > 0 && !gMoves && !mixMoves)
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

#include "effect/ZOFfxDiffusor.h"

#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "engine/ZQ_SampleDelay.h"

#include <algorithm>
#include <cmath>

namespace
{
using ZOF::unit;
constexpr float goldenRatio = 0.618034f;
constexpr float diffusorSizeRatio = 0.78615135f;

// One stage on one line over the unit: each sample reads the ring `delay[i]` samples back (1 = the
// newest) between the two neighbouring samples, then writes v = x - b r and becomes b v + r.
void allpassUnit(ZQ_SampleDelay& ring, float* x, const float (&delay)[unit], float b)
{
    using namespace ZOF_Vec4Ops;
    alignas(16) int32_t back[unit];
    alignas(16) float fraction[unit];
    for (int32_t i = 0; i < unit; i += 4)
    {
        // floor, from the conversion toward zero.
        const ZOF_Vec4 d = ZOF_Vec4::load(delay + i);
        const __m128i truncated = _mm_cvttps_epi32(d.v);
        const ZOF_Vec4 above = greaterMask(intToFloat({_mm_castsi128_ps(truncated)}), d);
        const __m128i whole = _mm_add_epi32(truncated, _mm_castps_si128(above.v)); // minus 1 where above
        const ZOF_Vec4 wholeValue = intToFloat({_mm_castsi128_ps(whole)});
        (d - wholeValue).store(fraction + i);
        _mm_store_si128(reinterpret_cast<__m128i*>(back + i), _mm_add_epi32(whole, _mm_set1_epi32(1)));
    }
    const float* buffer = ring.getBuffer();
    const int32_t mask = ring.getMask();
    for (int32_t i = 0; i < unit; ++i)
    {
        const int32_t position = ring.getWritePos();
        const float nearer = buffer[(position - back[i]) & mask];
        const float further = buffer[(position - back[i] - 1) & mask];
        const float r = nearer + (further - nearer) * fraction[i];
        const float v = x[i] - b * r;
        ring.push(v);
        x[i] = b * v + r;
    }
}
} // namespace

float diffusorStageLength(float sizeMilliseconds, float sampleRate, int k)
{
    return std::max(sizeMilliseconds * sampleRate * 0.001f, 10.0f) * std::pow(goldenRatio, float(k));
}

void ZOFfxDiffusor::setUp(float sizeMilliseconds, float rate, int32_t samples, bool reset)
{
    float length = std::max(sizeMilliseconds * rate * 0.001f, 10.0f);
    for (ZOF_RunRamp& ramp : size)
    {
        ramp.setTarget(length, samples, reset);
        length *= goldenRatio;
    }
}

void ZOFfxDiffusor::process(float* pair, int32_t stageCount, float diffusionPercent,
                            ZQ_SampleDelay* const (&stageDelay)[stages][2])
{
    const int32_t used = std::clamp(stageCount, int32_t(1), int32_t(stages));
    const float b = diffusionPercent * 0.01f;
    float* left = pair;
    float* right = pair + unit;
    for (int32_t k = 0; k < used; ++k)
    {
        alignas(16) float delayLeft[unit], delayRight[unit];
        for (int32_t i = 0; i < unit; ++i)
        {
            delayLeft[i] = size[k].step();
            delayRight[i] = delayLeft[i] * diffusorSizeRatio;
        }
        allpassUnit(*stageDelay[k][0], left, delayLeft, b);
        allpassUnit(*stageDelay[k][1], right, delayRight, b);
    }
}

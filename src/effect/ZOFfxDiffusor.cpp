#include "effect/ZOFfxDiffusor.h"

#include "effect/ZOF_Unit.h"
#include "engine/ZQ_SampleDelay.h"

#include <algorithm>
#include <cmath>

namespace
{
using ZOF::unit;
constexpr float goldenRatio = 0.618034f;
constexpr float diffusorSizeRatio = 0.78615135f;

// Reads the ring `delay` samples back (1 = the newest) between the two neighbouring samples, then
// writes v = x - b r and returns b v + r.
inline float allpassStage(ZQ_SampleDelay& ring, float x, float delay, float b)
{
    const float whole = std::floor(delay);
    const float fraction = delay - whole;
    const int32_t back = int32_t(whole) + 1;
    const float* buffer = ring.getBuffer();
    const int32_t mask = ring.getMask();
    const int32_t position = ring.getWritePos();
    const float nearer = buffer[(position - back) & mask];
    const float further = buffer[(position - back - 1) & mask];
    const float r = nearer + (further - nearer) * fraction;
    const float v = x - b * r;
    ring.push(v);
    return b * v + r;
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
        ZQ_SampleDelay& ringLeft = *stageDelay[k][0];
        ZQ_SampleDelay& ringRight = *stageDelay[k][1];
        ZOF_RunRamp& ramp = size[k];
        for (int i = 0; i < unit; ++i)
        {
            const float e = ramp.step();
            left[i] = allpassStage(ringLeft, left[i], e, b);
            right[i] = allpassStage(ringRight, right[i], e * diffusorSizeRatio, b);
        }
    }
}

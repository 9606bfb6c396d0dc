#include "effect/ZOFfxPhaser.h"

#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "foundation/ZQ_FastMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using ZOF::unit;

// The memories of both lines side by side, line 0 in lane 0 and line 1 in lane 1 (2 and 3 repeat
// them); each lane with the operations of one line's chain.
struct PhaserLanes
{
    ZOF_Vec4 previousInput[4], previousOutput[4];

    explicit PhaserLanes(const ZOFphaserLine (&line)[2])
    {
        for (int s = 0; s < 4; ++s)
        {
            previousInput[s] = ZOF_Vec4::pair(line[0].previousInput[s], line[1].previousInput[s]);
            previousOutput[s] = ZOF_Vec4::pair(line[0].previousOutput[s], line[1].previousOutput[s]);
        }
    }

    ZOF_Vec4 sample(ZOF_Vec4 x, ZOF_Vec4 t, ZOF_Vec4 u)
    {
        ZOF_Vec4 in = x + u * previousOutput[3];
        for (int s = 0; s < 4; ++s)
        {
            const ZOF_Vec4 y = t * (in - previousOutput[s]) + previousInput[s];
            previousInput[s] = in;
            previousOutput[s] = y;
            in = y;
        }
        return in;
    }

    void storeInto(ZOFphaserLine (&line)[2]) const
    {
        for (int s = 0; s < 4; ++s)
            for (int j = 0; j < 2; ++j)
            {
                line[j].previousInput[s] = previousInput[s].lane(j);
                line[j].previousOutput[s] = previousOutput[s].lane(j);
            }
    }
};
} // namespace

// note / 12 - 3.75 with the note clamped to 0..136 without a branch: (|x| + 184 - |x - 136|) / 24 - 5.75.
float phaserCornerFrequency(float control)
{
    const float octaves = (std::fabs(control) + 184.0f - std::fabs(control - 136.0f)) / 24.0f - 5.75f;
    return 110.0f * fastExp2(octaves);
}

void ZOFfxPhaser::setUp(float control, float feedbackPercent, float sampleRate, int32_t samples)
{
    const float omega =
        std::min(2.0f * std::numbers::pi_v<float> * phaserCornerFrequency(control) / sampleRate, 0.999f);
    const float coefficientTarget = std::tan(omega) - 1.0f;
    const float feedbackTarget = feedbackPercent * 0.0089f;
    const float perSample = samples > 0 ? 1.0f / float(samples) : 0.0f;
    coefficientIncrement = (coefficientTarget - coefficient) * perSample;
    feedbackIncrement = (feedbackTarget - feedback) * perSample;
}

void ZOFfxPhaser::process(float* pair)
{
    float* left = pair;
    float* right = pair + unit;
    PhaserLanes lanes(line);
    // Every lane adds the same increments, so each holds the scalar glide's value.
    ZOF_Vec4 t = ZOF_Vec4::broadcast(coefficient), u = ZOF_Vec4::broadcast(feedback);
    const ZOF_Vec4 dt = ZOF_Vec4::broadcast(coefficientIncrement),
                   du = ZOF_Vec4::broadcast(feedbackIncrement);
    for (int i = 0; i < unit; ++i)
    {
        t = t + dt;
        u = u + du;
        const ZOF_Vec4 y = lanes.sample(ZOF_Vec4::pair(left[i], right[i]), t, u);
        left[i] = y.lane(0);
        right[i] = y.lane(1);
    }
    coefficient = t.lane(0);
    feedback = u.lane(0);
    lanes.storeInto(line);
}

void ZOFfxPhaser::clear()
{
    *this = {};
}

#include "effect/ZOFfxPhaser.h"

#include "effect/ZOF_Unit.h"
#include "foundation/ZQ_FastMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using ZOF::unit;

inline float phaserSample(ZOFphaserLine& m, float x, float t, float u)
{
    float in = x + u * m.previousOutput[3];
    for (int s = 0; s < 4; ++s)
    {
        const float y = t * (in - m.previousOutput[s]) + m.previousInput[s];
        m.previousInput[s] = in;
        m.previousOutput[s] = y;
        in = y;
    }
    return in;
}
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
    for (int i = 0; i < unit; ++i)
    {
        coefficient += coefficientIncrement;
        feedback += feedbackIncrement;
        left[i] = phaserSample(line[0], left[i], coefficient, feedback);
        right[i] = phaserSample(line[1], right[i], coefficient, feedback);
    }
}

void ZOFfxPhaser::clear()
{
    *this = {};
}

#include "effect/ZOFfxSideBand.h"

#include "effect/ZOF_Unit.h"

#include <cmath>
#include <numbers>

namespace
{
using ZOF::unit;
constexpr float branchA[2] = {0.12073212f, 0.66320205f};
constexpr float branchB[2] = {0.39036217f, 0.8907868f};
constexpr float twoPiF = 2.0f * std::numbers::pi_v<float>;

// sin(q pi / 2) and cos(q pi / 2) for q = 0, 1, 2, 3.
constexpr float quarterSine[4] = {0.0f, 1.0f, 0.0f, -1.0f};
constexpr float quarterCosine[4] = {1.0f, 0.0f, -1.0f, 0.0f};

inline float section(ZOFhalfbandSection& s, float c, float u)
{
    const float y = c * (u - s.output[1]) + s.input[1];
    s.input[1] = s.input[0];
    s.input[0] = u;
    s.output[1] = s.output[0];
    s.output[0] = y;
    return y;
}
} // namespace

float ZOFhalfbandLowpass::process(float u)
{
    const float outA = section(a[1], branchA[1], section(a[0], branchA[0], u));
    const float outB = section(b[1], branchB[1], section(b[0], branchB[0], u));
    const float y = outA + previousB;
    previousB = outB;
    return y;
}

void ZOFfxSideBand::setUp(float shift, float sampleRate)
{
    increment = std::numbers::pi_v<float> * 0.5f + 10.0f * shift / sampleRate;
}

// The oscillator rotates its sine and cosine per sample from one exact pair per unit; over 16 steps
// the recurrence stays within a few float roundings of the library functions. The phase itself is
// still advanced and wrapped sample by sample, so the next unit starts where the exact phase is.
void ZOFfxSideBand::process(float* pair)
{
    alignas(16) float sine[unit];
    alignas(16) float cosine[unit];
    const float stepSine = std::sin(increment);
    const float stepCosine = std::cos(increment);
    float p = phase + increment;
    p -= p > twoPiF ? twoPiF : 0.0f;
    float s = std::sin(p);
    float c = std::cos(p);
    for (int i = 0; i < unit; ++i)
    {
        sine[i] = s;
        cosine[i] = c;
        const float nextSine = s * stepCosine + c * stepSine;
        c = c * stepCosine - s * stepSine;
        s = nextSine;
    }
    phase = p;
    for (int i = 1; i < unit; ++i)
    {
        phase += increment;
        phase -= phase > twoPiF ? twoPiF : 0.0f;
    }

    for (int k = 0; k < 2; ++k)
    {
        float* samples = pair + k * unit;
        ZOFsideBandLine& m = line[k];
        for (int i = 0; i < unit; ++i)
        {
            const float x = samples[i];
            const float us = m.sine.process(x * quarterSine[i & 3]);
            const float uc = m.cosine.process(x * quarterCosine[i & 3]);
            samples[i] = us * sine[i] + uc * cosine[i];
        }
    }
}

void ZOFfxSideBand::clearMemory()
{
    line[0] = {};
    line[1] = {};
}

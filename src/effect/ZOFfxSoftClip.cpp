#include "effect/ZOFfxSoftClip.h"

#include "effect/ZOF_Unit.h"

#include <algorithm>
#include <cmath>

namespace
{
using ZOF::unit;
constexpr float clipBranchA[2] = {0.12073212f, 0.66320205f};
constexpr float clipBranchB[2] = {0.39036217f, 0.8907868f};
constexpr float downGain = 0.40093017f;
constexpr float knee = 1.2471f;

// Two first-order allpass sections in series; out[] holds each section's previous output, and the
// previous input of the second section is the first section's previous output.
inline float allpassPair(const float (&c)[2], float (&out)[2], float previousInput, float u)
{
    const float first = c[0] * (u - out[0]) + previousInput;
    const float second = c[1] * (first - out[1]) + out[0];
    out[0] = first;
    out[1] = second;
    return second;
}

float processSample(ZOFsoftClipLine& m, float x, float drive)
{
    const float e = drive * x;
    const float hA = allpassPair(clipBranchA, m.upA, m.previousInput, e);
    const float hB = allpassPair(clipBranchB, m.upB, m.previousInput, e);
    m.previousInput = e;
    const float clipA = softClipCurve(hA);
    const float clipB = softClipCurve(hB);
    // The branches swap on the way down.
    const float fromB = allpassPair(clipBranchA, m.downA, m.previousClipB, clipB);
    const float fromA = allpassPair(clipBranchB, m.downB, m.previousClipA, clipA);
    m.previousClipA = clipA;
    m.previousClipB = clipB;
    return (fromB + fromA) * downGain;
}
} // namespace

float softClipCurve(float h)
{
    const float l = std::min(std::fabs(h * 0.5f), knee);
    return std::copysign(l * (((0.18f - 0.16f * l) * l - 0.24f) * l + 1.0f), h);
}

void ZOFfxSoftClip::setUp(float newAmount)
{
    amount = std::clamp(newAmount, 0.0f, 100.0f);
}

void ZOFfxSoftClip::process(float* pair)
{
    const float drive = amount * 0.08f + knee;
    for (int k = 0; k < 2; ++k)
    {
        float* samples = pair + k * unit;
        for (int i = 0; i < unit; ++i)
            samples[i] = processSample(line[k], samples[i], drive);
    }
}

void ZOFfxSoftClip::clearMemory()
{
    line[0] = {};
    line[1] = {};
}

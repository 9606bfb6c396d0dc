#pragma once
// The editor's size steps: PCore's "GScale" values -3 to 10 choose the factors 0.7 to 2.0 of the
// unscaled size; the value 0 means that no size was chosen.
#include <cstdint>

namespace ZQ_GUIScale
{
constexpr int32_t numSteps = 14;
constexpr float factors[numSteps] = {0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f,
                                     1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f};

// The factor of a "GScale" value: 1 for none chosen (0) or a value outside the steps.
inline float factorOfValue(float value)
{
    if (value == 0.0f) return 1.0f;
    const int32_t step = int32_t(value + 3.0f);
    return step >= 0 && step < numSteps ? factors[step] : 1.0f;
}
} // namespace ZQ_GUIScale

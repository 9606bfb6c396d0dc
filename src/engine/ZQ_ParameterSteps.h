#pragma once
// How a parameter record is offered to hosts as stepped: the one rule every plug-in format follows, so
// that a value a host writes in one format means the same in another.
#include "engine/ZQ_ParameterInfo.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace ZQ_ParameterSteps
{
inline bool namedBypass(const char* text)
{
    const char* expected = "bypass";
    for (; *text && *expected; ++text, ++expected)
        if (std::tolower(static_cast<unsigned char>(*text)) != *expected) return false;
    return *text == 0 && *expected == 0;
}

// Named "Bypass" (long name or key, in any letter case).
inline bool isBypass(const ZQ_ParameterInfo& record)
{
    return namedBypass(record.name) || namedBypass(record.key);
}

// The number of steps between minimum and maximum; 0 for a continuous parameter. Selectors, integers
// and references to other parameters are stepped (at least one step), a bypass switch has one.
inline int32_t stepCount(const ZQ_ParameterInfo& record)
{
    if (isBypass(record)) return 1;
    if (record.kind() != ZQ_PARAM_INTEGER && record.kind() != ZQ_PARAM_REFERENCE) return 0;
    const long steps = std::lround(double(record.maxValue) - double(record.minValue));
    return steps >= 1 ? int32_t(steps) : 1;
}
} // namespace ZQ_ParameterSteps

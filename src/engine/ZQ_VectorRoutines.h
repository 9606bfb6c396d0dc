#pragma once
// Small routines over sample buffers and diagnostic output used across the engine.
#include "foundation/ZQ_Simd.h"

#include <cstdint>

// Replaces infinities and NaNs by 0 in `groups` groups of four floats.
void clearNonFiniteSamples(float* buffer, int32_t groups);

// Writes value into `groups` groups of four floats (a modulation row's values of a run).
inline void fillGroups(float* buffer, int32_t groups, float value)
{
    const ZQ_Vec4 v = simdSplat(value);
    for (int32_t g = 0; g < groups; ++g)
        simdStore(buffer + 4 * g, v);
}

// Writes `format` with one text and one double argument to the debug log.
void logStringAndDouble(const char* format, const char* text, double value);

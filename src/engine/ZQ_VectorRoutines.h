#pragma once
// Small routines over sample buffers and diagnostic output used across the engine.
#include <cstdint>

// Replaces infinities and NaNs by 0 in `groups` groups of four floats.
void clearNonFiniteSamples(float* buffer, int32_t groups);

// Writes `format` with one text and one double argument to the debug log.
void logStringAndDouble(const char* format, const char* text, double value);

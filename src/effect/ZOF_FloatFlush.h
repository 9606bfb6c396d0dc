#pragma once
// Values that must not stay in a line's memory: zero, denormals, infinities and NaN all become 0.
#include <bit>
#include <cstdint>

inline float flushNonNormal(float x)
{
    const uint32_t exponent = std::bit_cast<uint32_t>(x) & 0x7f800000u;
    return exponent == 0u || exponent == 0x7f800000u ? 0.0f : x;
}

#pragma once
// Scalar helpers used wherever a float becomes a whole number or a level in dB.
#include <bit>
#include <cmath>
#include <cstdint>

// floor(x + 0.5) in single precision: halves round up (2.5 gives 3, -2.5 gives -2); NaN and
// infinities pass through.
inline float roundHalfUp(float x)
{
    return std::floor(x + 0.5f);
}

// Fast base-2 logarithm for x > 0: the exponent plus a quadratic fit of log2 over the mantissa
// m in [1, 2); 0 for x <= 0. Multiplied by 6.0377364 it gives decibels.
inline float fastLog2(float x)
{
    if (x <= 0.0f) return 0.0f;
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xff) - 128);
    const float m = std::bit_cast<float>((bits & 0x7fffffu) | 0x3f800000u);
    return exponent + (2.0f - m / 3.0f) * m - 2.0f / 3.0f;
}

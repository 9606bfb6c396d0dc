#pragma once
// Fast powers of two for note-to-frequency and decibel conversions on the audio thread: the
// integer part goes into the exponent field, a cubic covers the fraction in [-0.5, 0.5].
#include <bit>
#include <cstdint>

namespace ZQ_FastMathDetail
{
// 1.5 * 2^23: adding it rounds a float to a whole number held in the low mantissa bits.
constexpr float roundingBias = 12582912.0f;

inline float exp2WithCubic(float x, float cubic)
{
    const float biased = x + roundingBias;
    const int32_t n = std::bit_cast<int32_t>(biased) - std::bit_cast<int32_t>(roundingBias);
    const float f = x - (biased - roundingBias);
    const float p = ((cubic * f + 0.22449434f) * f + 0.69606566f) * f + 1.0f;
    return std::bit_cast<float>(std::bit_cast<int32_t>(p) + (n << 23));
}
} // namespace ZQ_FastMathDetail

// 2^x for |x| below 126: exact at whole numbers, up to 1.3 % low for fractions just below them
// (the cubic fits the fraction on [0, 1), the rounding to nearest leaves it in [-0.5, 0.5]).
inline float fastExp2(float x)
{
    return ZQ_FastMathDetail::exp2WithCubic(x, 0.07944024f);
}

// Linear gain of a level in dB: 0 below -120 dB (and for NaN). The factor 0.16562499 (slightly below
// log2(10)/20) and the cubic's coefficient are those the level laws of the engine were tuned with.
inline float fastDbToGain(float decibels)
{
    if (!(decibels >= -120.0f)) return 0.0f;
    return ZQ_FastMathDetail::exp2WithCubic(decibels * 0.16562499f, 0.079440236f);
}

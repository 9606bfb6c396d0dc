#pragma once
// Values that must not stay in a signal or a filter memory: zero, denormals, infinities and NaN all become +0.
#include <bit>
#include <cstdint>
#include <emmintrin.h>

inline float flushNonNormal(float x)
{
    const uint32_t exponent = std::bit_cast<uint32_t>(x) & 0x7f800000u;
    return exponent == 0u || exponent == 0x7f800000u ? 0.0f : x;
}

// The same on four lanes.
inline __m128 flushNonNormal(__m128 x)
{
    const __m128i exponentBits = _mm_set1_epi32(0x7f800000);
    const __m128i exponent = _mm_and_si128(_mm_castps_si128(x), exponentBits);
    const __m128i gone =
        _mm_or_si128(_mm_cmpeq_epi32(exponent, _mm_setzero_si128()), _mm_cmpeq_epi32(exponent, exponentBits));
    return _mm_andnot_ps(_mm_castsi128_ps(gone), x);
}

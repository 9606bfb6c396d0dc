#pragma once
// Four-lane float arithmetic of the delay engine: the four lines are laid out as lanes, so set-up and
// the block process treat them with one operation each.
#include "effect/ZOF_CpuFeatures.h"

#include <cstdint>
#include <emmintrin.h>
#include <smmintrin.h>

struct ZOF_Vec4
{
    __m128 v;

    static ZOF_Vec4 broadcast(float x) { return {_mm_set1_ps(x)}; }
    static ZOF_Vec4 load(const float* lanes) { return {_mm_loadu_ps(lanes)}; }
    // Lanes a, b, a, b: the two channels of a stereo pair.
    static ZOF_Vec4 pair(float a, float b) { return {_mm_setr_ps(a, b, a, b)}; }
    void store(float* lanes) const { _mm_storeu_ps(lanes, v); }
    float lane(int i) const
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, v);
        return lanes[i & 3];
    }

    friend ZOF_Vec4 operator+(ZOF_Vec4 a, ZOF_Vec4 b) { return {_mm_add_ps(a.v, b.v)}; }
    friend ZOF_Vec4 operator-(ZOF_Vec4 a, ZOF_Vec4 b) { return {_mm_sub_ps(a.v, b.v)}; }
    friend ZOF_Vec4 operator-(ZOF_Vec4 a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
    friend ZOF_Vec4 operator*(ZOF_Vec4 a, ZOF_Vec4 b) { return {_mm_mul_ps(a.v, b.v)}; }
    friend ZOF_Vec4 operator/(ZOF_Vec4 a, ZOF_Vec4 b) { return {_mm_div_ps(a.v, b.v)}; }
    friend ZOF_Vec4 operator&(ZOF_Vec4 a, ZOF_Vec4 b) { return {_mm_and_ps(a.v, b.v)}; }
    friend ZOF_Vec4 operator|(ZOF_Vec4 a, ZOF_Vec4 b) { return {_mm_or_ps(a.v, b.v)}; }
};

namespace ZOF_Vec4Ops
{
// All bits set in a lane where the comparison holds.
inline ZOF_Vec4 equalMask(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_cmpeq_ps(a.v, b.v)};
}
inline ZOF_Vec4 lessMask(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_cmplt_ps(a.v, b.v)};
}
inline ZOF_Vec4 lessOrEqualMask(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_cmple_ps(a.v, b.v)};
}
inline ZOF_Vec4 greaterMask(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_cmpgt_ps(a.v, b.v)};
}
inline ZOF_Vec4 greaterOrEqualMask(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_cmpge_ps(a.v, b.v)};
}
// a where the mask is set, else b.
inline ZOF_Vec4 select(ZOF_Vec4 mask, ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
}
// The same with SSE 4.1's blend, for code built for AVX; the mask sets or clears whole lanes.
ZOF_TARGET_AVX inline ZOF_Vec4 blend(ZOF_Vec4 mask, ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_blendv_ps(b.v, a.v, mask.v)};
}
// The instruction set a template of wide code is built for, and the choice by mask it makes there.
enum class Encoding
{
    sse2,
    avx,
};
template <Encoding encoding> ZOF_Vec4 choose(ZOF_Vec4 mask, ZOF_Vec4 a, ZOF_Vec4 b)
{
    if constexpr (encoding == Encoding::avx)
        return blend(mask, a, b);
    else
        return select(mask, a, b);
}
// As std::min(b, a) and std::max(b, a) lane by lane: a where a < b (a > b), else b.
inline ZOF_Vec4 minimum(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_min_ps(a.v, b.v)};
}
inline ZOF_Vec4 maximum(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_max_ps(a.v, b.v)};
}
inline ZOF_Vec4 absolute(ZOF_Vec4 a)
{
    return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)))};
}
inline ZOF_Vec4 bitwiseNot(ZOF_Vec4 a)
{
    return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))};
}

// Lanes read as 32-bit integers.
inline ZOF_Vec4 addInt(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_castsi128_ps(_mm_add_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v)))};
}
inline ZOF_Vec4 subtractInt(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return {_mm_castsi128_ps(_mm_sub_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v)))};
}
inline ZOF_Vec4 shiftLeft23(ZOF_Vec4 a)
{
    return {_mm_castsi128_ps(_mm_slli_epi32(_mm_castps_si128(a.v), 23))};
}
inline ZOF_Vec4 intToFloat(ZOF_Vec4 a)
{
    return {_mm_cvtepi32_ps(_mm_castps_si128(a.v))};
}

// Correctly rounded 1 / x: the processor's estimate (rcpps) gives other bits on other vendors' processors.
inline ZOF_Vec4 reciprocal(ZOF_Vec4 x)
{
    return ZOF_Vec4::broadcast(1.0f) / x;
}
inline float reciprocal(float x)
{
    return 1.0f / x;
}
inline ZOF_Vec4 squareRoot(ZOF_Vec4 x)
{
    return {_mm_sqrt_ps(x.v)};
}

// Lanes picked by index: result lane i is a's lane Li.
template <int L0, int L1, int L2, int L3> inline ZOF_Vec4 shuffle(ZOF_Vec4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(L3, L2, L1, L0))};
}

inline ZOF_Vec4 broadcastLane0(ZOF_Vec4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(0, 0, 0, 0))};
}
inline ZOF_Vec4 broadcastLane2(ZOF_Vec4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 2, 2, 2))};
}
inline ZOF_Vec4 broadcastLane3(ZOF_Vec4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 3, 3, 3))};
}

// Rows become columns.
inline void transpose(ZOF_Vec4& a, ZOF_Vec4& b, ZOF_Vec4& c, ZOF_Vec4& d)
{
    _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
}

// 2^x as fastExp2 and fastDbToGain do it, lane by lane: the rounding bias 1.5 * 2^23 splits x into n
// and f in [-0.5, 0.5]; the cubic covers 2^f and n goes into the exponent bits.
inline ZOF_Vec4 exp2WithCubic(ZOF_Vec4 x, float cubic)
{
    const ZOF_Vec4 bias = ZOF_Vec4::broadcast(12582912.0f);
    const ZOF_Vec4 biased = x + bias;
    const ZOF_Vec4 n = subtractInt(biased, bias);
    const ZOF_Vec4 f = x - (biased - bias);
    const ZOF_Vec4 p = ((ZOF_Vec4::broadcast(cubic) * f + ZOF_Vec4::broadcast(0.22449434f)) * f +
                        ZOF_Vec4::broadcast(0.69606566f)) *
                           f +
                       ZOF_Vec4::broadcast(1.0f);
    return addInt(p, shiftLeft23(n));
}
// 2^x to float precision in each lane, for x up to 126 (and NaN, which stays NaN); 0 below -125: the
// whole part goes into the exponent, the degree-7 Taylor series of 2^f covers the fraction in [-0.5, 0.5].
inline ZOF_Vec4 exp2Precise(ZOF_Vec4 x)
{
    const ZOF_Vec4 clamped = minimum(ZOF_Vec4::broadcast(126.0f), x);
    const __m128i whole = _mm_cvtps_epi32(clamped.v);
    const ZOF_Vec4 f = clamped - ZOF_Vec4{_mm_cvtepi32_ps(whole)};
    constexpr float c[] = {1.0f,          0.69314718f,   0.24022651f,   0.055504109f,
                           0.0096181291f, 0.0013333558f, 1.5403530e-4f, 1.5252734e-5f};
    ZOF_Vec4 p = ZOF_Vec4::broadcast(c[7]);
    for (int k = 6; k >= 0; --k)
        p = p * f + ZOF_Vec4::broadcast(c[k]);
    const ZOF_Vec4 scaled{_mm_castsi128_ps(_mm_add_epi32(_mm_castps_si128(p.v), _mm_slli_epi32(whole, 23)))};
    return scaled & bitwiseNot(lessMask(x, ZOF_Vec4::broadcast(-125.0f)));
}
inline ZOF_Vec4 fastExp(ZOF_Vec4 x)
{
    return exp2WithCubic(x * ZOF_Vec4::broadcast(1.442695041f), 0.07944024f);
}
// fastDbToGain of each lane: 0 below -120 dB and for NaN.
inline ZOF_Vec4 dbToGain(ZOF_Vec4 decibels)
{
    return select(greaterOrEqualMask(decibels, ZOF_Vec4::broadcast(-120.0f)),
                  exp2WithCubic(decibels * ZOF_Vec4::broadcast(0.16562499f), 0.079440236f),
                  ZOF_Vec4::broadcast(0.0f));
}
// fastLog2 of each lane for positive lanes: the exponent plus a quadratic of the mantissa in [1, 2).
inline ZOF_Vec4 fastLog2(ZOF_Vec4 x)
{
    const __m128i bits = _mm_castps_si128(x.v);
    const ZOF_Vec4 exponent{_mm_cvtepi32_ps(
        _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xff)), _mm_set1_epi32(128)))};
    const ZOF_Vec4 m{_mm_castsi128_ps(
        _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x7fffff)), _mm_set1_epi32(0x3f800000)))};
    return exponent + (ZOF_Vec4::broadcast(2.0f) - m / ZOF_Vec4::broadcast(3.0f)) * m -
           ZOF_Vec4::broadcast(2.0f / 3.0f);
}
// Level in dB as the engine's meters and detectors take it: -120 below 1e-5 (and for NaN).
inline ZOF_Vec4 decibels(ZOF_Vec4 level)
{
    return select(greaterOrEqualMask(level, ZOF_Vec4::broadcast(1e-5f)),
                  fastLog2(level) * ZOF_Vec4::broadcast(6.0377364f), ZOF_Vec4::broadcast(-120.0f));
}
} // namespace ZOF_Vec4Ops

// out = a * gA + b * gB over 16 samples; the pair by index: 0 (1, 0), 1 (0, 1), 2 (0.707, 0.707),
// 3 (0, 0). Used to derive a line's input from the stereo bus. Every gain is +0 or positive, so +0 in
// gives +0 out.
void mixPair16(float* out, const float* a, const float* b, int32_t index);
// The same into out[0] to out[count - 1] by their indices; on a and b at +0, +0 without the arithmetic.
void mixPairs16(float (*out)[16], const int32_t* indices, int32_t count, const float* a, const float* b);

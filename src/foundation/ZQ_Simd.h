#pragma once
// Lane-wise operations on four floats in one SSE register (lane 0 first). Each is one instruction
// (or a fixed short sequence) so the audio and drawing loops stay vectorised.
#include <xmmintrin.h>

using ZQ_Vec4 = __m128;

// Unaligned loads and stores: callers keep their lanes in plain float arrays.
inline ZQ_Vec4 simdLoad(const float* lanes)
{
    return _mm_loadu_ps(lanes);
}
inline void simdStore(float* lanes, const ZQ_Vec4& v)
{
    _mm_storeu_ps(lanes, v);
}

inline ZQ_Vec4 simdSet4(float a, float b, float c, float d)
{
    return _mm_setr_ps(a, b, c, d);
}
inline ZQ_Vec4 simdSplat(float x)
{
    return _mm_set1_ps(x);
}
inline ZQ_Vec4 simdSplatLane1(const ZQ_Vec4& v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
}
inline float simdFirstLane(const ZQ_Vec4& v)
{
    return _mm_cvtss_f32(v);
}

inline ZQ_Vec4 simdAdd(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_add_ps(a, b);
}
inline ZQ_Vec4 simdSub(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_sub_ps(a, b);
}
inline ZQ_Vec4 simdMul(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_mul_ps(a, b);
}
inline ZQ_Vec4 vec4Div(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_div_ps(a, b);
}

// SSE rule: a lane holding a NaN in either operand yields the lane of b.
inline ZQ_Vec4 vec4Min(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_min_ps(a, b);
}
inline ZQ_Vec4 simdMax(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_max_ps(a, b);
}

inline ZQ_Vec4 simdAbs(const ZQ_Vec4& v)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}
inline ZQ_Vec4 vec4And(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_and_ps(a, b);
}

// Lane masks: all bits set where true. A NaN lane is false in the ordered compares, true in vec4NotEqual.
inline ZQ_Vec4 vec4Greater(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_cmpgt_ps(a, b);
}
inline ZQ_Vec4 vec4Less(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_cmplt_ps(a, b);
}
inline ZQ_Vec4 vec4LessEqual(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_cmple_ps(a, b);
}
inline ZQ_Vec4 vec4NotEqual(const ZQ_Vec4& a, const ZQ_Vec4& b)
{
    return _mm_cmpneq_ps(a, b);
}

// Bit i is the sign bit of lane i (negative zero and negative NaN count).
inline int vec4SignMask(const ZQ_Vec4& v)
{
    return _mm_movemask_ps(v);
}

// 1 / v and 1 / sqrt(v), correctly rounded. Not the processor's estimate instructions (rcpps, rsqrtps):
// their bits differ between vendors, and the sound must not.
inline ZQ_Vec4 simdReciprocal4(const ZQ_Vec4& v)
{
    return _mm_div_ps(_mm_set1_ps(1.0f), v);
}
inline ZQ_Vec4 vec4Rsqrt(const ZQ_Vec4& v)
{
    return _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(v));
}

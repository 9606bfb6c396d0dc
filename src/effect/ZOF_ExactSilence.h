#pragma once
// Exact silence: every bit zero (+0.0). A stage whose input and memories are all +0 gives +0 and keeps
// its memories, so it may be left out with the same result to the bit; -0, denormals and anything else
// take the full path.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// n floats from values, n a multiple of 4.
inline bool isExactSilence(const float* values, int32_t n)
{
    __m128i bits = _mm_setzero_si128();
    for (int32_t i = 0; i < n; i += 4)
        bits = _mm_or_si128(bits, _mm_castps_si128(_mm_loadu_ps(values + i)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) == 0xffff;
}

// Memories of any layout without padding (floats, doubles, their vectors).
template <class T> bool hasOnlyZeroBits(const T& memory)
{
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    uint32_t bits = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&memory);
    for (size_t i = 0; i < sizeof(T); i += sizeof(uint32_t))
    {
        uint32_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        bits |= word;
    }
    return bits == 0;
}

#pragma once
// The normal blend written out byte by byte, and rows of every kind of pixel the blits meet: what the
// row kernels of the blends and blits are held to.
#include "gui/graphics/ZQ_BlendMode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace BlendTest
{
// The normal mode byte by byte: the source's byte plus what a source of its alpha keeps of the
// destination's, saturated.
inline uint32_t normalByBytes(uint32_t destination, uint32_t source)
{
    const uint32_t keep = 255u - (source >> 24);
    uint32_t result = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const uint32_t sum = scaleByte((destination >> shift) & 0xFFu, keep) + ((source >> shift) & 0xFFu);
        result |= std::min(sum, 255u) << shift;
    }
    return result;
}

// Pixels of every kind the blits meet: clear, opaque, premultiplied at many alphas, alpha 0 with colour
// left in it, colour above its alpha.
inline std::vector<uint32_t> mixedPixels(size_t count, uint32_t seed)
{
    std::vector<uint32_t> pixels(count);
    uint32_t state = seed;
    for (uint32_t& pixel : pixels)
    {
        state = state * 1664525u + 1013904223u;
        const uint32_t alpha = state >> 24;
        const uint32_t level = (state >> 8) & 0xFFu;
        switch ((state >> 4) % 6u)
        {
        case 0: pixel = 0u; break;
        case 1: pixel = 0xFF000000u | (state & 0xFFFFFFu); break;
        case 2: pixel = alpha << 24 | (level * alpha / 255u) * 0x010101u; break;
        case 3: pixel = state & 0x00FFFFFFu; break;
        case 4: pixel = state; break;
        default: pixel = alpha << 24 | (std::min(level, alpha) << 16) | (alpha / 2u << 8) | alpha; break;
        }
    }
    return pixels;
}
} // namespace BlendTest

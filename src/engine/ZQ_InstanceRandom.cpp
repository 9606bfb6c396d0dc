#include "engine/ZQ_InstanceRandom.h"

#include <bit>

float ZQ_InstanceRandom::next()
{
    // Arithmetic shifts of signed words; the products wrap as 32-bit values.
    z = int32_t(36969u * uint32_t(z & 65535) + uint32_t(z >> 16));
    w = int32_t(18000u * uint32_t(w & 65535) + uint32_t(w >> 16));
    uint32_t bits = (uint32_t(z) << 16) + uint32_t(w);
    return std::bit_cast<float>((bits & 0x7fffff) | 0x3f800000) - 1.0f;
}

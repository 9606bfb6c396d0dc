#include "effect/ZOF_Vec4.h"

#include "effect/ZOF_ExactSilence.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace
{
struct GainPair
{
    float a;
    float b;
};

constexpr GainPair mixGains[4] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.707f, 0.707f}, {0.0f, 0.0f}};
constexpr bool signBitSet(float x)
{
    return (std::bit_cast<uint32_t>(x) >> 31) != 0;
}
// What the engine counts on where the bus is +0: no gain negative, not even -0.
constexpr bool everyGainUnsigned()
{
    for (const GainPair& g : mixGains)
        if (signBitSet(g.a) || signBitSet(g.b)) return false;
    return true;
}
static_assert(everyGainUnsigned());
} // namespace

void mixPair16(float* out, const float* a, const float* b, int32_t index)
{
    // Values outside the input list select silence, like "None".
    const GainPair gains = index >= 0 && index < 4 ? mixGains[index] : mixGains[3];
    const ZOF_Vec4 gA = ZOF_Vec4::broadcast(gains.a);
    const ZOF_Vec4 gB = ZOF_Vec4::broadcast(gains.b);
    for (int i = 0; i < 16; i += 4)
        (ZOF_Vec4::load(a + i) * gA + ZOF_Vec4::load(b + i) * gB).store(out + i);
}

void mixPairs16(float (*out)[16], const int32_t* indices, int32_t count, const float* a, const float* b)
{
    if (isExactSilence(a, 16) && isExactSilence(b, 16))
        std::fill_n(out[0], 16 * count, 0.0f);
    else
        for (int32_t k = 0; k < count; ++k)
            mixPair16(out[k], a, b, indices[k]);
}

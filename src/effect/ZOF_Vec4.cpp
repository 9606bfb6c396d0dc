#include "effect/ZOF_Vec4.h"

namespace
{
struct GainPair
{
    float a;
    float b;
};

constexpr GainPair mixGains[4] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.707f, 0.707f}, {0.0f, 0.0f}};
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

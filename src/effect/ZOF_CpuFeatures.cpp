#include "effect/ZOF_CpuFeatures.h"

namespace
{
struct Features
{
    bool avx, avx2;
};

const Features features = []
{
    __builtin_cpu_init();
    return Features{__builtin_cpu_supports("avx") != 0, __builtin_cpu_supports("avx2") != 0};
}();
} // namespace

bool processorHasAvx()
{
    return features.avx;
}

bool processorHasAvx2()
{
    return features.avx2;
}

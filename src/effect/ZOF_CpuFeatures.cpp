/*
 * Queries the processor once into a constant that both checks read, combined with an atomic switch
 * that can withdraw the wide code later.
 */
#include "effect/ZOF_CpuFeatures.h"

#include <atomic>

namespace
{
// Each with FMA, which all the wide code is compiled for.
struct Features
{
    bool avx, avx2;
};

const Features features = []
{
    // Static initialization may run before the runtime's own detection, so the feature data is set
    // up here.
    __builtin_cpu_init();
    const bool fma = __builtin_cpu_supports("fma") != 0;
    return Features{fma && __builtin_cpu_supports("avx") != 0, fma && __builtin_cpu_supports("avx2") != 0};
}();

std::atomic<bool> sse2Only{false};
} // namespace

bool processorHasAvxFma()
{
    return features.avx && !sse2Only.load(std::memory_order_relaxed);
}

bool processorHasAvx2Fma()
{
    return features.avx2 && !sse2Only.load(std::memory_order_relaxed);
}

void useSse2Only(bool only)
{
    sse2Only.store(only, std::memory_order_relaxed);
}

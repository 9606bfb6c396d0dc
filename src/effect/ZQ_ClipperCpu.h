#pragma once
// What the processor offers the clipper's kernels. The AVX kernels are compiled for AVX alone (no FMA,
// so no contraction changes a bit) and only called where the processor has it.
#define ZQ_AVX __attribute__((target("avx"))) inline

// Decided while the library loads, so the render thread never waits on a first-use guard.
inline const bool clipperProcessorHasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

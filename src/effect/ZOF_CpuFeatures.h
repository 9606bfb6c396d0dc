#pragma once
// What the processor offers beyond SSE2, decided once while the library loads, so the render thread
// never waits on a first-use guard. The wide code is compiled for AVX or AVX2 together with FMA and runs
// only where these say so; a processor with AVX but no FMA takes the SSE2 code. A multiply-add is fused
// only where the code says so (the library is built without contraction): one rounding instead of two,
// bits that differ from the SSE2 code's by that rounding.
bool processorHasAvxFma();
bool processorHasAvx2Fma();
// For tests: the SSE2 code alone, as on a processor without AVX, to compare both on one machine.
void useSse2Only(bool only);

#define ZOF_TARGET_AVX __attribute__((target("avx,fma")))
#define ZOF_TARGET_AVX2 __attribute__((target("avx2,fma")))

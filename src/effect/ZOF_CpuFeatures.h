#pragma once
// What the processor offers beyond SSE2, decided once while the library loads, so the render thread
// never waits on a first-use guard. Code compiled for AVX or AVX2 (never FMA, so nothing is contracted
// and the bits stay those of the SSE2 code) runs only where these say so.
bool processorHasAvx();
bool processorHasAvx2();
// For tests: the SSE2 code alone, as on a processor without AVX, to compare both on one machine.
void useSse2Only(bool only);

#define ZOF_TARGET_AVX __attribute__((target("avx")))
#define ZOF_TARGET_AVX2 __attribute__((target("avx2")))

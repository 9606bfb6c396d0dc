// Cost per base-rate stereo frame of the output clipper's kernels: upsampling, one anti-aliased curve
// per channel on every oversampled sample, downsampling. 4x oversampling at 48 kHz, 2x at 96 kHz, in
// 64-frame chunks as the engine renders them; FTZ/DAZ on as on the render thread.
#include "effect/ADAA1.h"
#include "effect/ADAA2.h"
#include "effect/CheatClip.h"
#include "effect/HardClip.h"
#include "effect/SoftClip.h"
#include "effect/StandardNL.h"
#include "effect/ZQ_Polyphase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <xmmintrin.h>

namespace
{
constexpr int frames = 64;
constexpr int maxFactor = 4;

struct alignas(16) Interleaved
{
    float samples[frames * maxFactor * 2];
};

int factorForRate(int sampleRate)
{
    return sampleRate < 64000 ? 4 : 2;
}

// A chunk of two sines of the given amplitudes and the oversampler the clipper uses.
struct Chunk
{
    float left[frames], right[frames];
    Interleaved buffer;
    ZQ_Polyphase poly;

    Chunk(float leftAmplitude, float rightAmplitude)
    {
        for (int i = 0; i < frames; ++i)
        {
            left[i] = leftAmplitude * std::sin(0.21f * i);
            right[i] = rightAmplitude * std::cos(0.13f * i);
        }
        poly.fullQuality = true;
    }
};

template <class Clip> void BM_Clipper(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
    const int sampleRate = static_cast<int>(state.range(0));
    const int factor = factorForRate(sampleRate);

    Chunk chunk(2.5f, 1.5f);
    auto& [left, right, buffer, poly] = chunk;
    Clip clipLeft, clipRight;

    for (auto _ : state)
    {
        poly.upsample_Interleave(buffer.samples, left, right, frames, factor);
        for (int i = 0; i < frames * factor; ++i)
        {
            buffer.samples[2 * i] = clipLeft.processSample(buffer.samples[2 * i]);
            buffer.samples[2 * i + 1] = clipRight.processSample(buffer.samples[2 * i + 1]);
        }
        poly.downsample_DeInterleave(left, right, buffer.samples, frames, factor);
        benchmark::ClobberMemory();
        // Keep the loop's input a loud signal instead of letting it shrink through repeated clipping.
        left[0] = left[0] > 0.0f ? -2.5f : 2.5f;
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["factor"] = factor;
    // Processing time per second of stereo audio at this rate (shown in time units: 1ms is 0.1 % of a core).
    state.counters["cpu_per_audio_second"] =
        benchmark::Counter(static_cast<double>(frames) / sampleRate,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void rates(benchmark::internal::Benchmark* b)
{
    b->Arg(48000)->Arg(96000);
}

// The oversampler's round trip alone, as the clipper runs it: what the stages cost without a curve.
void BM_OversamplerRoundTrip(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
    const int factor = factorForRate(static_cast<int>(state.range(0)));
    Chunk chunk(0.8f, 0.6f);
    auto& [left, right, buffer, poly] = chunk;
    for (auto _ : state)
    {
        poly.upsample_Interleave(buffer.samples, left, right, frames, factor);
        poly.downsample_DeInterleave(left, right, buffer.samples, frames, factor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ns_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_OversamplerRoundTrip)->Apply(rates);
BENCHMARK(BM_Clipper<HardClip<StandardNL>>)->Apply(rates);
BENCHMARK(BM_Clipper<HardClip<ADAA1>>)->Apply(rates);
BENCHMARK(BM_Clipper<HardClip<ADAA2>>)->Apply(rates);
BENCHMARK(BM_Clipper<CheatClip<ADAA1>>)->Apply(rates);
BENCHMARK(BM_Clipper<SoftClip<ADAA1>>)->Apply(rates);
BENCHMARK(BM_Clipper<SoftClip<ADAA2>>)->Apply(rates);
} // namespace

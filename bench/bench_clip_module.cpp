// Cost per base-rate stereo frame of the output clipper module "CLIP" as the main loop runs it: level,
// ceiling, 4x (48 kHz) or 2x (96 kHz) oversampling, the selected curve and the meter, in 64-frame
// calls; FTZ/DAZ on as on the render thread.
#include "effect/ZQ_ClipperImpl.h"

#include "ModuleTestHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <xmmintrin.h>

namespace
{
constexpr int frames = 64;

void BM_ClipModule(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
    const int sampleRate = static_cast<int>(state.range(0));
    const auto algorithm = static_cast<float>(state.range(1));

    ModuleTestHost host;
    auto* clip = new ZQ_ClipperImpl(&host, "CLIP: Clipper", nullptr);
    host.addModule(clip);
    clip->levelOwner = host.root;
    host.context.setSampleRate(sampleRate);
    host.engage();
    host.setParameterValue(host.findParameterIndex("CLIP", "Algo"), algorithm, false);
    host.setParameterValue(host.findParameterIndex("CLIP", "Thresh"), ZQ_ClipperImpl::k_0dB, false);

    float left[frames], right[frames];
    for (int i = 0; i < frames; ++i)
    {
        left[i] = 2.5f * std::sin(0.21f * i);
        right[i] = 1.5f * std::cos(0.13f * i);
    }
    for (auto _ : state)
    {
        // The module works in place: give it a fresh loud chunk each call.
        std::copy_n(left, frames, host.context.channel(0));
        std::copy_n(right, frames, host.context.channel(1));
        host.renderChunk(4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["factor"] = ZQ_ClipperImpl::oversamplingFactor(float(sampleRate));
    state.counters["ns_per_frame"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_per_audio_second"] =
        benchmark::Counter(static_cast<double>(frames) / sampleRate,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ratesAndAlgorithms(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rate", "algo"});
    for (int rate : {48000, 96000})
        for (int algorithm :
             {ZQ_ClipperImpl::bypass, ZQ_ClipperImpl::hard, ZQ_ClipperImpl::medium, ZQ_ClipperImpl::soft})
            b->Args({rate, algorithm});
}

BENCHMARK(BM_ClipModule)->Apply(ratesAndAlgorithms);
} // namespace

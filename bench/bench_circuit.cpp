// Cost of running a circuit of pass-through modules: 10 s of 48 kHz stereo per iteration,
// in chunks of 64 samples, reported per sample.
#include "ModuleTestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>

static void BM_PassThroughCircuit(benchmark::State& state)
{
    const int32_t modules = int32_t(state.range(0));
    const int32_t seconds = 10;
    const int32_t samples = 48000 * seconds;
    ModuleTestHost host;
    for (int32_t i = 0; i < modules; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "PT%d: Pass %d", i, i);
        host.addModule(new PassThroughModule(&host, name));
    }
    host.engage();
    for (int c = 0; c < 2; ++c)
        std::fill(host.context.channel(c), host.context.channel(c) + 64, 0.5f);

    for (auto _ : state)
    {
        host.render(samples / 16);
        benchmark::DoNotOptimize(host.context.channel(0)[63]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * samples);
    state.counters["per_sample"] = benchmark::Counter(
        double(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PassThroughCircuit)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

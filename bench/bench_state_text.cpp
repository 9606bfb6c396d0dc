// Writing and reading the state text and the compact state of the test product.
#include "StateTestHost.h"

#include <benchmark/benchmark.h>

#include <string>

static void BM_WriteStateText(benchmark::State& state)
{
    StateTestHost host;
    for (auto _ : state)
    {
        int32_t length = 0;
        benchmark::DoNotOptimize(host.paraMan->getStateInfo(&length, nullptr));
    }
}
BENCHMARK(BM_WriteStateText);

static void BM_ReadStateText(benchmark::State& state)
{
    StateTestHost host;
    const std::string text = host.save();
    for (auto _ : state)
        host.load(text, 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadStateText);

static void BM_CompactStateRoundTrip(benchmark::State& state)
{
    StateTestHost host;
    host.save();
    for (auto _ : state)
    {
        int32_t length = 0;
        const char* data = host.paraMan->getBinaryState(&length);
        host.paraMan->setBinaryState(data);
    }
}
BENCHMARK(BM_CompactStateRoundTrip);

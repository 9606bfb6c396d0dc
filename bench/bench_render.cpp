// Cost of the render entry with the pass-through test product behind the base latency, by host
// block size, reported per sample.
#include "TestProduct.h"

#include "engine/ZQ_RenderContext.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_ProcessPassThrough(benchmark::State& state)
{
    const int32_t blockSize = int32_t(state.range(0));
    TestProduct product;
    product.start();
    ZQ_RenderContext* context = product.getRenderContext();
    context->setSampleRate(48000.0);
    product.reset();
    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].assign(size_t(blockSize), 0.25f);
        out[ch].assign(size_t(blockSize), 0.0f);
        context->inputs[ch] = in[ch].data();
        context->outputs[ch] = out[ch].data();
    }
    context->numSamples = uint32_t(blockSize);
    for (auto _ : state)
    {
        product.process();
        benchmark::DoNotOptimize(out[0].back());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * blockSize);
}
BENCHMARK(BM_ProcessPassThrough)->Arg(16)->Arg(64)->Arg(100)->Arg(512)->Arg(4096);

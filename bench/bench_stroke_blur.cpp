// The drawing context's strokePolyline over a 200-point wave of width 3, and gaussianBlur of radius 3
// and 15 over a 256 x 256 buffer.
#include "support/TestContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

static void BM_StrokePolyline(benchmark::State& state)
{
    TestContext context;
    context.setSize(256, 256);
    context.setColour(0.2f, 0.6f, 0.9f, 1.0f);
    std::vector<ZQ_Point> wave;
    for (int32_t i = 0; i < 200; ++i)
        wave.push_back({8.0f + 1.2f * float(i), 128.0f + 90.0f * std::sin(float(i) * 0.1f)});
    for (auto _ : state)
    {
        context.strokePolyline(wave.data(), int32_t(wave.size()), 3.0f, false);
        benchmark::DoNotOptimize(context.getPixels());
    }
}
BENCHMARK(BM_StrokePolyline);

static void BM_GaussianBlur(benchmark::State& state)
{
    TestContext context;
    context.setSize(256, 256);
    for (int32_t i = 0; i < 256 * 256; ++i)
        context.getPixels()[i] = (i * 2654435761u) | 0xFF000000u;
    for (auto _ : state)
    {
        context.gaussianBlur(float(state.range(0)));
        benchmark::DoNotOptimize(context.getPixels());
    }
}
BENCHMARK(BM_GaussianBlur)->Arg(3)->Arg(15);

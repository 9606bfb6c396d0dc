// blendPixel over one row of pixels, per blend mode.
#include "gui/graphics/ZQ_BlendMode.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_BlendPixelRow(benchmark::State& state)
{
    const int32_t mode = int32_t(state.range(0));
    std::vector<uint32_t> row(1024);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = 0xFF000000u | uint32_t(i * 2654435761u & 0x00FFFFFFu);
    const uint32_t source = 0x80402010u;
    for (auto _ : state)
    {
        for (uint32_t& pixel : row)
            blendPixel(pixel, source, mode);
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(row.size()));
}
BENCHMARK(BM_BlendPixelRow)->DenseRange(1, 12);

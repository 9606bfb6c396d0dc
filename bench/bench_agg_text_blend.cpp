// The AGG drawing context's drawText of one label line, anti-aliased and monochrome (glyphs come from
// the cache after the first pass), and blendGraphic of a 64 x 64 image with alpha into a 256 x 256 map.
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "platform/ZQ_PngFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

static void BM_DrawText(benchmark::State& state)
{
    ZQ_AGG_Context context(256, 32);
    context.setFontSize(10.0f);
    context.setTextAntialiasing(state.range(0) != 0);
    context.setColour(0.9f, 0.9f, 0.9f, 1.0f);
    if (context.getTextWidth("Feedback") == 0.0f)
    {
        state.SkipWithError("no font: install fonts-dejavu-core (scripts/install-deps)");
        return;
    }
    for (auto _ : state)
    {
        context.drawText("Feedback 4 - Delay 250.0 ms", {0, 0, 256, 32}, 1, 1);
        benchmark::DoNotOptimize(context.getPixels());
    }
}
BENCHMARK(BM_DrawText)->ArgName("antialiased")->Arg(1)->Arg(0);

static void BM_BlendGraphic(benchmark::State& state)
{
    std::vector<uint32_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zq-bench-blend-" + std::to_string(getpid()) + ".png");
    writePng(file.string(), pixels.data(), 64, 64, 64);
    ZQ_AGG_Graphic graphic(nullptr, file, "blend.png", 0);
    graphic.load();
    std::filesystem::remove(file);
    ZQ_AGG_Context context(256, 256);
    for (auto _ : state)
    {
        for (int32_t k = 0; k < 16; ++k)
            context.blendGraphic(&graphic, {float(k % 4 * 64), float(k / 4 * 64), 64, 64});
        benchmark::DoNotOptimize(context.getPixels());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_BlendGraphic);

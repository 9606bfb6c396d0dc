// The drawing context's polygon fills on a 256 x 256 buffer: a circle of 64 points in the direct normal
// mode, through blendPixel (multiply), with a gradient, a tall band taking the column scan, and the
// tiled fill.
#include "support/TestContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<ZQ_Point> circle(float radius, int32_t count)
{
    std::vector<ZQ_Point> points;
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * float(i) / float(count);
        points.push_back({128.0f + radius * std::cos(angle), 128.0f + radius * std::sin(angle)});
    }
    return points;
}

std::vector<ZQ_Point> tallBand()
{
    std::vector<ZQ_Point> points;
    for (int32_t i = 0; i < 100; ++i)
        points.push_back({100.0f + 0.5f * float(i % 2), 2.0f + 2.5f * float(i)});
    for (int32_t i = 99; i >= 0; --i)
        points.push_back({130.0f - 0.5f * float(i % 2), 2.0f + 2.5f * float(i)});
    return points;
}

enum Kind
{
    normal,
    multiply,
    gradient,
    columns,
    tiled
};
} // namespace

static void BM_FillPolygon(benchmark::State& state)
{
    const auto kind = Kind(state.range(0));
    TestContext context;
    context.setSize(256, 256);
    context.setColour(0.9f, 0.5f, 0.2f, 0.8f);
    ZQ_Colour ramp;
    auto* stop = new ZQ_Colour;
    stop->setRGBA(0x2040FFFFu);
    stop->setLocation(1.0f);
    ramp.add(stop);
    if (kind == gradient) context.setPaintColour(&ramp);
    if (kind == multiply) context.setBlendMode(2);
    const std::vector<ZQ_Point> points = kind == columns ? tallBand() : circle(100.0f, 64);
    for (auto _ : state)
    {
        if (kind == tiled)
            context.fillPolygonAccumulated(points.data(), int32_t(points.size()));
        else
            context.fillPolygon(points.data(), int32_t(points.size()), nullptr);
        benchmark::DoNotOptimize(context.getPixels());
    }
}
BENCHMARK(BM_FillPolygon)->DenseRange(normal, tiled)->ArgName("kind");

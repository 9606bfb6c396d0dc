// The own rasteriser against AGG on the same shapes on a 256 x 256 BGRA map, both blending the editor's
// way: a circle, a rectangle, a ring sector and 20 lines of width 2. Medians of repeated runs.
#include "gui/graphics/ZQ_AGG_Pipeline.h"
#include "support/TestContext.h"

#include <benchmark/benchmark.h>

#include <agg_ellipse.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int32_t side = 256;
constexpr float radians = 0.017453292f;

enum Shape
{
    circle,
    rectangle,
    ringSector,
    lines
};

struct Line
{
    ZQ_Point from, to;
};

std::vector<Line> someLines()
{
    std::vector<Line> result;
    for (int32_t i = 0; i < 20; ++i)
    {
        const float angle = float(i) * 9.0f * radians;
        result.push_back({{128.0f, 128.0f}, {128.0f + 115.0f * std::cos(angle), 128.0f + 115.0f * std::sin(angle)}});
    }
    return result;
}

// The ring sector fillArc draws: outer arc from 30 to 300 degrees, inner arc back.
void ringSectorPath(agg::path_storage& path)
{
    auto point = [](float angle, float radius)
    { return ZQ_Point(128.0f + radius * std::sin(angle), 128.0f - radius * std::cos(angle)); };
    const int32_t steps = 135;
    for (int32_t j = 0; j <= steps; ++j)
    {
        const ZQ_Point p = point((30.0f + 270.0f * float(j) / float(steps)) * radians, 100.0f);
        j == 0 ? path.move_to(p.x, p.y) : path.line_to(p.x, p.y);
    }
    for (int32_t j = steps; j >= 0; --j)
    {
        const ZQ_Point p = point((30.0f + 270.0f * float(j) / float(steps)) * radians, 60.0f);
        path.line_to(p.x, p.y);
    }
    path.close_polygon();
}

void drawOwn(TestContext& context, Shape shape, const std::vector<Line>& segments)
{
    switch (shape)
    {
    case circle:
        context.fillCircle({128.0f, 128.0f}, 100.0f);
        break;
    case rectangle:
        context.fillRect({20.3f, 30.6f, 200.4f, 180.2f});
        break;
    case ringSector:
        context.fillArc({128.0f, 128.0f}, 60.0f, 100.0f, 30.0f, 300.0f);
        break;
    case lines:
        for (const Line& line : segments) context.drawLine(line.from, line.to, 2.0f);
        break;
    }
}
} // namespace

static void BM_OwnRasteriser(benchmark::State& state)
{
    const auto shape = Shape(state.range(0));
    TestContext context;
    context.setSize(side, side);
    context.setColour(0.9f, 0.5f, 0.2f, 0.8f);
    const std::vector<Line> segments = someLines();
    for (auto _ : state)
    {
        drawOwn(context, shape, segments);
        benchmark::DoNotOptimize(context.getPixels());
    }
}

static void BM_AGG(benchmark::State& state)
{
    const auto shape = Shape(state.range(0));
    std::vector<agg::int8u> memory(size_t(side) * size_t(side) * 4u);
    agg::rendering_buffer buffer(memory.data(), side, side, side * 4);
    ZQ_AGG_PixelFormat format(buffer);
    agg::renderer_base<ZQ_AGG_PixelFormat> base(format);
    agg::renderer_scanline_aa_solid<agg::renderer_base<ZQ_AGG_PixelFormat>> solid(base);
    solid.color(agg::rgba8(230, 128, 51, 204));
    agg::rasterizer_scanline_aa<> rasteriser;
    agg::scanline_p8 scanline;
    agg::path_storage path;
    switch (shape)
    {
    case circle:
    {
        agg::ellipse disc(128.0, 128.0, 100.0, 100.0, 256);
        path.concat_path(disc);
        break;
    }
    case rectangle:
        path.move_to(20.3, 30.6);
        path.line_to(20.3, 210.8);
        path.line_to(220.7, 210.8);
        path.line_to(220.7, 30.6);
        path.close_polygon();
        break;
    case ringSector:
        ringSectorPath(path);
        break;
    case lines:
        for (const Line& line : someLines())
        {
            path.move_to(line.from.x, line.from.y);
            path.line_to(line.to.x, line.to.y);
        }
        break;
    }
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(2.0);
    for (auto _ : state)
    {
        rasteriser.reset();
        if (shape == lines)
            rasteriser.add_path(stroke);
        else
            rasteriser.add_path(path);
        agg::render_scanlines(rasteriser, scanline, solid);
        benchmark::DoNotOptimize(memory.data());
    }
}

BENCHMARK(BM_OwnRasteriser)->DenseRange(circle, lines)->ArgName("shape")->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AGG)->DenseRange(circle, lines)->ArgName("shape")->Repetitions(9)->ReportAggregatesOnly(true);

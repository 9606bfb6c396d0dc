// The product's editor as the formats open it, each page at GUI scales 1 and 2: a full redraw
// (repaintAll into the screen context) and an idle tick of its timer with nothing changing. Medians of
// repeated runs.
#include "gui/product/ProductEditor.h"
#include "gui/core/ZQ_ViewControl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
constexpr int32_t pageCount = 5;

// The editor opened at the scale, its images loaded and the start-up's repaints done, on the page.
std::unique_ptr<EditorFixture> openOnPage(int32_t page, float scale)
{
    auto editor = std::make_unique<EditorFixture>();
    ProductEditor::open(*editor);
    ZQ_ViewMan& viewMan = editor->getViewMan();
    if (scale != 1.0f)
    {
        viewMan.setGUIScale(scale);
        editor->resizeAsHost(int32_t(float(ProductEditor::width) * scale),
                             int32_t(float(ProductEditor::height) * scale));
    }
    viewMan.setPresetDatabaseReady(true);
    editor->tick(4);
    for (int32_t i = 0; i < 500 && viewMan.isImageLoaderRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    editor->tick(12);
    ProductEditor::showPage(*editor, page);
    editor->drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
    editor->tick(40);
    return editor;
}

float scaleOf(const benchmark::State& state)
{
    return float(state.range(1));
}
} // namespace

static void BM_FullRedraw(benchmark::State& state)
{
    const auto editor = openOnPage(int32_t(state.range(0)), scaleOf(state));
    for (auto _ : state)
        editor->getViewMan().repaintAll();
}

static void BM_IdleTick(benchmark::State& state)
{
    const auto editor = openOnPage(int32_t(state.range(0)), scaleOf(state));
    for (auto _ : state)
        editor->tick();
}

BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({benchmark::CreateDenseRange(0, pageCount - 1, 1), {1, 2}})
    ->ArgNames({"page", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IdleTick)
    ->ArgsProduct({benchmark::CreateDenseRange(0, pageCount - 1, 1), {1, 2}})
    ->ArgNames({"page", "scale"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

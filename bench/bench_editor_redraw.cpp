// The product's editor as the formats open it, every page it has and the main page with MIDI learn on,
// each at GUI scales 1 and 2: a full redraw (repaintAll into the screen context) and an idle tick of its
// timer with nothing changing. Medians of repeated runs. A case whose page does not open is an error,
// and the program then exits with status 1.
#include "gui/product/ProductEditor.h"
#include "gui/core/ZQ_ViewControl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace
{
// The case of MIDI learn mode, on the page the editor opens on.
constexpr int32_t learnCase = -1;
bool anyCaseFailed = false;

void clickOn(EditorFixture& editor, const char* name)
{
    ZQ_ViewControl* control = editor.findControl(name);
    if (!control) return;
    const ZQ_Rect b = control->getBounds();
    editor.advanceClock(1000);
    editor.click(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
    editor.tick();
}

// Whether the case's page (or learn mode) is what the editor shows afterwards.
bool show(EditorFixture& editor, int32_t page)
{
    if (page == learnCase)
    {
        clickOn(editor, "LearnButton");
        const ZQ_ViewControl* pane = editor.findControl("MidiLearnPane");
        return pane && pane->isVisible();
    }
    ProductEditor::showPage(editor, page);
    const ZQ_ViewControl* pages = ProductEditor::pagesOf(editor);
    return pages && pages->getCurrentLayer() == page;
}

// The editor opened at the scale, its images loaded and the start-up's repaints done, on the page.
std::unique_ptr<EditorFixture> openOnPage(benchmark::State& state, int32_t page, float scale)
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
    if (!show(*editor, page))
    {
        anyCaseFailed = true;
        state.SkipWithError("the page did not open");
    }
    editor->drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
    editor->tick(40);
    return editor;
}

void fullRedraw(benchmark::State& state, int32_t page, float scale)
{
    const auto editor = openOnPage(state, page, scale);
    for (auto _ : state)
        editor->getViewMan().repaintAll();
}

void idleTick(benchmark::State& state, int32_t page, float scale)
{
    const auto editor = openOnPage(state, page, scale);
    for (auto _ : state)
        editor->tick();
}

int32_t editorPageCount()
{
    EditorFixture editor;
    ProductEditor::open(editor);
    const ZQ_ViewControl* pages = ProductEditor::pagesOf(editor);
    return pages ? pages->getNumLayers() : 0;
}

void registerCases(int32_t pageCount)
{
    for (int32_t page = 0; page < pageCount; ++page)
        for (int32_t scale : {1, 2})
        {
            const std::string name = "page:" + std::to_string(page) + "/scale:" + std::to_string(scale);
            benchmark::RegisterBenchmark(("BM_FullRedraw/" + name).c_str(), fullRedraw, page, float(scale))
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(("BM_IdleTick/" + name).c_str(), idleTick, page, float(scale))
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        }
    for (int32_t scale : {1, 2})
        benchmark::RegisterBenchmark(("BM_FullRedraw/learn/scale:" + std::to_string(scale)).c_str(), fullRedraw,
                                     learnCase, float(scale))
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int32_t pageCount = editorPageCount();
    if (pageCount == 0)
    {
        std::fprintf(stderr, "bench_editor_redraw: the editor shows no pages\n");
        return 1;
    }
    registerCases(pageCount);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyCaseFailed ? 1 : 0;
}

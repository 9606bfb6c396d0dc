// The product's editor opened as a host opens it, at the GUI scale given (1 unless an argument says),
// three times in one process: the first editor, the same editor closed and opened again, and a second
// editor beside an open one (two instances). Each time is from the view manager's construction to the
// end of the first full draw; the copying of the data folder is not counted. Run it once per process
// and scale: the first case is only the first once.
#include "gui/product/ProductEditor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
double openAndDraw(EditorFixture& editor, float scale)
{
    const auto start = std::chrono::steady_clock::now();
    editor.open(ProductEditor::width, ProductEditor::height);
    ZQ_ViewMan& viewMan = editor.getViewMan();
    if (scale != 1.0f)
    {
        viewMan.setGUIScale(scale);
        editor.resizeAsHost(int32_t(float(ProductEditor::width) * scale),
                            int32_t(float(ProductEditor::height) * scale));
    }
    viewMan.repaintAll();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    const float scale = argc > 1 ? float(std::atof(argv[1])) : 1.0f;
    if (scale <= 0.0f)
    {
        std::fprintf(stderr, "usage: bench_editor_open [GUI scale]\n");
        return 1;
    }
    EditorFixture first;
    ProductEditor::prepare(first);
    const double firstMs = openAndDraw(first, scale);
    first.close();
    const double reopenedMs = openAndDraw(first, scale);

    // The second instance's editor reads the same installed images as the first.
    EditorFixture second;
    ProductEditor::prepare(second);
    second.imagesFolder = first.getDataFolder() / "Images";
    const double besideMs = openAndDraw(second, scale);

    std::printf("scale %g: first editor %.1f ms, reopened %.1f ms, second beside the first %.1f ms\n", double(scale),
                firstMs, reopenedMs, besideMs);
    return 0;
}

// An open editor with nothing changing draws nothing: on every page, at GUI scales 1 and 2, no control
// asks for a repaint once the start-up has settled (on the MIDI page that includes the assign table's
// first look at the assign map, at its first poll once shown).
#include "ProductEditor.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/modulation/ZQ_View_MidiAssignMenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace
{
int64_t redrawsOf(EditorFixture& editor)
{
    int64_t count = 0;
    for (const ZQ_ViewControl* control : ProductEditor::controlsOf(editor)) count += control->getRedrawCount();
    return count;
}

void settle(EditorFixture& editor)
{
    ZQ_ViewMan& viewMan = editor.getViewMan();
    viewMan.setPresetDatabaseReady(true);
    editor.tick(4);
    for (int32_t i = 0; i < 500 && viewMan.isImageLoaderRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    editor.tick(12);
}
} // namespace

TEST(IdleEditorTest, AnIdleEditorRedrawsNothingOnAnyPage)
{
    for (const float scale : {1.0f, 2.0f})
    {
        EditorFixture editor;
        ProductEditor::open(editor);
        if (scale != 1.0f)
        {
            editor.getViewMan().setGUIScale(scale);
            editor.resizeAsHost(int32_t(float(ProductEditor::width) * scale),
                                int32_t(float(ProductEditor::height) * scale));
        }
        settle(editor);
        const int32_t pages = ProductEditor::pagesOf(editor)->getNumLayers();
        for (int32_t page = 0; page < pages; ++page)
        {
            ProductEditor::showPage(editor, page);
            editor.drag(float(ProductEditor::width - 1), float(ProductEditor::height - 1));
            editor.tick(12 + ZQ_View_MidiAssignMenu::pollTicks);
            const int64_t before = redrawsOf(editor);
            // Past the meters' idle countdown of unchanged records, several times over.
            editor.tick(40);
            EXPECT_EQ(redrawsOf(editor), before) << "page " << page << " at scale " << scale;
        }
    }
}

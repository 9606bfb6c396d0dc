// The gallery's "Wavetables" page: a selector on a file of the test's Wavetables folder, one on a formula
// and one with nothing loaded, at GUI scale 1 and 2; its "Next Table" button steps the engine's record.
#include "WavetableFixture.h"

#include "engine/ZQ_ParameterInfo.h"

#include <cstring>

namespace
{
class WavetableGalleryTest : public WavetableFixture
{
  protected:
    // The page's three selectors: the file from its parameter's owner, the others given their records.
    static void showRecords(EditorFixture& shown)
    {
        const ZQ_ParameterInfo* info = shown.getBridge().find("WT", "File");
        ASSERT_NE(info, nullptr);
        const ZQ_WavetableFileRecord file = fileRecord("Factory/Basic/Saw.wav", 2);
        shown.getBridge().view_setParameter(info->ParamID, &file);
        shown.getBridge().extern_setParameter(info->ParamID, &file, false);
        const ZQ_WavetableFileRecord formula = fileRecord("sin(pi*2*phase)*0.5+sin(pi*4*phase)", 0, 3);
        shown.findControl("galleryWtFormula")->setParameterValue(0, &formula);
        const ZQ_WavetableFileRecord nothing = fileRecord("", 0, 4);
        shown.findControl("galleryWtNone")->setParameterValue(0, &nothing);
        shown.tick();
    }
};
} // namespace

TEST_F(WavetableGalleryTest, TheWavetablesPageMatchesItsPicturesAndItsButtonsStepTheEngineRecord)
{
    for (const char* file : {"Factory/Basic/Saw.wav", "Factory/Basic/Square.wav", "Factory/Pads/Glass.wav"})
        writeFile(file);
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        ViewsEditor gallery;
        openGallery(gallery.editor, "Wavetables", scale);
        showRecords(gallery.editor);
        EXPECT_TRUE(gallery.editor.matchesPicture(
            scale == 1.0f ? "gallery-Wavetables-x1" : "gallery-Wavetables-x2", 1));
        if (scale != 1.0f) continue;

        const ZQ_Rect next = gallery.editor.findControl("galleryWtNextTable")->getBounds();
        gallery.editor.advanceClock(1000);
        gallery.editor.click(next.x + next.w / 2, next.y + next.h / 2);
        gallery.editor.tick(8);
        ZQ_WavetableFileRecord sent;
        std::memcpy(&sent, gallery.editor.data("WT", "File"), sizeof sent);
        EXPECT_EQ(sent.getText(), "Factory/Basic/Square.wav");
        EXPECT_EQ(sent.source, 2);
    }
}

// The gallery's "Selectors and trees" page: the segment selector in rows and in 2x2 with round pinched
// handles, patterns on all four rows, a meter's column lit and a hovered handle, at GUI scale 1 and 2.
#include "engine/ZQ_AudioObject.h"
#include "gui/editors/ZQ_View_SegmentSelector.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void showPage(EditorFixture& editor, float guiScale)
{
    startLogCapture();
    openGallery(editor, "Selectors and trees", guiScale);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    auto* rows = dynamic_cast<ZQ_View_SegmentSelector*>(editor.findControl("gallerySelRows"));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(editor.findControl("gallerySel2x2"), nullptr);
    const std::pair<const char*, float> masks[] = {{"SA", 0x55}, {"SB", 0x0F}, {"SC", 0x81}, {"SD", 0xF6}};
    for (const auto& [key, mask] : masks)
        editor.setValue("SegSel", key, mask);
    ZQ_AudioObject* module = editor.getAudioMan().findModule("SegSel");
    ASSERT_NE(module, nullptr);
    // Row 2 plays column 5, the others column 0.
    *static_cast<float*>(module->getParameterPointer(5)) = 5.0f;
    editor.tick(8);
    const ZQ_Rect hovered = rows->getCellRect(2, 2, false);
    editor.drag(hovered.x + hovered.w / 2.0f, hovered.y + hovered.h / 2.0f);
    editor.getViewMan().repaintAll();
}
} // namespace

TEST(SegmentSelectorGalleryTest, ThePageWithBothLayoutsMatchesItsPictures)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ViewsEditor page;
        showPage(page.editor, float(scale));
        EXPECT_TRUE(page.editor.matchesPicture("gallery-Selectors-x" + std::to_string(scale), 1));
    }
}

// The gallery's "MSEG" page: one view on MSEG1 and MSEG2 while a point of MSEG1 is dragged, with the
// grid numbers, the loop bar, the pointer, the points and the three mode icons, at GUI scale 1 and 2.
#include "MultiStageTestSupport.h"

#include "gui/core/ZQ_ViewMan.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace MultiStageTest
{

namespace
{
// Puts the gallery page into one fixed state and compares it with a stored picture at each scale.
// The setup opens the page, delivers both envelopes, writes a phase of 4.5, which falls between
// the loop's points at times 3 and 6, and marks both envelopes as used. It then presses point 3
// and drags it without a release, so the picture is taken in mid-drag; the test releases only
// after the comparison. Places come from the view's pixelX and pixelY, because xOf and yOf hold
// only for the support's own view.
void showDraggedPage(MultiStageEditor& page, float guiScale)
{
    startLogCapture();
    openGallery(page.editor(), "MSEG", guiScale);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    page.view = dynamic_cast<ZQ_View_MultiStage*>(page.editor().findControl("galleryMSEG"));
    ASSERT_NE(page.view, nullptr);
    ASSERT_EQ(page.view->getCurrentEnvelope(), 0) << "the page's layer less the offset";
    page.deliver(0, makeEnvelope({{0, 0, 0, 0},
                                  {1.5f, 0.9f, 0, -0.4f},
                                  {3, 0.6f, 0, 0},
                                  {6, 0.7f, 0, 0.5f},
                                  {9, 0.3f, 0.6f, 0},
                                  {12, 0, 0, 0}},
                                 2, 3, 1 + 256 * 4));
    page.deliver(
        1, makeEnvelope({{0, 0.2f, 0, 0}, {4, 1, 0, 0.5f}, {10, 0.4f, 0, -0.3f}, {14, 0.1f, 0, 0}}, 1, 1));
    page.setPhase(0, 4.5f);
    for (const char* source : {"MSEG1", "MSEG2"})
    {
        // The copy gives broadcast a writable character pointer, which the const literal cannot.
        std::string name = source;
        page.editor().getViewMan().getRootObject()->broadcast(
            viewGraphics, ZQ_Message_ModSourceUsage, 1, name.data());
    }
    page.editor().tick();
    ZQ_View_MultiStage& view = *page.view;
    const ZQ_MultiStagePoint& dragged = view.getEnvelope(0).points[3];
    page.press(view.pixelX(dragged.x), view.pixelY(dragged.level));
    // Times 6.5 and 7.0 both lie on the quarter-unit grid, so the snap leaves them as they are.
    page.editor().drag(view.pixelX(6.5f), view.pixelY(0.75f));
    page.editor().drag(view.pixelX(7.0f), view.pixelY(0.8f));
    page.editor().getViewMan().repaintAll();
}
} // namespace

TEST(MultiStageGalleryTest, ThePageWithADraggedPointMatchesItsPictures)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        MultiStageEditor page;
        showDraggedPage(page, float(scale));
        EXPECT_EQ(page.view->getHoverPoint(), 3);
        EXPECT_FLOAT_EQ(page.view->getEnvelope(0).points[3].x, 7.0f) << "unit snap 4";
        EXPECT_TRUE(page.editor().matchesPicture("gallery-MSEG-x" + std::to_string(scale), 1));
        page.editor().release(page.view->pixelX(7.0f), page.view->pixelY(0.8f));
    }
}
} // namespace MultiStageTest

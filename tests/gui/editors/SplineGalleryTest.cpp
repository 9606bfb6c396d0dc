// The gallery's "Splines" page: the ordered spline editor with a bent handle and two selected points
// moved up, and the unordered one zoomed into its middle by the wheel, a knot selected with its handles
// shown and the "S" tool on in its palette, at GUI scale 1 and 2.
#include "gui/controls/ZQ_View_Palette.h"
#include "gui/controls/ZQ_View_RangeSlider.h"
#include "gui/editors/ZQ_SplineWaveEditor.h"
#include "gui/editors/ZQ_UnorderedSplineEditor.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Holds one opened gallery page. The four pointers stay null until showEditedPage has looked the
// controls up in the editor kept in `views`, so the page must live as long as they are used.
struct SplinesPage
{
    ViewsEditor views;
    ZQ_SplineWaveEditor* wave = nullptr;
    ZQ_UnorderedSplineEditor* uno = nullptr;
    ZQ_View_Palette* palette = nullptr;
    ZQ_View_RangeSlider* slider = nullptr;

    EditorFixture& editor() { return views.editor; }
    void click(ZQ_Point at, int32_t modifiers = 0)
    {
        // A second passes before each press, so that two presses in a row are not taken for a
        // double click.
        editor().advanceClock(1000);
        editor().click(at.x, at.y, modifiers);
    }
    void drag(ZQ_Point from, ZQ_Point to)
    {
        editor().advanceClock(1000);
        editor().press(from.x, from.y);
        editor().drag(to.x, to.y);
        editor().release(to.x, to.y);
    }
    ZQ_Point buttonCentre(int32_t index) const
    {
        // The rectangle exists only once the palette has made its buttons, so a repaint has to
        // come before the first call.
        const ZQ_Rect& r = palette->getButton(index).rectangle;
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

void showEditedPage(SplinesPage& page, float guiScale)
{
    startLogCapture();
    openGallery(page.editor(), "Splines", guiScale);
    const std::string log = capturedLog();
    // Any log line that names the page's script counts as a failure, and the whole log is printed
    // with it.
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    page.wave = dynamic_cast<ZQ_SplineWaveEditor*>(page.editor().findControl("gallerySplineWave"));
    page.uno = dynamic_cast<ZQ_UnorderedSplineEditor*>(page.editor().findControl("galleryUnoSpline"));
    page.palette = dynamic_cast<ZQ_View_Palette*>(page.editor().findControl("gallerySplineTools"));
    page.slider = dynamic_cast<ZQ_View_RangeSlider*>(page.editor().findControl("gallerySplineZoom"));
    ASSERT_TRUE(page.wave && page.uno && page.palette && page.slider);

    ZQ_SplineWaveEditor& wave = *page.wave;
    const auto onWave = [&wave](float x, float y) { return wave.curveToView({x, y}, 0.0f); };
    // The handles of segment 1 start at (1, 1), away from the point at (1, 0), so this bends the
    // curve without moving a point.
    page.drag(onWave(1, 1), onWave(1.5f, 0.6f));
    page.click(onWave(2, 0));
    page.click(onWave(3, 0), 1);
    // Pressing a point that is already selected keeps the selection, so point 3 moves up together
    // with point 2.
    page.drag(onWave(2, 0), onWave(2, 0.4f));

    page.editor().getViewMan().repaintAll(); // the palette makes its buttons as it is drawn
    ASSERT_EQ(page.palette->getNumButtons(), 5);
    page.click(page.buttonCentre(2)); // "S"
    page.click(page.buttonCentre(4)); // "HS"
    ZQ_UnorderedSplineEditor& uno = *page.uno;
    const ZQ_Rect& unoBounds = uno.getBounds();
    page.editor().wheel(unoBounds.x + unoBounds.w / 2, unoBounds.y + unoBounds.h / 2, 1);
    // The position is computed after the wheel step, since zooming changes where a curve point
    // lies in the view.
    page.click(uno.curveToView({0.5f, 1.0f}, 0.0f));
    page.editor().tick();
    page.editor().getViewMan().repaintAll();
}
} // namespace

TEST(SplineGalleryTest, ThePageWithEditedSplinesMatchesItsPictures)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        SplinesPage page;
        showEditedPage(page, float(scale));
        EXPECT_TRUE(page.wave->isPointSelected(2));
        EXPECT_TRUE(page.wave->isPointSelected(3));
        EXPECT_NEAR(page.wave->getCurves()[1].curve.end.y, 0.4f, 0.01f);
        EXPECT_EQ(page.uno->getTool(), ZQ_UnorderedSplineEditor::toolS);
        EXPECT_TRUE(page.uno->getHandlesMode());
        EXPECT_TRUE(page.uno->getKnots()[1].selected);
        // One wheel step shrinks the range from 1 to 0.75. With the mouse in the middle both sides
        // lose the same, 0.125 each, and the slider has to follow.
        EXPECT_FLOAT_EQ(page.uno->getRangeStartValue(), 0.125f);
        EXPECT_FLOAT_EQ(page.slider->getEnd(), 0.875f);
        EXPECT_TRUE(page.editor().matchesPicture("gallery-Splines-x" + std::to_string(scale), 1));
    }
}

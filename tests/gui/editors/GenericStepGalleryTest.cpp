// The gallery's "Steps" page: LFO1's steps as stairs, a line and bars with the playing step lit and a
// selection on the bars, beside the wave display, at GUI scale 1 and 2; and a drag across the bars.
#include "GenericStepTestSupport.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace GenericStepTest
{

namespace
{
// Sets up the whole gallery page on top of the step editor's helpers. It is a plain struct and not
// a fixture, so a test can make a new page for each scale.
struct StepsPage : StepEditor
{
    void show(float guiScale)
    {
        startLogCapture();
        openGallery(editor(), "Steps", guiScale);
        const std::string log = capturedLog();
        // Messages about the gallery's script start with its file name, so finding none means the
        // page loaded without complaint.
        EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
        bars = dynamic_cast<ZQ_View_GenericStep*>(editor().findControl("stepsBars"));
        wave = dynamic_cast<ZQ_View_GenericStep*>(editor().findControl("stepsWave"));
        ASSERT_NE(bars, nullptr);
        ASSERT_NE(wave, nullptr);
        // Points the inherited view at the bars, one of several step displays on this page.
        view = bars;
        std::initializer_list<float> pattern = {0.8f,  0.5f, 0.2f,  -0.1f, -0.4f, -0.7f, -1.0f, -0.6f,
                                                -0.2f, 0.2f, 0.6f,  1.0f,  0.7f,  0.3f,  0.0f,  -0.3f,
                                                0.4f,  0.9f, -0.5f, 0.1f,  0.6f,  -0.8f, 0.3f,  0.0f,
                                                0.5f,  -0.2f, 0.7f, -0.9f, 0.2f,  0.4f,  -0.4f, 0.1f};
        deliver(pattern);
        editor().setValue("Stp", "SMode", 1);
        *meter("LFO1", "Run") = 5;
        *meter("LFO1", "VMet") = 0.4f;
        // The meters were written directly, and ticking lets the displays pick them up before the
        // selection is made.
        editor().tick(2);
        // Steps 8 to 12 of the bars selected, with Shift.
        const ZQ_Point from = bars->stepPosition(8), to = bars->stepPosition(12);
        editor().advanceClock(1000);
        editor().press(from.x, from.y, shift);
        editor().drag(to.x, to.y);
        editor().release(to.x, to.y);
        editor().tick();
        // Repaints everything after the last change, so the picture compared later shows the final
        // state.
        editor().getViewMan().repaintAll();
    }
    ZQ_View_GenericStep* bars = nullptr;
    ZQ_View_GenericStep* wave = nullptr;
};
} // namespace

TEST(GenericStepGalleryTest, ThePageMatchesItsPicturesAtBothScales)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        StepsPage page;
        page.show(float(scale));
        ASSERT_TRUE(page.bars->hasSelection());
        EXPECT_TRUE(page.bars->isSelected(10));
        // Matches the run meter set in show, which proves that the value reached the display.
        EXPECT_EQ(page.bars->getPlayingStep(), 5);
        EXPECT_FALSE(page.wave->showsSteps()) << "LFO1 does not use its steps";
        // Each scale has a picture of its own, named with x1 or x2 at the end.
        EXPECT_TRUE(page.editor().matchesPicture("gallery-Steps-x" + std::to_string(scale), 1));
    }
}

TEST(GenericStepGalleryTest, ADragAcrossTheBarsChangesTheStepsOfTheEngine)
{
    StepsPage page;
    page.show(1.0f);
    // Clear the selection first: a selection confines the drawing.
    page.editor().chooseInNextMenu({"Selection", "Deselect"});
    const ZQ_Point menuAt = page.bars->stepPosition(0);
    page.editor().advanceClock(1000);
    // The menu choice was lined up beforehand, and this right click opens the menu that takes it.
    page.editor().click(menuAt.x, menuAt.y, right);
    ASSERT_FALSE(page.bars->hasSelection());

    const ZQ_Rect area = page.bars->getBounds();
    // A little below the top edge, where a bar's value is near its maximum of 1.
    const float top = area.y + 10.0f;
    const ZQ_Point first = page.bars->stepPosition(2), last = page.bars->stepPosition(20);
    page.editor().advanceClock(1000);
    page.editor().press(first.x, top);
    // One stop on the way. The steps between the stops are filled by the drag itself.
    page.editor().drag(page.bars->stepPosition(11).x, top);
    page.editor().drag(last.x, top);
    page.editor().release(last.x, top);
    const float* engine = page.engine();
    // Steps 2 and 20 began at 0.2 and 0.6, so only the drag can have lifted them above 0.8.
    for (const int32_t step : {2, 11, 20})
        EXPECT_GT(engine[step], 0.8f) << step;
    EXPECT_FLOAT_EQ(engine[0], 0.8f) << "outside the drag";
    // Steps 0 and 25 lie on either side of the drag and keep the pattern's values.
    EXPECT_FLOAT_EQ(engine[25], -0.2f);
}
} // namespace GenericStepTest

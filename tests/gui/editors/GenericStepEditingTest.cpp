// The step editor's mouse editing: free-hand drags fill every step passed, Ctrl draws a straight line,
// Shift selects and deselects, a selection confines drawing, the alt-draw tools, and one undo step a
// gesture with the whole array in the engine.
#include "GenericStepTestSupport.h"

#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GenericStepTest
{

namespace
{
// Starts each test with the view open and all steps at 0, so a step that a gesture should have
// left alone can be checked against 0.
class GenericStepEditingTest : public Fixture
{
  protected:
    void SetUp() override
    {
        open();
        // An empty list leaves no step with a value of its own.
        deliver({});
    }
};
} // namespace

TEST_F(GenericStepEditingTest, AFastDragFillsEveryStepBetweenOnALineInOneUndoStep)
{
    // Counted after the set-up, so only the gesture itself shows in the difference.
    const int32_t before = undoSteps();
    // Away from the playing step 0, which a press on the narrow bars nearby would grab.
    press(10, 0.0f);
    dragTo(14, 0.5f);
    releaseAt(14, 0.5f);
    for (int32_t i = 10; i <= 14; ++i)
        EXPECT_NEAR(engine()[i], 0.125f * float(i - 10), 1e-5f) << i;
    EXPECT_FLOAT_EQ(engine()[15], 0.0f);
    EXPECT_EQ(undoSteps(), before + 1);
    editor().getViewMan().undo();
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(engine()[i], 0.0f) << i;
}

TEST_F(GenericStepEditingTest, ACtrlDragDrawsAStraightLineAndKeepsTheOtherSteps)
{
    // Step 7 differs from 0 so that the test can see it overwritten and then given back.
    deliver({0.9f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.9f});
    press(2, 0.5f, control);
    dragTo(9, 0.3f);
    // The line always starts at the press and is drawn anew on each move. Going back from 9 to 6
    // gives steps 7 and 8 their old values and leaves 1 / 4 = 0.25 of fall a step.
    dragTo(6, -0.5f);
    releaseAt(6, -0.5f);
    const float line[] = {0.5f, 0.25f, 0.0f, -0.25f, -0.5f};
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_NEAR(engine()[2 + k], line[k], 1e-5f) << 2 + k;
    EXPECT_FLOAT_EQ(engine()[0], 0.9f);
    EXPECT_FLOAT_EQ(engine()[7], 0.9f) << "restored after the drag past it";
    EXPECT_FLOAT_EQ(engine()[8], 0.0f);
}

TEST_F(GenericStepEditingTest, ShiftSelectsAStepARangeAndDeselectsASelectedStep)
{
    click(3, 0.0f, shift);
    EXPECT_TRUE(view->hasSelection());
    EXPECT_TRUE(view->isSelected(3));
    EXPECT_FALSE(view->isSelected(4));
    // A second Shift gesture adds to the selection. Step 3 stays selected and step 4, which lies
    // between the two gestures, does not join.
    press(5, 0.0f, shift);
    dragTo(8, 0.0f);
    releaseAt(8, 0.0f);
    for (int32_t i = 3; i <= 8; ++i)
        EXPECT_EQ(view->isSelected(i), i != 4) << i;
    // Shift on a step already selected takes just that one out.
    click(3, 0.0f, shift);
    EXPECT_FALSE(view->isSelected(3));
    EXPECT_TRUE(view->isSelected(5));
    EXPECT_TRUE(view->hasSelection());
}

TEST_F(GenericStepEditingTest, WithASelectionAClickOnAnotherStepChangesNothingAndDropsTheSelection)
{
    press(4, 0.0f, shift);
    dragTo(6, 0.0f);
    releaseAt(6, 0.0f);
    const int32_t before = undoSteps();
    // A press outside the selection released on the same step counts as a deselecting click. It
    // writes no value and so leaves no undo step.
    click(10, 0.7f);
    EXPECT_FLOAT_EQ(engine()[10], 0.0f);
    EXPECT_FALSE(view->hasSelection());
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(GenericStepEditingTest, DragsWithASelectionWriteTheSelectedStepsOnly)
{
    press(4, 0.0f, shift);
    dragTo(6, 0.0f);
    releaseAt(6, 0.0f);
    // This press also falls outside the selection, but moving to other steps makes it a drawing
    // gesture, which keeps the selection and passes over steps 2, 3, 7 and 8 without writing.
    press(2, 0.5f);
    dragTo(8, 0.5f);
    releaseAt(8, 0.5f);
    EXPECT_TRUE(view->hasSelection()) << "the drag left the press step";
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(engine()[i], i >= 4 && i <= 6 ? 0.5f : 0.0f) << i;
}

TEST_F(GenericStepEditingTest, TheAltDrawToolsFollowTheMenuMode)
{
    deliver({0.5f, 0.5f, 0.5f, 0.5f});
    choose({"Alt-Draw", "Erase"});
    // Erase ignores the pointer's height: the steps passed become 0, not 0.2.
    press(1, 0.2f, alt);
    dragTo(2, 0.2f);
    releaseAt(2, 0.2f);
    EXPECT_FLOAT_EQ(engine()[0], 0.5f);
    EXPECT_FLOAT_EQ(engine()[1], 0.0f);
    EXPECT_FLOAT_EQ(engine()[2], 0.0f);
    EXPECT_FLOAT_EQ(engine()[3], 0.5f);

    deliver({0.5f, -0.5f});
    choose({"Alt-Draw", "Scale"});
    // The mode is asked of the class, not of a view, so each part of the test chooses the tool it
    // needs.
    EXPECT_EQ(ZQ_View_GenericStep::getAltDrawMode(), ZQ_View_GenericStep::altScale);
    press(0, 0.0f, alt);
    // Half the range upwards scales by 1.5, so 0.5 becomes 0.75 and -0.5 becomes -0.75.
    releaseAt(0, 0.5f);
    EXPECT_NEAR(engine()[0], 0.75f, 1e-5f);
    EXPECT_NEAR(engine()[1], -0.75f, 1e-5f);

    deliver({0.1f, 0.2f, 0.3f, 0.4f});
    choose({"Alt-Draw", "Shift"});
    press(1, 0.0f, alt);
    // One step to the right moves 0.2 from step 1 to step 2, and step 31's 0 wraps round to step
    // 0.
    releaseAt(2, 0.0f);
    EXPECT_NEAR(engine()[2], 0.2f, 1e-5f) << "rotated right by one";
    EXPECT_NEAR(engine()[0], 0.0f, 1e-5f) << "the last step came round";
}

TEST_F(GenericStepEditingTest, WarpWithOneSelectedStepAndShiftAfterInvertingAFullSelectionStayFinite)
{
    deliver({0.3f, -0.2f});
    click(1, 0.0f, shift);
    choose({"Alt-Draw", "Warp"});
    // With a single step selected the first and last are the same, so a position worked out as a
    // share of their distance would divide by zero.
    press(1, 0.2f, alt);
    releaseAt(4, -0.3f);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_TRUE(std::isfinite(engine()[i])) << i;
    EXPECT_NEAR(engine()[1], -0.2f, 1e-5f) << "one step has no span to warp";

    choose({"Selection", "Deselect"});
    // All 32 selected, then inverted: the workbench is empty.
    press(0, 0.0f, shift);
    dragTo(31, 0.0f);
    releaseAt(31, 0.0f);
    // Nothing is left selected, which must not be confused with a usable range by the tool that
    // follows.
    choose({"Selection", "Invert"});
    choose({"Alt-Draw", "Shift"});
    press(1, 0.2f, alt);
    releaseAt(3, 0.4f);
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_TRUE(std::isfinite(engine()[i])) << i;
}
} // namespace GenericStepTest

// The segment envelope view's editing under its usage profiles: level handles, the shape, curve and
// ratchet tools, right-button drags, the wheel in one undo step a gesture, double clicks and the shape
// menu; every edit reaches the engine's record.
#include "SegmentEnvelopeTestSupport.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace SegmentEnvelopeTest
{
using Data = ZQ_SegmentEnvelopeData;

namespace
{
// Fixture for the editing tests. Edits are checked on both sides: mine() is what the view shows
// and engine() what the parameter holds, and the two can differ if an edit is not sent.
class SegmentEnvelopeEditingTest : public Fixture
{
  protected:
    // Group 0's segment of shape, from start to end level.
    void setFirst(int32_t shape, float startLevel, float endLevel, float curve = 0.0f)
    {
        // Starting from the plain record each time wipes out earlier edits, so a test may call
        // this repeatedly with independent cases.
        Data record = plainRecord();
        record.shape[0] = shape;
        record.startLevel[0] = startLevel;
        record.endLevel[0] = endLevel;
        record.curve[0] = curve;
        // The record arrives as a value from outside and leaves no undo step, so tests can count
        // steps and undo back to exactly this state.
        deliver(record);
    }
    const Data& mine() { return view->getEnvelope(); }
    // Compares the whole record byte by byte, so a change in a word the view does not edit is
    // noticed as well.
    bool engineHolds(const Data& expected) { return std::memcmp(&engine(), &expected, sizeof(Data)) == 0; }
};

// The tools of group 0 in the "hover tools" profile (tool size 10, height 100): centred at x 20.
constexpr float toolX = 20.0f, shapeToolY = 22.5f, curveToolY = 50.0f;
} // namespace

TEST_F(SegmentEnvelopeEditingTest, SelectOnlyChangesNothingAndSelectsOnlyThroughAMagnifier)
{
    open("select only");
    hover(60, 50);
    EXPECT_EQ(view->getHoveredSegment(), 4);
    // This press lies where "level+select" has its start-level handle and the next one in the
    // middle of a segment. Neither may edit in this profile.
    dragBy(5, 5, 0, 50);
    dragBy(60, 50, 0, -30);
    EXPECT_TRUE(engineHolds(plainRecord()));
    EXPECT_FLOAT_EQ(mine().startLevel[0], 1.0f);
    EXPECT_EQ(view->getSelectedSegment(), -1) << "no magnifier to select for";
}

TEST_F(SegmentEnvelopeEditingTest, SelectOnlyWithAMagnifierSelectsThePressedSegment)
{
    open("select only", true);
    click(60, 50);
    EXPECT_EQ(view->getSelectedSegment(), 4);
    // The magnifier is given the slot where the pressed segment starts, 4, not the column at x 60,
    // which is slot 6.
    EXPECT_EQ(magnifier->getMagnifyStep(), 4);
    EXPECT_TRUE(engineHolds(plainRecord()));
}

TEST_F(SegmentEnvelopeEditingTest, LevelHandlesDragTheLevelsAndTrackTheSegmentsUnderTheMouse)
{
    open("level+select");
    // The start-level handle at the top left of group 0, dragged down by half the height, then across.
    hover(5, 5);
    press(5, 5);
    // 50 of the 100 pixels downwards take the level from 1 to 0.5.
    editor().drag(5, 55);
    EXPECT_FLOAT_EQ(mine().startLevel[0], 0.5f);
    // These places lie in the groups of slots 4, 8 and 12. The height stays the same, so each
    // group passed takes over the same level, while slot 16 starts at x 160 and is not reached.
    for (const float x : {45.0f, 85.0f, 125.0f})
        editor().drag(x, 55);
    editor().release(125, 55);
    for (const int32_t slot : {0, 4, 8, 12})
        EXPECT_FLOAT_EQ(mine().startLevel[slot], 0.5f) << slot;
    EXPECT_FLOAT_EQ(mine().startLevel[16], 1.0f);
    EXPECT_TRUE(engineMatchesView());
    EXPECT_EQ(undoSteps(), 1);

    // The end-level handle at the bottom right, raised; a level stays within 0..1.
    hover(35, 95);
    // 300 pixels would add 3 to the level; it stops at 1.
    dragBy(35, 95, 0, -300);
    EXPECT_FLOAT_EQ(mine().endLevel[0], 1.0f);
}

TEST_F(SegmentEnvelopeEditingTest, TheShapeToolStepsOneShapeEveryTwentyPixelsAndAPressKeepsIt)
{
    open("hover tools");
    setFirst(Data::shapeSquare, 1, 0);
    hover(toolX, shapeToolY);
    ASSERT_EQ(view->getHoveredTool(), ZQ_View_SegmentEnvelope::targetShape);
    // A press without movement is zero steps, so the shape must not change merely by being
    // clicked.
    click(toolX, shapeToolY);
    EXPECT_EQ(mine().shape[0], Data::shapeSquare);
    press(toolX, shapeToolY);
    // Steps are rounded: 12 / 20 = 0.6 gives one step, from the square to the triangle. The next
    // drag lies 25 below the press, -1.25, and gives one step back from the square to the saw.
    editor().drag(toolX, shapeToolY - 12);
    EXPECT_EQ(mine().shape[0], Data::shapeTriangle);
    editor().drag(toolX, shapeToolY + 25);
    EXPECT_EQ(mine().shape[0], Data::shapeSaw);
    // Ten steps upwards stop at the triangle. The wheel in "mouse all" goes round to the saw
    // instead, so the two must not share their limiting.
    editor().drag(toolX, shapeToolY - 200);
    editor().release(toolX, shapeToolY - 200);
    EXPECT_EQ(mine().shape[0], Data::shapeTriangle) << "the last shape at most";
    EXPECT_EQ(engine().shape[0], Data::shapeTriangle);
}

TEST_F(SegmentEnvelopeEditingTest, TheCurveToolBendsFallingSegmentsUpAndRisingOnesDown)
{
    open("hover tools");
    // The mouse goes 20 of 100 pixels up in both cases. The sign depends on the direction of the
    // levels, so that the line bends towards the mouse whether it falls or rises.
    for (const auto& [start, end, expected] : {std::tuple{1.0f, 0.0f, 0.2f}, std::tuple{0.0f, 1.0f, -0.2f}})
    {
        SCOPED_TRACE(start);
        setFirst(Data::shapeSaw, start, end);
        hover(toolX, curveToolY);
        dragBy(toolX, curveToolY, 0, -20);
        EXPECT_FLOAT_EQ(mine().curve[0], expected);
        EXPECT_FLOAT_EQ(engine().curve[0], expected);
    }
    // The curve stays on the pressed segment however far the mouse goes.
    hover(toolX, curveToolY);
    // The mouse ends at x 220, in the group of slot 20, which must keep its curve, unlike a level
    // drag that takes in the groups it passes. The segment is the rising one, so downwards adds 3
    // and the curve stops at 1.
    dragBy(toolX, curveToolY, 200, 300);
    EXPECT_FLOAT_EQ(mine().curve[0], 1.0f);
    EXPECT_FLOAT_EQ(mine().curve[20], plainRecord().curve[20]);
}

TEST_F(SegmentEnvelopeEditingTest, TheRatchetToolAndTheMouseAllProfileChangeTheRatchet)
{
    open("hover tools");
    hover(toolX, 77.5f);
    // Half the height upwards adds 0.5 to the plain ratchet of 1.
    dragBy(toolX, 77.5f, 0, -50);
    EXPECT_FLOAT_EQ(mine().ratchet[0], 1.5f);
}

TEST_F(SegmentEnvelopeEditingTest, MouseAllDragsTheRatchetWithTheRightButtonAndTheCurveAnywhere)
{
    open("mouse all");
    // A right-button drag up by the control's height: one more repetition.
    hover(20, 100);
    dragBy(20, 100, 0, -100, right);
    EXPECT_FLOAT_EQ(mine().ratchet[0], 2.0f);
    EXPECT_FLOAT_EQ(engine().ratchet[0], 2.0f);
    // A left press off the handles drags the curve.
    hover(60, 50);
    // The column at x 60 belongs to segment 4, and 30 of 100 pixels give 0.3.
    dragBy(60, 50, 0, -30);
    EXPECT_FLOAT_EQ(mine().curve[4], 0.3f);
}

TEST_F(SegmentEnvelopeEditingTest, TheWheelStepsTheShapeInMouseAllInOneUndoStepAGesture)
{
    open("mouse all");
    setFirst(Data::shapeTriangle, 1, 0);
    hover(20, 50);
    editor().wheel(20, 50, 1);
    EXPECT_EQ(mine().shape[0], Data::shapeSaw) << "after the triangle comes the saw";
    editor().wheel(20, 50, 1);
    EXPECT_EQ(mine().shape[0], Data::shapeSquare);
    editor().wheel(20, 50, -1);
    EXPECT_EQ(engine().shape[0], Data::shapeSaw);
    hover(25, 50); // the gesture ends with a move
    EXPECT_EQ(undoSteps(), 1);
    // One undo goes back over all three wheel steps to the delivered triangle, not to the shape
    // before the last step.
    editor().getViewMan().undo();
    EXPECT_EQ(engine().shape[0], Data::shapeTriangle);

}

TEST_F(SegmentEnvelopeEditingTest, TheWheelChangesNothingInAProfileWithoutWheelEdits)
{
    open("hover tools");
    hover(20, 50);
    editor().wheel(20, 50, 1);
    EXPECT_TRUE(engineHolds(plainRecord()));
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(SegmentEnvelopeEditingTest, MouseAndMenuOffersTheShapesAndTheWheelChangesTheRatchet)
{
    open("mouse+menu");
    setFirst(Data::shapeSquare, 1, 0);
    hover(20, 50);
    // The first right click just collects the entries and their flags; nothing is chosen yet.
    const std::vector<std::pair<std::string, uint32_t>> entries =
        ViewsTest::shownMenu(editor(), [this] { click(20, 50, right); });
    ASSERT_EQ(entries.size(), 3u);
    const char* names[] = {"Saw", "Square", "Triangle"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(entries[i].first, names[i]);
        EXPECT_TRUE(entries[i].second & ZQ_Menu::flagCheckable);
        EXPECT_EQ((entries[i].second & ZQ_Menu::flagChecked) != 0, i == 1) << names[i];
    }
    // The choice has to be set up before the click, because the click itself opens the menu and
    // waits for its answer.
    editor().chooseInNextMenu({"Triangle"});
    click(20, 50, right);
    EXPECT_EQ(mine().shape[0], Data::shapeTriangle);
    EXPECT_EQ(engine().shape[0], Data::shapeTriangle);

    // With shift a wheel step is 0.01 and without it 0.1, so the values run 1 + 0.01 = 1.01 and
    // then 1.01 + 2 * 0.1 = 1.21.
    editor().wheel(20, 50, 1, shift);
    EXPECT_NEAR(mine().ratchet[0], 1.01f, 1e-6f);
    editor().wheel(20, 50, 2);
    EXPECT_NEAR(mine().ratchet[0], 1.21f, 1e-5f);
    // This would take off 3, but a ratchet does not fall below 1, the single shape.
    editor().wheel(20, 50, -30);
    EXPECT_FLOAT_EQ(engine().ratchet[0], 1.0f);
}

TEST_F(SegmentEnvelopeEditingTest, ADoubleClickSwapsTheLevelsAndInTheMagnifierStraightensTheCurve)
{
    open("hover tools", true);
    setFirst(Data::shapeSaw, 1, 0, 0.6f);
    // Moving the clock on keeps earlier mouse events from being counted into the double click.
    editor().advanceClock(1000);
    // The place lies beside the tools, which are centred at x 20, so the segment itself takes the
    // double click.
    editor().doubleClick(35, 60);
    EXPECT_FLOAT_EQ(mine().startLevel[0], 0.0f);
    EXPECT_FLOAT_EQ(mine().endLevel[0], 1.0f);
    EXPECT_FLOAT_EQ(engine().endLevel[0], 1.0f);
    EXPECT_FLOAT_EQ(mine().curve[0], 0.6f);

    click(35, 60); // magnifies group 0
    ASSERT_EQ(magnifier->getMagnifyStep(), 0);
    // The click that chose the segment must be too old to join the next double click, or its
    // outcome would depend on timing.
    editor().advanceClock(1000);
    // At y 200 the mouse is below the 100 pixels of the envelope view, in the magnifier, where a
    // double click sets the curve to 0.
    editor().doubleClick(100, 200);
    EXPECT_FLOAT_EQ(engine().curve[0], 0.0f);
    EXPECT_FLOAT_EQ(mine().startLevel[0], 0.0f) << "the magnifier keeps the levels";
}
} // namespace SegmentEnvelopeTest

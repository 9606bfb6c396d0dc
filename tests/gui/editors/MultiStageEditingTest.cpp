// Editing the current envelope with the mouse: inserting and removing points with their loop marks,
// moving points in the three edit modes with the snaps, bending and straightening segments, the mode
// icons and the loop marks.
#include "MultiStageTestSupport.h"

#include "gui/core/ZQ_ViewMan.h"

#include <gtest/gtest.h>

#include <cstring>

namespace MultiStageTest
{

namespace
{
// Edit settings: the mode and the unit snap.
constexpr int32_t settings(int32_t mode, int32_t unitSnap = 0)
{
    return mode + 256 * unitSnap;
}

class MultiStageEditingTest : public Fixture
{
  protected:
    void SetUp() override { open(); }
    const ZQ_MultiStageEnvelope& mine() { return view->getEnvelope(0); }
};
} // namespace

TEST_F(MultiStageEditingTest, AltOnTheBackgroundInsertsAPointAndTheMarksAfterItMoveUp)
{
    deliver(0, unitEnvelope(5, 2, 3));
    click(xOf(2.5f), yOf(0.9f), alt);
    EXPECT_EQ(mine().numSegments, 6);
    EXPECT_FLOAT_EQ(mine().points[3].x, 2.5f);
    EXPECT_NEAR(mine().points[3].level, 0.9f, 1.0f / 128) << "the press lands on a whole pixel";
    EXPECT_FLOAT_EQ(mine().points[4].x, 3.0f);
    EXPECT_EQ(mine().loopStart, 2);
    EXPECT_EQ(mine().loopEnd, 4);
    EXPECT_TRUE(engineMatchesView(0));
}

TEST_F(MultiStageEditingTest, AltOnAPointRemovesItAndTheMarksFollow)
{
    deliver(0, unitEnvelope(5, 3, 3));
    click(xOf(3.0f), yOf(0.5f), alt);
    EXPECT_EQ(mine().numSegments, 4);
    EXPECT_FLOAT_EQ(mine().points[3].x, 4.0f);
    EXPECT_EQ(mine().loopStart, 2);
    EXPECT_EQ(mine().loopEnd, 2);
    EXPECT_TRUE(engineMatchesView(0));
}

TEST_F(MultiStageEditingTest, InsertionStopsAt32SegmentsRemovalAtOneAndPointZeroStays)
{
    // 32 segments of a quarter unit: the background right of them is free.
    ZQ_MultiStageEnvelope full = unitEnvelope(32, 0, 32);
    for (int32_t i = 0; i <= 32; ++i)
        full.points[i].x = 0.25f * float(i);
    deliver(0, full);
    click(xOf(10.0f), yOf(0.9f), alt);
    EXPECT_EQ(mine().numSegments, 32);

    deliver(0, unitEnvelope(1, 0, 1));
    click(xOf(1.0f), yOf(0.5f), alt);
    EXPECT_EQ(mine().numSegments, 1);

    deliver(0, unitEnvelope(3, 0, 3));
    click(xOf(0.0f), yOf(0.5f), alt);
    EXPECT_EQ(mine().numSegments, 3);
    EXPECT_FLOAT_EQ(mine().points[0].x, 0.0f);
    // Erasing by dragging over the points with Alt held stops at one segment too.
    press(xOf(1.0f), yOf(0.5f), alt);
    editor().drag(xOf(2.0f), yOf(0.5f));
    editor().drag(xOf(1.0f) + 1, yOf(0.5f));
    editor().drag(xOf(3.0f), yOf(0.5f));
    editor().release(xOf(3.0f), yOf(0.5f));
    EXPECT_EQ(mine().numSegments, 1);
    EXPECT_FLOAT_EQ(mine().points[1].x, 3.0f);
}

TEST_F(MultiStageEditingTest, UnitSnapFourLandsOnQuartersUnlessShiftIsHeld)
{
    struct Case
    {
        int32_t modifiers;
        float landed;
    };
    for (const Case& c : {Case{0, 2.5f}, Case{shift, 2.6f}})
    {
        SCOPED_TRACE(c.modifiers);
        deliver(0, makeEnvelope({{0, 0, 0, 0}, {2, 1, 0, 0}, {7, 0.5f, 0, 0}}, 1, 1, settings(0, 4)));
        ASSERT_EQ(view->getUnitSnap(), 4.0f);
        dragPoint(1, 2.6f, 1.0f, c.modifiers);
        EXPECT_NEAR(engine(0).points[1].x, c.landed, 1e-5f);
    }
}

TEST_F(MultiStageEditingTest, InModeZeroAPointStopsAtItsNeighbour)
{
    deliver(0, unitEnvelope(4, 0, 0, settings(0)));
    dragPoint(1, 3.5f, 0.5f);
    EXPECT_FLOAT_EQ(mine().points[1].x, 2.0f);
    EXPECT_FLOAT_EQ(mine().points[2].x, 2.0f);
    EXPECT_FLOAT_EQ(mine().points[3].x, 3.0f);
    dragPoint(1, -2.0f, 0.5f);
    EXPECT_FLOAT_EQ(mine().points[1].x, 0.0f) << "its left neighbour";
}

// The later points move from where the press found them: a drag that pushes them against the end of
// the time range and comes back gives them their spacing again.
TEST_F(MultiStageEditingTest, InModeOneTheLaterPointsMoveAlongAndADragBackRestoresTheirSpacing)
{
    ZQ_MultiStageEnvelope spaced = unitEnvelope(4, 0, 0, settings(1));
    for (int32_t i = 0; i <= 4; ++i)
        spaced.points[i].x = 2.0f * float(i);
    deliver(0, spaced);
    const float y = yOf(0.5f);
    // Where the time lies now: the view follows the dragged point.
    const auto dragTo = [this, y](float time) { editor().drag(view->pixelX(time), y); };
    press(xOf(2.0f), y);
    dragTo(4.0f);
    EXPECT_FLOAT_EQ(mine().points[4].x, 10.0f);
    dragTo(124.0f);
    EXPECT_FLOAT_EQ(mine().points[1].x, 124.0f);
    EXPECT_FLOAT_EQ(mine().points[2].x, 126.0f);
    EXPECT_FLOAT_EQ(mine().points[3].x, 128.0f) << "each later point at most 128";
    EXPECT_FLOAT_EQ(mine().points[4].x, 128.0f);
    EXPECT_FLOAT_EQ(view->getViewStart(), 124.0f - view->getViewSpan()) << "the view follows";
    dragTo(3.0f);
    editor().release(view->pixelX(3.0f), y);
    EXPECT_FLOAT_EQ(mine().points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(mine().points[1].x, 3.0f);
    EXPECT_FLOAT_EQ(mine().points[2].x, 5.0f);
    EXPECT_FLOAT_EQ(mine().points[3].x, 7.0f);
    EXPECT_FLOAT_EQ(mine().points[4].x, 9.0f);
    EXPECT_TRUE(engineMatchesView(0));
}

TEST_F(MultiStageEditingTest, InModeTwoAndWithControlInModesZeroAndOneADragSetsLevelsOnly)
{
    struct Case
    {
        int32_t mode, modifiers;
        bool moves;
    };
    for (const Case& c :
         {Case{2, 0, false}, Case{2, control, true}, Case{0, control, false}, Case{1, 0, true}})
    {
        SCOPED_TRACE(c.mode * 10 + c.modifiers);
        deliver(0, unitEnvelope(4, 0, 0, settings(c.mode)));
        // Near enough to the point for a level drag to keep it.
        dragPoint(2, 2.25f, 0.75f, c.modifiers);
        EXPECT_FLOAT_EQ(mine().points[2].x, c.moves ? 2.25f : 2.0f);
        EXPECT_FLOAT_EQ(mine().points[2].level, 0.75f);
    }
}

TEST_F(MultiStageEditingTest, AClickOnASegmentStraightensItAlsoARightClickAndWithControlEverySegment)
{
    ZQ_MultiStageEnvelope bent = unitEnvelope(4, 0, 0);
    for (int32_t i = 0; i < 4; ++i)
        bent.points[i] = {float(i), float(i % 2), 0.0f, 0.0f};
    for (ZQ_MultiStagePoint& p : bent.points)
    {
        p.curveX = 0.01f;
        p.curveY = 0.02f;
    }
    // Straight segments: on the line between their points.
    const auto middle = [](int32_t segment) { return ZQ_Point{xOf(segment + 0.5f), yOf(0.5f)}; };
    for (const int32_t modifiers : {0, right})
    {
        SCOPED_TRACE(modifiers);
        deliver(0, bent);
        click(middle(1).x, middle(1).y, modifiers);
        EXPECT_EQ(engine(0).points[1].curveX, 0.0f);
        EXPECT_EQ(engine(0).points[1].curveY, 0.0f);
        EXPECT_EQ(engine(0).points[2].curveY, 0.02f) << "the other segments keep their bends";
        EXPECT_EQ(view->getSelectedSegment(), -1);
    }
    deliver(0, bent);
    click(middle(2).x, middle(2).y, control);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(engine(0).points[i].curveY, 0.0f) << i;
    EXPECT_EQ(engine(0).points[4].curveY, 0.02f) << "the last point starts no segment";
}

TEST_F(MultiStageEditingTest, ADragOnASegmentBendsItUpwardsByAHundredthAPixel)
{
    deliver(0, unitEnvelope(2, 0, 0));
    const float x = xOf(0.5f), y = yOf(0.5f);
    press(x, y);
    EXPECT_EQ(view->getDragMode(), ZQ_View_MultiStage::dragBend);
    editor().drag(x - 10, y - 30);
    EXPECT_NEAR(engine(0).points[0].curveX, 0.1f, 1e-5f);
    EXPECT_NEAR(engine(0).points[0].curveY, 0.3f, 1e-5f);
    editor().drag(x - 10, y - 300);
    EXPECT_FLOAT_EQ(engine(0).points[0].curveY, 1.0f) << "clamped";
    editor().release(x - 10, y - 300);
    EXPECT_FLOAT_EQ(engine(0).points[0].curveY, 1.0f) << "a moved bend is kept";
    EXPECT_EQ(engine(0).points[1].curveY, 0.0f);
}

TEST_F(MultiStageEditingTest, APressOnAModeIconSelectsItsModeAndOnTheActiveOneChangesNothing)
{
    deliver(0, unitEnvelope(2, 0, 0, settings(1, 4)));
    editor().getViewMan().repaintAll();
    const ZQ_Rect icon0 = view->getModeIconRect(0);
    ASSERT_EQ(icon0.w, 14.0f);
    EXPECT_EQ(icon0.x, 10.0f);
    EXPECT_EQ(icon0.y, 143.0f);
    const ZQ_Rect icon1 = view->getModeIconRect(1);
    const ZQ_MultiStageEnvelope before = engine(0);
    const int32_t steps = undoSteps();
    click(icon1.x + 2, icon1.y + 8);
    EXPECT_EQ(std::memcmp(&engine(0), &before, sizeof before), 0);
    EXPECT_EQ(undoSteps(), steps);

    click(icon0.x + 2, icon0.y + 8);
    EXPECT_EQ(view->getEditMode(), 0);
    EXPECT_EQ(engine(0).editorSettings, settings(0, 4));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(MultiStageEditingTest, WithEqualMarksAPressRightOfTheTriangleDragsTheLoopEndOtherwiseTheStart)
{
    struct Case
    {
        float offset;
        int32_t mode;
    };
    for (const Case& c :
         {Case{4, ZQ_View_MultiStage::dragLoopEnd}, Case{0, ZQ_View_MultiStage::dragLoopStart},
          Case{-6, ZQ_View_MultiStage::dragLoopStart}})
    {
        SCOPED_TRACE(c.offset);
        deliver(0, unitEnvelope(6, 3, 3));
        press(xOf(3.0f) + c.offset, 5);
        EXPECT_EQ(view->getDragMode(), c.mode);
        editor().release(xOf(3.0f) + c.offset, 5);
    }
}

TEST_F(MultiStageEditingTest, DraggingTheLoopMarksStepsThemOverThePoints)
{
    deliver(0, unitEnvelope(6, 2, 4));
    press(xOf(4.0f) + 3, 5);
    ASSERT_EQ(view->getDragMode(), ZQ_View_MultiStage::dragLoopEnd);
    editor().drag(xOf(5.5f), 5);
    EXPECT_EQ(engine(0).loopEnd, 5);
    editor().drag(xOf(2.5f), 5);
    EXPECT_EQ(engine(0).loopEnd, 3);
    editor().release(xOf(2.5f), 5);

    press(xOf(2.0f) - 3, 5);
    ASSERT_EQ(view->getDragMode(), ZQ_View_MultiStage::dragLoopStart);
    editor().drag(xOf(0.5f), 5);
    EXPECT_EQ(engine(0).loopStart, 1);
    editor().drag(xOf(5.5f), 5);
    EXPECT_EQ(engine(0).loopStart, 3) << "not past the loop end";
    editor().release(xOf(5.5f), 5);
}
} // namespace MultiStageTest

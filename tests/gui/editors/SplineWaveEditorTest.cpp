// The ordered spline editor: its hit test and selection, dragging points and handles (with re-insertion
// and removal of a point that passes others or leaves the curve), and deleting the selected points.
#include "gui/controls/ViewsTestSupport.h"
#include "gui/editors/ZQ_SplineWaveEditor.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The editor at (0, 0, 250, 130): its curve area is (10, 10, 230, 90), so with the initial length 4 the
// curve point (x, y) lies at (10 + 57.5 x, 100 - 90 y).
class SplineWaveEditorTest : public testing::Test
{
  protected:
    static constexpr const char* script =
        "COLOUR name='splineLine' rgba='204060ff'\n"
        "CONTROL type='SplineWave' name='spline' bounds='0.00 0.00 250.00 130.00' parent='root'\n";

    // Valid only for the full visible range and a curve length of 4: 230 pixels / 4 = 57.5 pixels
    // a unit.
    static float viewX(float x) { return 10.0f + 57.5f * x; }
    static float viewY(float y) { return 100.0f - 90.0f * y; }

    // Bits of the modifiers argument that the fixture's mouse calls take.
    static constexpr int32_t shift = 1, right = 2;

    void SetUp() override
    {
        // The script must be written before the editor opens, as the controls come from it. Tests
        // with a table of cases call SetUp again to begin each case with a fresh editor and a new
        // `view`.
        editor.writeScript(script);
        editor.open(400, 200);
        view = dynamic_cast<ZQ_SplineWaveEditor*>(editor.findControl("spline"));
        ASSERT_NE(view, nullptr);
    }

    const SplineContainer& curves() const { return view->getCurves(); }
    int32_t segments() const { return curves().getNumSegments(0); }
    // Point i of the curve, in curve units.
    ZQ_Point point(int32_t i) const { return i == 0 ? curves()[0].curve.start : curves()[i - 1].curve.end; }
    std::vector<float> pointXs() const
    {
        std::vector<float> xs;
        // One point more than there are segments, hence the inclusive bound.
        for (int32_t i = 0; i <= segments(); ++i)
            xs.push_back(point(i).x);
        return xs;
    }
    // Presses a second apart: none makes a double click.
    void click(float x, float y, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.click(x, y, modifiers);
    }
    void press(float x, float y)
    {
        editor.advanceClock(1000);
        editor.press(x, y);
    }
    void dragPoint(float fromX, float fromY, float toX, float toY, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.press(viewX(fromX), viewY(fromY), modifiers);
        editor.drag(viewX(toX), viewY(toY));
        editor.release(viewX(toX), viewY(toY));
    }
    bool offersDelete()
    {
        // The right click lands at curve point (2, 0.44), clear of the points and handles, so that
        // opening the menu does not disturb the selection being asked about.
        const auto entries = ViewsTest::shownMenu(editor, [this] { editor.click(125, 60, right); });
        return std::any_of(entries.begin(), entries.end(),
                           [](const auto& e) { return e.first == "delete selected"; });
    }
    void chooseDelete()
    {
        editor.advanceClock(1000);
        // The choice is set up before the click, because it is the click that opens the menu.
        editor.chooseInNextMenu({"delete selected"});
        click(125, 60, right);
    }

    EditorFixture editor;
    ZQ_SplineWaveEditor* view = nullptr;
};
} // namespace

TEST_F(SplineWaveEditorTest, StartsWithFourFreeSegmentsAndItsOwnName)
{
    ASSERT_EQ(segments(), 4);
    EXPECT_EQ(curves().getCurveLength(0), 4.0f);
    EXPECT_EQ(pointXs(), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(view->hasSelection());
    const std::unique_ptr<ZQ_ViewControl> unnamed(editor.getViewMan().createControl("SplineWave", nullptr));
    // rfind with position 0 tests for a prefix: a control made without a name gets one that begins
    // with its type.
    EXPECT_EQ(std::string(unnamed->getName()).rfind("SplineWave ", 0), 0u);
    EXPECT_NE(view->findPort("Spline"), nullptr);
    EXPECT_NE(view->findPort("ZoomX"), nullptr);
}

TEST_F(SplineWaveEditorTest, PressesBesideTheCurveChangeNothing)
{
    click(viewX(2), viewY(0));
    // This selection is what the missed presses below must leave alone.
    ASSERT_TRUE(view->isPointSelected(2));
    // 6 pixels below the area (within reach of point 1), and 11 pixels beside point 1.
    for (const ZQ_Point at : {ZQ_Point{viewX(1), 106.0f}, ZQ_Point{viewX(1) + 11.0f, viewY(0)}})
    {
        SCOPED_TRACE(at.x);
        press(at.x, at.y);
        EXPECT_EQ(view->getDragMode(), ZQ_SplineWaveEditor::dragNone);
        // The drag continues after a press that hit nothing, so it must neither move a point nor
        // drop the selection.
        editor.drag(at.x - 30.0f, at.y - 30.0f);
        editor.release(at.x - 30.0f, at.y - 30.0f);
        EXPECT_TRUE(view->isPointSelected(2));
        EXPECT_EQ(pointXs(), (std::vector<float>{0, 1, 2, 3, 4}));
    }
}

TEST_F(SplineWaveEditorTest, ASharedPointIsTheEndOfOneSegmentAndTheStartOfTheNext)
{
    click(viewX(1), viewY(0));
    // The mode and the hit segment can still be read after the release, which is why a plain click
    // is enough to see what was hit.
    EXPECT_EQ(view->getDragMode(), ZQ_SplineWaveEditor::dragPointEnd);
    EXPECT_EQ(view->getHitSegment(), 0);
    EXPECT_TRUE(curves()[0].isEndSelected());
    EXPECT_TRUE(curves()[1].isStartSelected());

    // Shift adds and takes away; a plain press elsewhere selects only that point.
    click(viewX(3), viewY(0), shift);
    EXPECT_TRUE(view->isPointSelected(1));
    EXPECT_TRUE(view->isPointSelected(3));
    click(viewX(1), viewY(0), shift);
    EXPECT_FALSE(curves()[1].isStartSelected());
    click(viewX(0), viewY(0));
    // Point 0 is not the end of any segment, so it needs a drag mode of its own.
    EXPECT_EQ(view->getDragMode(), ZQ_SplineWaveEditor::dragCurveStart);
    EXPECT_TRUE(view->isPointSelected(0));
    EXPECT_FALSE(view->isPointSelected(3));
}

TEST_F(SplineWaveEditorTest, TheEndsMoveOnlyVerticallyAndByTheDragOnce)
{
    // The sideways part of the drag is dropped and only the height follows. The point stays
    // selected afterwards, which the next step builds on.
    dragPoint(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(point(0).x, 0.0f);
    EXPECT_NEAR(point(0).y, 0.5f, 1e-5f);

    // Both ends selected and dragged right, then left: each follows the vertical part once.
    click(viewX(4), viewY(0), shift);
    // Point 4 rises by 0.3 and the selected point 0 goes with it, from 0.5 to 0.8. Had the
    // movement been applied twice, it would have reached its limit of 1.
    dragPoint(4, 0, 3.5f, 0.3f);
    EXPECT_EQ(point(4).x, 4.0f);
    EXPECT_NEAR(point(4).y, 0.3f, 1e-5f);
    EXPECT_NEAR(point(0).y, 0.8f, 1e-5f);
    // The next 0.3 would take point 0 to 1.1, so it stops at 1, while point 4 still goes on to
    // 0.6. Each point is clamped by itself.
    dragPoint(4, 0.3f, 4.5f, 0.6f);
    EXPECT_EQ(point(4).x, 4.0f);
    EXPECT_NEAR(point(4).y, 0.6f, 1e-5f);
    EXPECT_EQ(point(0).y, 1.0f) << "within 0..1";
    EXPECT_EQ(curves().getCurveLength(0), 4.0f);
}

TEST_F(SplineWaveEditorTest, APointPassingOthersIsReinsertedAndOneLeavingTheCurveIsRemoved)
{
    struct Case
    {
        const char* what;
        float from, to;
        // The x values of all points after the drag. In the first case point 3 is taken out of its
        // old place, which leaves 2..4 as one segment, and put in again between 1 and 2.
        std::vector<float> xs;
        float movedY; // the moved point's height, < 0 when it is gone
    } cases[] = {
        {"left past its neighbour", 3, 1.5f, {0, 1, 1.5f, 2, 4}, 0.2f},
        {"right past its neighbour", 1, 2.5f, {0, 2, 2.5f, 3, 4}, 0.2f},
        {"left of the start", 2, -0.3f, {0, 1, 3, 4}, -1},
        {"right of the end", 2, 4.3f, {0, 1, 3, 4}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        dragPoint(c.from, 0, c.to, 0.2f);
        ASSERT_EQ(pointXs().size(), c.xs.size());
        // One pixel is 1 / 57.5, about 0.017 curve units, so the tolerance allows for a single
        // pixel of rounding.
        for (size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_NEAR(pointXs()[i], c.xs[i], 0.02f) << i << ": the mouse moves by whole pixels";
        EXPECT_EQ(curves().getCurveLength(0), 4.0f);
        if (c.movedY < 0) continue;
        // The moved point's index is found by its target x. The exact comparison works because
        // both numbers come from the same literal in the table.
        const auto moved = int32_t(std::find(c.xs.begin(), c.xs.end(), c.to) - c.xs.begin());
        EXPECT_NEAR(point(moved).y, c.movedY, 1e-4f);
        EXPECT_TRUE(view->isPointSelected(moved)) << "the point stays selected in its new place";
        // Neighbours store their shared point twice, once as an end and once as a start. The
        // re-insertion must write both, or the curve would show a gap.
        for (int32_t k = 0; k + 1 < segments(); ++k)
            EXPECT_EQ(curves()[k].curve.end.x, curves()[k + 1].curve.start.x) << "chained at " << k;
    }
}

TEST_F(SplineWaveEditorTest, OnlyFreeHandlesArePickedAndTheyStayInTheirSegment)
{
    SplineContainer& work = view->getCurves();
    work[1].flags = SplineSegment::kindStraight;
    // Setting the flags alone leaves the handles where they were. Applying the kind moves them to
    // the thirds of the line, so the first press below really lands on one, at x = 1 1/3.
    work[1].applyKind();
    work[2].flags = SplineSegment::kindSingleControl;
    // Both handles are put at the same place by hand, as this kind would have them, so the press
    // at (2.5, 0.5) is refused for the kind and not for its distance.
    work[2].curve.control1 = work[2].curve.control2 = {2.5f, 0.5f};
    for (const ZQ_Point handle :
         {ZQ_Point{viewX(1 + 1.0f / 3), viewY(0)}, ZQ_Point{viewX(2.5f), viewY(0.5f)}})
    {
        press(handle.x, handle.y);
        EXPECT_EQ(view->getDragMode(), ZQ_SplineWaveEditor::dragNone) << handle.x;
        editor.release(handle.x, handle.y);
    }

    // Segment 3's handles both lie at (3, 1); the later one is taken at a tie.
    press(viewX(3), viewY(1));
    ASSERT_EQ(view->getDragMode(), ZQ_SplineWaveEditor::dragSecondHandle);
    ASSERT_EQ(view->getHitSegment(), 3);
    // Far beyond the upper left, the handle stops at its segment's start x and at height 1, which
    // is where it already was.
    editor.drag(0, 0);
    EXPECT_EQ(curves()[3].curve.control2.x, 3.0f);
    EXPECT_EQ(curves()[3].curve.control2.y, 1.0f);
    // This is beyond the view's right and lower edges: x stops at the segment's end, 4, and the
    // height at 0.
    editor.drag(viewX(5), 125);
    EXPECT_EQ(curves()[3].curve.control2.x, 4.0f);
    EXPECT_EQ(curves()[3].curve.control2.y, 0.0f);
    editor.release(viewX(5), 125);
}

TEST_F(SplineWaveEditorTest, DeleteSelectedIsOfferedWithASelectionAndKeepsTheLength)
{
    EXPECT_FALSE(offersDelete());
    click(viewX(1), viewY(0));
    click(viewX(3), viewY(0), shift);
    ASSERT_TRUE(offersDelete());
    chooseDelete();
    // Removing 1 and 3 merges the segments around them in pairs, so two segments of length 2
    // remain and the end stays at 4.
    EXPECT_EQ(pointXs(), (std::vector<float>{0, 2, 4}));
    EXPECT_FALSE(view->hasSelection());

    // The selected end of two segments, the last with a length, is refused.
    click(viewX(4), viewY(0));
    chooseDelete();
    EXPECT_EQ(pointXs(), (std::vector<float>{0, 2, 4}));
    // A refused point keeps its selection. It is point 2 now, as only two segments are left.
    EXPECT_TRUE(view->isPointSelected(2));
}

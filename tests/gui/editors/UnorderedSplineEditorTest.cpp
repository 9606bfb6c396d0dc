// The unordered spline editor: knots that pass each other, the fixed ends, the curve tools, handles,
// the selection rectangle, the wheel zoom, and its palette and range slider.
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_RangeSlider.h"
#include "gui/editors/ZQ_UnorderedSplineEditor.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The editor at (0, 0, 220, 120): its curve area is (10, 10, 200, 100), so the curve point (x, y) of the
// initial length 1 lies at (10 + 200 x, 110 - 100 y). A palette (one 20-pixel button a visible entry:
// Cut, L, S, Q, HS) and a range slider serve it.
class UnorderedSplineEditorTest : public testing::Test
{
  protected:
    // The palette and the slider find the editor through their `client` property, which holds its
    // name. The editor stands first in the script, ahead of the controls that refer to it.
    static constexpr const char* script =
        "CONTROL type='UnoSplineWave' name='uno' bounds='0.00 0.00 220.00 120.00' parent='root'\n"
        "CONTROL type='Palette' name='tools' bounds='230.00 0.00 20.00 100.00' parent='root'\n"
        "PROPERTY control='tools' name='client' id='0' value='uno'\n"
        "CONTROL type='RangeSlider' name='zoom' bounds='0.00 130.00 220.00 16.00' parent='root'\n"
        "PROPERTY control='zoom' name='Vertical' id='0' value='NO'\n"
        "PROPERTY control='zoom' name='client' id='0' value='uno'\n";

    static float viewX(float x) { return 10.0f + 200.0f * x; }
    static float viewY(float y) { return 110.0f - 100.0f * y; }

    // Bits that can be combined, as in shift | control for a toggling rectangle.
    static constexpr int32_t shift = 1, right = 2, control = 4;
    // A point on the segment from the middle knot to the last one, at t = 0.5: (0.6, 0.35).
    static constexpr float onSegmentX = 130.0f, onSegmentY = 75.0f;

    void SetUp() override
    {
        // As the script decides which controls there are, it is written before opening. The tests
        // with tables call SetUp once more for each case, which replaces `view` too.
        editor.writeScript(script);
        editor.open(400, 200);
        view = dynamic_cast<ZQ_UnorderedSplineEditor*>(editor.findControl("uno"));
        ASSERT_NE(view, nullptr);
    }

    const SplineKnotList& knots() const { return view->getKnots(); }
    // A second apart: no press makes a double click.
    void click(float x, float y, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.click(x, y, modifiers);
    }
    void dragFrom(float x, float y, float toX, float toY, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.press(x, y, modifiers);
        editor.drag(toX, toY);
        editor.release(toX, toY);
    }
    // Picks an entry from the context menu, arming the choice before the right click that opens
    // it. The default place (60, 60) is curve point (0.25, 0.5), which is also where "new Point"
    // puts its knot.
    void choose(const std::string& text, float x = 60.0f, float y = 60.0f)
    {
        editor.advanceClock(1000);
        editor.chooseInNextMenu({text});
        editor.click(x, y, right);
    }
    std::vector<uint32_t> pixels()
    {
        // Everything is drawn again first, so the pixels show the current state and not that of
        // the last paint.
        editor.getViewMan().repaintAll();
        return editor.getWindows().getPixels(editor.getWindowHandle());
    }

    EditorFixture editor;
    ZQ_UnorderedSplineEditor* view = nullptr;
};

// The largest difference in any of the three lower bytes of a pixel. The top byte is ignored, and
// if the pictures differ in size only the pixels they share are compared.
int32_t worstChannel(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int32_t worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int32_t shiftBits = 0; shiftBits < 24; shiftBits += 8)
            worst = std::max(
                worst, std::abs(int32_t((a[i] >> shiftBits) & 0xFF) - int32_t((b[i] >> shiftBits) & 0xFF)));
    return worst;
}
} // namespace

TEST_F(UnorderedSplineEditorTest, StartsWithThreeKnotsAndTheOrderedEditorsNames)
{
    ASSERT_EQ(knots().getCount(), 3);
    // With these values the middle knot is at its highest point, and its outgoing handle covers a
    // tenth of the span in x and seven tenths of the drop in y.
    EXPECT_EQ(knots()[1].x, 0.5f);
    EXPECT_EQ(knots()[1].outY, 0.7f);
    EXPECT_EQ(knots().getLength(), 1.0f);
    EXPECT_EQ(view->getTool(), ZQ_UnorderedSplineEditor::toolL);
    EXPECT_FALSE(view->acceptsMouse());
    const std::unique_ptr<ZQ_ViewControl> unnamed(
        editor.getViewMan().createControl("UnoSplineWave", nullptr));
    // The name begins with "SplineWave " although the type is UnoSplineWave, just as for the
    // ordered editor.
    EXPECT_EQ(std::string(unnamed->getName()).rfind("SplineWave ", 0), 0u);
}

TEST_F(UnorderedSplineEditorTest, TheEndsKeepTheirXAndAnInnerKnotPassesItsNeighbour)
{
    // Shift collects all three knots, so the drag that follows moves them together. The middle one
    // is at height 1, the ends at 0.
    for (const float x : {0.0f, 0.5f, 1.0f})
        click(viewX(x), viewY(x == 0.5f ? 1.0f : 0.0f), shift);
    // The drag is (+0.1, -0.2). The ends ignore the x part and are already at the lowest height,
    // so only the middle knot shows any movement.
    dragFrom(viewX(0.5f), viewY(1), viewX(0.6f), viewY(0.8f));
    EXPECT_EQ(knots()[0].x, 0.0f);
    EXPECT_EQ(knots()[2].x, 1.0f);
    EXPECT_NEAR(knots()[0].y, 0.0f, 1e-6f) << "within 0..1";
    EXPECT_NEAR(knots()[2].y, 0.0f, 1e-6f);
    EXPECT_NEAR(knots()[1].x, 0.6f, 1e-5f);
    EXPECT_NEAR(knots()[1].y, 0.8f, 1e-5f);

    // A fourth knot at (0.25, 0.5); the middle knot alone dragged left past it.
    choose("new Point");
    ASSERT_EQ(knots().getCount(), 4);
    // The list is not sorted by x: the new knot at 0.25 takes index 2, behind the middle knot at
    // 0.6 with index 1. Only the last index is kept for the end of the curve.
    EXPECT_NEAR(knots()[2].x, 0.25f, 1e-5f);
    EXPECT_EQ(knots()[3].x, 1.0f) << "the end stays last";
    // A plain click reduces the selection to this knot, otherwise others could move along with it.
    click(viewX(0.6f), viewY(0.8f));
    dragFrom(viewX(0.6f), viewY(0.8f), viewX(0.15f), viewY(0.8f));
    EXPECT_NEAR(knots()[1].x, 0.15f, 1e-5f);
    // The neighbours are found by x and not by index. Knot 1 has passed knot 2, from 0.6 to 0.15,
    // so the order is now 0, 1, 2, 3 while every knot has kept its index.
    EXPECT_EQ(knots().nextKnot(1), 2);
    EXPECT_EQ(knots().previousKnot(2), 1);
    EXPECT_EQ(knots().previousKnot(1), 0);
    EXPECT_EQ(knots()[1].outX, 0.1f) << "its handles keep their fractions";
    EXPECT_EQ(knots()[1].inY, 0.7f);
}

TEST_F(UnorderedSplineEditorTest, CutCurveAddsAKnotOnTheCurveAndKeepsItsShape)
{
    // Knots drawn invisibly: only the curve is compared.
    for (const int32_t slot :
         {ZQ_UnorderedSplineEditor::colourDot, ZQ_UnorderedSplineEditor::colourDotSelect})
        view->setColour(editor.getViewMan().findColour("invisible"), slot);
    // Taken after the dots have been made invisible and before the tool is used, so that a
    // difference can only come from the curve.
    const std::vector<uint32_t> before = pixels();
    choose("cut curve");
    ASSERT_EQ(view->getTool(), ZQ_UnorderedSplineEditor::toolCut);
    // Both handles of this segment lie at (0.55, 0.3), so at t = 0.5 x is (0.5 + 6 * 0.55 + 1) / 8
    // = 0.6 and y is (1 + 6 * 0.3 + 0) / 8 = 0.35. That is view position (130, 75).
    click(onSegmentX, onSegmentY);
    ASSERT_EQ(knots().getCount(), 4);
    const SplineKnot& added = knots()[2];
    EXPECT_NEAR(added.x, 0.6f, 0.005f);
    EXPECT_NEAR(added.y, 0.35f, 0.005f);
    EXPECT_EQ(knots()[3].x, 1.0f);
    // The two halves are drawn separately after the cut, so rounding may shift a channel by one
    // step, but no more.
    EXPECT_LE(worstChannel(before, pixels()), 1);
}

TEST_F(UnorderedSplineEditorTest, ToolClicksReshapeTheSegment)
{
    struct Case
    {
        const char* menu;
        // Both are fractions of the same span from the middle knot to the last. For quadric they
        // equal the initial values, since the two handles already coincide and merging them
        // changes nothing.
        ZQ_Point out, in; // the middle knot's outgoing and the last knot's incoming fractions
    } cases[] = {
        {"edit L", {0.2f, 0.8f}, {0.2f, 0.8f}},
        {"edit S", {0.4f, 0.4f}, {0.4f, 0.4f}},
        {"edit Quadric", {0.1f, 0.7f}, {0.1f, 0.7f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.menu);
        SetUp();
        choose(c.menu);
        click(onSegmentX, onSegmentY);
        EXPECT_NEAR(knots()[1].outX, c.out.x, 1e-5f);
        EXPECT_NEAR(knots()[1].outY, c.out.y, 1e-5f);
        EXPECT_NEAR(knots()[2].inX, c.in.x, 1e-5f);
        EXPECT_NEAR(knots()[2].inY, c.in.y, 1e-5f);
        // Only the cutting tool adds knots; these clicks change handles alone.
        EXPECT_EQ(knots().getCount(), 3);
    }

    // "edit Vertical" drags both knots of the segment, each within 0..1.
    SetUp();
    choose("edit Vertical");
    // 20 pixels are 0.2 in height. The middle knot is already at 1 and stays there, while the last
    // one rises from 0 to 0.2, so each is clamped on its own.
    dragFrom(onSegmentX, onSegmentY, onSegmentX, onSegmentY - 20.0f);
    EXPECT_NEAR(knots()[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(knots()[2].y, 0.2f, 1e-5f);
}

TEST_F(UnorderedSplineEditorTest, ToolDragsWorkFromTheClickedShape)
{
    // The segment grabbed at t = 0.5 and dragged 20 pixels up: a vertical delta of -0.2.
    struct Case
    {
        const char* menu;
        // Height fractions run from the middle knot at 1 down to the last at 0, so dragging up by
        // 0.2 lowers them by 0.2: quadric goes from 0.7 to 0.5. For cubic the mouse ends at (0.6,
        // 0.55), which is (0.6 - 0.5) / 0.5 = 0.2 and 1 - 0.55 = 0.45 as fractions, and the handle
        // stops half way there from (0.1, 0.7).
        ZQ_Point out, in;
    } cases[] = {
        {"edit L", {0.4f, 0.6f}, {0.4f, 0.6f}},           // from the click's 0.2, the higher knot first
        {"edit S", {0.2f, 0.8f}, {0.8f, 0.2f}},           // from the click's 0.4
        {"edit Quadric", {0.1f, 0.5f}, {0.1f, 0.5f}},     // the merged point 20 pixels up
        {"edit Cubic", {0.15f, 0.575f}, {0.15f, 0.575f}}, // half way to the mouse's (0.2, 0.45)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.menu);
        SetUp();
        choose(c.menu);
        dragFrom(onSegmentX, onSegmentY, onSegmentX, onSegmentY - 20.0f);
        EXPECT_NEAR(knots()[1].outX, c.out.x, 1e-3f);
        EXPECT_NEAR(knots()[1].outY, c.out.y, 1e-3f);
        EXPECT_NEAR(knots()[2].inX, c.in.x, 1e-3f);
        EXPECT_NEAR(knots()[2].inY, c.in.y, 1e-3f);
        EXPECT_EQ(knots()[1].y, 1.0f) << "the knots stay";
    }
}

TEST_F(UnorderedSplineEditorTest, OnlyHandlesOfSelectedKnotsAreGrabbed)
{
    choose("edit Handles");
    ASSERT_TRUE(view->getHandlesMode());
    // The middle knot's outgoing handle lies at (0.55, 0.3).
    const float handleX = viewX(0.55f), handleY = viewY(0.3f);
    editor.advanceClock(1000);
    editor.press(handleX, handleY);
    // The press may start something else, such as a selection rectangle; it just must not take the
    // handle while the knot is unselected.
    EXPECT_NE(view->getDragMode(), ZQ_UnorderedSplineEditor::dragOutgoingHandle);
    editor.release(handleX, handleY);

    // Selecting the middle knot makes its handle available. The last knot's incoming handle lies
    // at the same place but belongs to an unselected knot, so there is no doubt about which one is
    // taken.
    click(viewX(0.5f), viewY(1));
    editor.advanceClock(1000);
    editor.press(handleX, handleY);
    ASSERT_EQ(view->getDragMode(), ZQ_UnorderedSplineEditor::dragOutgoingHandle);
    EXPECT_EQ(view->getHitKnot(), 1);
    editor.drag(viewX(0.7f), viewY(0.5f));
    editor.release(viewX(0.7f), viewY(0.5f));
    // (0.7 - 0.5) / 0.5 = 0.4 in x, and half of the way down from 1 to 0 in y.
    EXPECT_NEAR(knots()[1].outX, 0.4f, 1e-5f) << "a fraction of the span 0.5 .. 1";
    EXPECT_NEAR(knots()[1].outY, 0.5f, 1e-5f);
    editor.advanceClock(1000);
    editor.press(viewX(0.7f), viewY(0.5f));
    // Far to the right the fraction would exceed 1. Above the area the height is over 1, higher
    // than the knot itself, which would make the other fraction negative, so it becomes 0.
    editor.drag(400, 0);
    editor.release(400, 0);
    EXPECT_EQ(knots()[1].outX, 1.0f) << "within 0..1";
    EXPECT_EQ(knots()[1].outY, 0.0f);
}

TEST_F(UnorderedSplineEditorTest, TheWheelZoomsAndTellsTheRangeSlider)
{
    auto* slider = dynamic_cast<ZQ_View_RangeSlider*>(editor.findControl("zoom"));
    ASSERT_NE(slider, nullptr);
    // Zooming out from the full range has nowhere to go and must leave 0..1 as it is.
    editor.wheel(110, 60, -1);
    EXPECT_EQ(view->getRangeStartValue(), 0.0f);
    EXPECT_EQ(view->getRangeEndValue(), 1.0f);

    editor.wheel(5, 60, 1);
    EXPECT_EQ(view->getRangeStartValue(), 0.0f) << "the left tenth keeps the start";
    EXPECT_FLOAT_EQ(view->getRangeEndValue(), 0.75f);
    EXPECT_FLOAT_EQ(slider->getEnd(), 0.75f);
    // At the right edge the end is kept instead. The width shrinks from 0.75 to 0.5625, so the
    // start becomes 0.75 - 0.5625 = 0.1875.
    editor.wheel(215, 60, 1);
    EXPECT_FLOAT_EQ(view->getRangeStartValue(), 0.1875f);
    EXPECT_FLOAT_EQ(view->getRangeEndValue(), 0.75f);

    // Now the other way round: the slider sets the range and the editor has to take it over.
    slider->setRange(0.25f, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(view->getRangeStartValue(), 0.25f);
    EXPECT_FLOAT_EQ(view->getRangeEndValue(), 0.5f);
    // The visible quarter fills the curve area.
    EXPECT_FLOAT_EQ(view->curveToView({0.5f, 0}, 0).x, 210.0f);
}

TEST_F(UnorderedSplineEditorTest, SelectionRectanglesAddToggleAndRemove)
{
    // The rectangle begins in the margin outside the curve area, where no knot is close enough to
    // be grabbed. The knots lie at (10, 110), (110, 10) and (210, 110), all inside it.
    dragFrom(2, 2, 218, 118);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(knots()[i].selected) << i;
    // Control: only the middle knot, inside, leaves the selection.
    dragFrom(95, 3, 125, 25, control);
    EXPECT_TRUE(knots()[0].selected);
    EXPECT_FALSE(knots()[1].selected);
    EXPECT_TRUE(knots()[2].selected);
    // Shift with Control toggles, Shift alone adds; a plain rectangle starts afresh.
    dragFrom(2, 60, 218, 118, shift | control);
    EXPECT_FALSE(knots()[0].selected);
    EXPECT_FALSE(knots()[2].selected);
    dragFrom(95, 3, 125, 25, shift);
    EXPECT_TRUE(knots()[1].selected);
    // Only the first knot is inside. The middle one loses its selection because no modifier is
    // held.
    dragFrom(2, 60, 60, 118);
    EXPECT_TRUE(knots()[0].selected);
    EXPECT_FALSE(knots()[1].selected);
}

TEST_F(UnorderedSplineEditorTest, ThePaletteChoosesToolsAndShowsHandles)
{
    editor.advanceClock(1000);
    editor.getViewMan().repaintAll(); // the palette makes its buttons as it is drawn
    editor.click(240, 50);            // "S"
    EXPECT_EQ(view->getTool(), ZQ_UnorderedSplineEditor::toolS);
    const ZQ_PaletteEntry* entries = view->getPaletteState();
    // The tools exclude each other: choosing "S" at index 2 has switched off "L" at index 1, which
    // was the tool at the start.
    EXPECT_TRUE(entries[2].on);
    EXPECT_FALSE(entries[1].on);
    editor.advanceClock(1000);
    editor.click(240, 90); // "HS"
    EXPECT_TRUE(view->getHandlesMode());
    // The handles button is a switch of its own, so the chosen tool survives it being turned on
    // and off.
    EXPECT_EQ(view->getTool(), ZQ_UnorderedSplineEditor::toolS);
    editor.advanceClock(1000);
    editor.click(240, 90);
    EXPECT_FALSE(view->getHandlesMode());
}

TEST_F(UnorderedSplineEditorTest, DeleteSelectedRemovesTheInnerSelectedKnots)
{
    choose("new Point");
    ASSERT_EQ(knots().getCount(), 4);
    const auto offers = [this]
    {
        // The selection is checked through the menu itself: the entry appears only while something
        // is selected.
        const auto entries = ViewsTest::shownMenu(editor, [this] { click(60, 60, right); });
        return std::any_of(entries.begin(), entries.end(),
                           [](const auto& e) { return e.first == "delete selected"; });
    };
    EXPECT_FALSE(offers());
    dragFrom(2, 2, 218, 118);
    ASSERT_TRUE(offers());
    choose("delete selected");
    // All four knots are selected, yet the two ends stay, because the curve needs them to keep its
    // length.
    ASSERT_EQ(knots().getCount(), 2);
    EXPECT_EQ(knots()[0].x, 0.0f);
    EXPECT_EQ(knots()[1].x, 1.0f);
    // The end knot had index 3 before. Its id has followed it down to the new index.
    EXPECT_EQ(knots()[1].id, 1);
}

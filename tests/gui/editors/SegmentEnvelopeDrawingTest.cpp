// What the segment envelope view draws and how it lays out its segments: the default record's falling
// saws, segment widths by their active slots, the shapes with their ratchets, hostile records taken
// within their ranges, the tools by usage profile, the hexagonal clip and the written properties.
#include "DrawingRecorder.h"
#include "SegmentEnvelopeTestSupport.h"

#include "gui/editors/ZQ_SegmentShapes.h"
#include "support/CapturedLog.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace SegmentEnvelopeTest
{
using Kind = DrawingRecorder::Kind;
using Data = ZQ_SegmentEnvelopeData;

namespace
{
// Fixture whose recorder is shared by all pictures of a test. The tests on ZQ_SegmentShapes do
// without it, as they need no view.
class SegmentEnvelopeDrawingTest : public Fixture
{
  protected:
    // Draws the given view, or the fixture's own when there is none, after dropping the shapes of
    // the picture before. The result refers to the shared recorder, so shapes wanted from two
    // pictures have to be copied out.
    DrawingRecorder& drawn(ZQ_View_SegmentEnvelope* which = nullptr)
    {
        recorder.clearShapes();
        (which ? which : view)->draw(&recorder);
        return recorder;
    }
    DrawingRecorder recorder;
};

void expectPoint(ZQ_Point actual, float x, float y)
{
    // The tolerance is in pixels and absorbs float rounding, not a different layout.
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

// The pieces' start and end u, in order.
std::vector<std::pair<float, float>> spans(const std::vector<SplineCurve>& pieces)
{
    std::vector<std::pair<float, float>> out;
    for (const SplineCurve& piece : pieces)
        out.emplace_back(piece.start.x, piece.end.x);
    return out;
}

// Alters slot 0 of the plain record and leaves the other groups as they are, so a drawn view still
// shows eight segments.
Data oneSegment(int32_t shape, float startLevel, float endLevel, float curve, float ratchet)
{
    Data made = plainRecord();
    made.shape[0] = shape;
    made.startLevel[0] = startLevel;
    made.endLevel[0] = endLevel;
    made.curve[0] = curve;
    made.ratchet[0] = ratchet;
    return made;
}
} // namespace

TEST_F(SegmentEnvelopeDrawingTest, TheDefaultRecordShowsEightFallingSawsBentFromMinusOneTo0Point75)
{
    // A view on no parameter keeps the record it was made with.
    editor().writeScript(colourLines() + control("seg", "0 0 320 100", ""));
    editor().open(400, 300);
    auto* plain = dynamic_cast<ZQ_View_SegmentEnvelope*>(editor().findControl("seg"));
    ASSERT_NE(plain, nullptr);
    for (int32_t s = 0; s < Data::numSlots; ++s)
    {
        EXPECT_EQ(plain->getEnvelope().isActive(s), s % 4 == 0) << s;
        // The curve rises by 1/16 a slot: -1 at slot 0 and 28/16 - 1 = 0.75 at slot 28, which
        // starts the last group.
        EXPECT_FLOAT_EQ(plain->getEnvelope().curve[s], float(s) / 16.0f - 1.0f);
    }
    const std::vector<DrawingRecorder::Shape> lines = drawn(plain).find(Kind::strokeBezier, "Line");
    ASSERT_EQ(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // From the start level 1 at the left to 0 at the right of each group.
        expectPoint(lines[i].points.front(), 40.0f * float(i), 1.0f);
        expectPoint(lines[i].points.back(), 40.0f * float(i) + 40.0f, 99.0f);
        EXPECT_FLOAT_EQ(lines[i].width, 2.0f);
    }
    // Curve -1 pulls both controls into the corner at the end level; 0.75 most of the way to the start level.
    expectPoint(lines[0].points[1], 0.0f, 99.0f);
    expectPoint(lines[0].points[2], 0.0f, 99.0f);
    // In pixels this is x 312.5 and y 7.125, near the top right corner of the last group at (320,
    // 1).
    expectPoint(lines[7].points[1], 280.0f + 40.0f * 0.8125f, 99.0f - 98.0f * 0.9375f);
}

TEST_F(SegmentEnvelopeDrawingTest, ASegmentCoversItsSlotsUpToTheNextActiveOneOrTheEndOfItsGroup)
{
    open("hover tools");
    Data record = plainRecord();
    record.active[1] = 1;  // slots 0 | 1 2 3
    record.active[10] = 1; // slots 8 9 | 10 11
    record.active[15] = 1; // slots 12 13 14 | 15
    deliver(record);
    struct Case
    {
        int32_t slot;
        float left, width;
        int32_t slots;
    };
    // The view is 320 wide with 32 slots, so a slot takes 10 pixels. Slot 8 runs up to the active
    // slot 10: left 80, width 20. Slot 15 is the last of its group and keeps a single slot, and
    // slot 16 shows a group without extra segments.
    for (const Case& c : {Case{0, 0, 10, 1}, Case{1, 10, 30, 3}, Case{8, 80, 20, 2}, Case{10, 100, 20, 2},
                          Case{12, 120, 30, 3}, Case{15, 150, 10, 1}, Case{16, 160, 40, 4}})
    {
        SCOPED_TRACE(c.slot);
        const ZQ_Rect r = view->segmentRect(c.slot);
        EXPECT_FLOAT_EQ(r.x, c.left);
        EXPECT_FLOAT_EQ(r.w, c.width);
        EXPECT_FLOAT_EQ(r.h, 100.0f);
        EXPECT_EQ(view->slotCount(c.slot), c.slots);
    }
    // A point finds the segment of its column's slot; outside every column there is none.
    EXPECT_EQ(view->segmentAt({25, 50}, false), 1);
    EXPECT_EQ(view->segmentAt({95, 50}, false), 8);
    EXPECT_EQ(view->segmentAt({95, 150}, false), -1);
    // With the flag set the height no longer counts and the column alone decides, so y 150 still
    // finds segment 8. An x beyond the 320 pixels finds nothing either way.
    EXPECT_EQ(view->segmentAt({95, 150}, true), 8);
    EXPECT_EQ(view->segmentAt({330, 50}, true), -1);

    startLogCapture();
    // Slot 2 lies inside the segment of slot 1 and starts none itself. Asking for its rectangle
    // breaks the precondition, which is reported in the log.
    view->segmentRect(2);
    EXPECT_NE(capturedLog().find("!Envelope->segmentActive( inSegment ) 2"), std::string::npos);
}

TEST(SegmentShapesTest, RatchetsRepeatTheShapeWithFlatAndFadedParts)
{
    // Ratchet 2.5: shape, flat, shape in thirds.
    const std::vector<SplineCurve> thirds = ZQ_SegmentShapes::segmentShapes(oneSegment(0, 1, 0, 0, 2.5f), 0);
    ASSERT_EQ(thirds.size(), 3u);
    const float third = 1.0f / 3.0f;
    EXPECT_NEAR(thirds[0].end.x, third, 1e-6f);
    EXPECT_NEAR(thirds[1].start.x, third, 1e-6f);
    EXPECT_NEAR(thirds[1].end.x, 2 * third, 1e-6f);
    EXPECT_FLOAT_EQ(thirds[1].start.y, 0.0f) << "the flat part lies at the end level";
    EXPECT_FLOAT_EQ(thirds[1].control1.y, 0.0f);
    EXPECT_NEAR(thirds[2].start.x, 2 * third, 1e-6f);
    EXPECT_FLOAT_EQ(thirds[2].start.y, 1.0f);

    // Ratchet 3: three whole copies, the middle one faded fully in.
    const std::vector<SplineCurve> three = ZQ_SegmentShapes::segmentShapes(oneSegment(0, 0.8f, 0.2f, 0.5f, 3.0f), 0);
    ASSERT_EQ(three.size(), 3u);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(three[size_t(i)].start.x, float(i) * third, 1e-6f);
        EXPECT_FLOAT_EQ(three[size_t(i)].start.y, 0.8f);
        EXPECT_FLOAT_EQ(three[size_t(i)].control1.y, three[0].control1.y);
    }

    // Over 1.5 up to 2: the second half fades in with the ratchet.
    const std::vector<SplineCurve> faded = ZQ_SegmentShapes::segmentShapes(oneSegment(0, 1, 0, 0, 1.75f), 0);
    ASSERT_EQ(faded.size(), 2u);
    EXPECT_FLOAT_EQ(faded[1].start.x, 0.5f);
    EXPECT_FLOAT_EQ(faded[1].start.y, 0.5f);

    // Over 3 up to 3.5: three shapes and the flat rest.
    const std::vector<SplineCurve> four = ZQ_SegmentShapes::segmentShapes(oneSegment(2, 1, 0, 0, 3.5f), 0);
    ASSERT_EQ(four.size(), 7u) << "three triangles of two pieces and the flat part";
    EXPECT_NEAR(four.back().start.x, 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(four.back().end.x, 1.0f);
}

TEST(SegmentShapesTest, SquaresSplitByTheirCurveAndTrianglesPeakAtTheMiddle)
{
    using Spans = std::vector<std::pair<float, float>>;
    // A square changes from start to end level at (curve + 1) / 2 of its width. Curve -1 puts the
    // change at 0 and curve 1 at the far end; the part left without width is dropped, so one piece
    // remains.
    const std::vector<SplineCurve> endOnly = ZQ_SegmentShapes::basicShape(1, 0.9f, 0.3f, -1.0f);
    EXPECT_EQ(spans(endOnly), (Spans{{0.0f, 1.0f}}));
    EXPECT_FLOAT_EQ(endOnly[0].start.y, 0.3f);
    const std::vector<SplineCurve> startOnly = ZQ_SegmentShapes::basicShape(1, 0.9f, 0.3f, 1.0f);
    EXPECT_EQ(spans(startOnly), (Spans{{0.0f, 1.0f}}));
    EXPECT_FLOAT_EQ(startOnly[0].start.y, 0.9f);
    // Here the change lies at (-0.5 + 1) / 2 = 0.25, which leaves two pieces.
    const std::vector<SplineCurve> split = ZQ_SegmentShapes::basicShape(1, 0.9f, 0.3f, -0.5f);
    EXPECT_EQ(spans(split), (Spans{{0.0f, 0.25f}, {0.25f, 1.0f}}));
    EXPECT_FLOAT_EQ(split[0].control1.x, 0.125f) << "a flat piece's controls at its middle";

    // The triangle starts at the end level, climbs to the start level at the middle and returns,
    // so its first piece begins at 0 although the start level is 1.
    const std::vector<SplineCurve> triangle = ZQ_SegmentShapes::basicShape(2, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(spans(triangle), (Spans{{0.0f, 0.5f}, {0.5f, 1.0f}}));
    EXPECT_FLOAT_EQ(triangle[0].start.y, 0.0f);
    EXPECT_FLOAT_EQ(triangle[0].end.y, 1.0f);
    EXPECT_FLOAT_EQ(triangle[1].end.y, 0.0f);
    // Shape values past the three draw as saws.
    EXPECT_EQ(spans(ZQ_SegmentShapes::basicShape(7, 1.0f, 0.0f, 0.0f)), (Spans{{0.0f, 1.0f}}));
}

TEST_F(SegmentEnvelopeDrawingTest, ASquareWithCurveMinusOneDrawsOnlyItsEndLevel)
{
    open("hover tools");
    deliver(oneSegment(1, 0.9f, 0.4f, -1.0f, 1.0f));
    const DrawingRecorder::Shape first = drawn().find(Kind::strokeBezier, "Line").front();
    // A single cubic piece: its start, two controls and its end. A second piece left over from the
    // start level would add points.
    ASSERT_EQ(first.points.size(), 4u);
    expectPoint(first.points.front(), 0.0f, yOf(0.4f));
    expectPoint(first.points.back(), 40.0f, yOf(0.4f));
}

TEST_F(SegmentEnvelopeDrawingTest, AHostileRecordIsDrawnWithinItsRangesAndKeepsTheWordsTheViewDoesNotEdit)
{
    open("hover tools");
    Data hostile{};
    hostile.header[0] = 0x12345678;
    hostile.reserved[31] = -7;
    for (int32_t s = 0; s < Data::numSlots; ++s)
    {
        // Odd slots lie above the shapes and even ones below them; both must come out as 0, the
        // saw.
        hostile.shape[s] = s % 2 ? 99 : -3;
        hostile.curve[s] = 5.0f;
        hostile.endLevel[s] = -2.0f;
        hostile.startLevel[s] = std::numeric_limits<float>::quiet_NaN();
        hostile.ratchet[s] = 1e9f;
    }
    // With this the one mark in the record, slots 0, 4, 8 and so on count as active by their place
    // alone. The 3 shows that a value other than 1 counts as active too and is kept as it came.
    hostile.active[5] = 3;
    deliver(hostile);
    const Data& shown = view->getEnvelope();
    EXPECT_EQ(shown.header[0], 0x12345678);
    EXPECT_EQ(shown.reserved[31], -7);
    EXPECT_EQ(shown.active[5], 3);
    for (int32_t s = 0; s < Data::numSlots; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(shown.shape[s], 0);
        EXPECT_EQ(shown.isActive(s), s % 4 == 0 || s == 5) << "every group starts a segment";
        EXPECT_FLOAT_EQ(shown.curve[s], 1.0f);
        EXPECT_FLOAT_EQ(shown.endLevel[s], 0.0f);
        EXPECT_FLOAT_EQ(shown.startLevel[s], 0.0f);
        EXPECT_FLOAT_EQ(shown.ratchet[s], 4.0f);
    }
    // The eight group starts and slot 5 make nine segments. Each gives one line although its
    // ratchet was limited to 4, as the repetitions are parts of the same path.
    EXPECT_EQ(drawn().count(Kind::strokeBezier, "Line"), 9);
    // An edit sends the words it does not edit as they came.
    hover(45, 96);
    // Slot 5 is active, so slot 4's segment is the 10 pixels from x 40. Its start level arrived as
    // 0, which puts the handle at the bottom, and 50 of the 100 pixels upwards make 0.5.
    dragBy(45, 96, 0, -50);
    EXPECT_EQ(engine().header[0], 0x12345678);
    EXPECT_EQ(engine().reserved[31], -7);
    EXPECT_FLOAT_EQ(engine().startLevel[4], 0.5f);
}

TEST_F(SegmentEnvelopeDrawingTest, TheHoveredSegmentShowsTheToolsItsProfileAllows)
{
    struct Case
    {
        const char* profile;
        int32_t handles, squares;
        const char* hoveredLine;
    };
    // The counts show how the profiles differ: handles are missing in "select only", the three
    // square tools appear just in "hover tools", and the two select profiles draw the hovered
    // segment in its own colour.
    for (const Case& c : {Case{"select only", 0, 0, "LineSelected"}, Case{"level+select", 2, 0, "LineSelected"},
                          Case{"hover tools", 2, 3, "Line"}, Case{"mouse all", 2, 0, "Line"},
                          Case{"mouse+menu", 2, 0, "Line"}})
    {
        SCOPED_TRACE(c.profile);
        // Each profile gets an editor of its own, so no hover or setting is carried into the next
        // case. The fixture's recorder is reused and has to be cleared by hand.
        SegmentEditor page;
        page.open(c.profile);
        page.hover(60, 60);
        // At x 60 the column is slot 6, whose segment starts at slot 4.
        ASSERT_EQ(page.view->getHoveredSegment(), 4);
        recorder.clearShapes();
        page.view->draw(&recorder);
        EXPECT_EQ(recorder.count(Kind::fillPath, "Tool"), c.handles);
        EXPECT_EQ(recorder.count(Kind::fillRect, "Tool"), c.squares);
        // "LineSelected" can match just the hovered segment, hence 1. Where the hovered one stays
        // plain, all eight lines count as "Line".
        EXPECT_EQ(recorder.count(Kind::strokeBezier, c.hoveredLine), std::string(c.hoveredLine) == "Line" ? 8 : 1);
        EXPECT_EQ(recorder.count(Kind::line, "SeglineLeft"), 8);
        EXPECT_EQ(recorder.count(Kind::line, "SeglineRight"), 8);
    }
}

TEST_F(SegmentEnvelopeDrawingTest, AHoveredToolIsDrawnInToolSelectedAndTheSegmentStaysPlain)
{
    open("level+select");
    hover(5, 5);
    EXPECT_EQ(view->getHoveredTool(), ZQ_View_SegmentEnvelope::targetStartLevel);
    DrawingRecorder& shapes = drawn();
    EXPECT_EQ(shapes.count(Kind::fillPath, "ToolSelected"), 1);
    // The second handle of the same segment stays plain: the highlight goes to the tool, not to
    // the pair.
    EXPECT_EQ(shapes.count(Kind::fillPath, "Tool"), 1);
    EXPECT_EQ(shapes.count(Kind::strokeBezier, "LineSelected"), 0) << "a hovered tool takes the highlight";
    const std::vector<ZQ_Point> pentagon = shapes.find(Kind::fillPath, "ToolSelected").front().points;
    ASSERT_EQ(pentagon.size(), 5u);
    expectPoint(pentagon[0], 0.0f, 0.0f);
    expectPoint(pentagon[2], 20.0f, 10.0f);
}

TEST_F(SegmentEnvelopeDrawingTest, TheHexagonClipShapesTheBackgroundAndCutsTheLines)
{
    open("hover tools", false, "PROPERTY control='seg' name='hexagonClip' id='0' value='20'\n");
    deliver(oneSegment(0, 0.5f, 0.0f, 0.0f, 1.0f));
    DrawingRecorder& shapes = drawn();
    const std::vector<DrawingRecorder::Shape> background = shapes.find(Kind::fillPath, "Background");
    ASSERT_EQ(background.size(), 1u);
    // The top and bottom inset by a fifth of the width; the slants meet at mid-height inside the bounds.
    ASSERT_EQ(background[0].points.size(), 6u);
    // A clip of 20 takes 20 percent of 320 = 64 pixels from each end, so the top edge runs from 64
    // to 256.
    expectPoint(background[0].points[0], 64.0f, 0.0f);
    // The slants stand at 60 degrees: half the height, 50, over the root of 3 is about 28.9, so
    // the left tip lies at x 35.1.
    EXPECT_NEAR(background[0].points[1].x, 64.0f - 50.0f / std::sqrt(3.0f), 1e-3f);
    expectPoint(background[0].points[5], 256.0f, 0.0f);
    // The first saw lies wholly left of the clip's slants; the second starts outside them and is cut.
    const std::vector<DrawingRecorder::Shape> lines = shapes.find(Kind::strokeBezier, "Line");
    ASSERT_EQ(lines.size(), 8u);
    // A line that is cut away whole is still recorded, without points, which is why the count
    // above stays at eight.
    EXPECT_TRUE(lines[0].points.empty());
    ASSERT_FALSE(lines[1].points.empty());
    // A straight fall from (40, 1) to (80, 99) meets the left slant near (50.2, 26), so the limits
    // of 50 sit just left of and well below that place.
    EXPECT_GT(lines[1].points.front().x, 50.0f);
    EXPECT_LT(lines[1].points.front().y, 50.0f);
    EXPECT_EQ(shapes.count(Kind::strokePath, "plain"), 0) << "the clip outline only in edit mode";

    editor().getViewMan().setEditMode(true);
    const std::vector<DrawingRecorder::Shape> outline = drawn().find(Kind::strokePath, "plain");
    // Edit mode is switched off before the checks, as a failing ASSERT leaves the test at once and
    // would skip it.
    editor().getViewMan().setEditMode(false);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].points.size(), 6u);
    // The outline is laid one pixel inside the view: a fifth of the remaining 318 from x 1 gives
    // 64.6, against 64 for the background.
    expectPoint(outline[0].points[0], 1.0f + 0.2f * 318.0f, 1.0f);
}

TEST_F(SegmentEnvelopeDrawingTest, PropertiesAreWrittenWhereTheyDifferFromTheirDefaults)
{
    open("hover tools");
    const std::string written = writtenText([this](FILE* file) { view->outputProperties(file); });
    // The tool size differs from its default here, which proves that the writer ran; the absent
    // names below would mean nothing in an empty text.
    EXPECT_NE(written.find("PROPERTY control='seg' name='tool size' id='0' value='10.00'"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("usage profile"), std::string::npos) << "the default profile";
    EXPECT_EQ(written.find("handle width"), std::string::npos);
    EXPECT_EQ(written.find("magnifier"), std::string::npos) << "no magnifier";
    view->setProperty("usage profile", 0, "mouse+menu");
    EXPECT_EQ(view->getUsageProfile(), ZQ_View_SegmentEnvelope::profileMouseMenu);
    const std::string changed = writtenText([this](FILE* file) { view->outputProperties(file); });
    EXPECT_NE(changed.find("name='usage profile' id='0' value='mouse+menu'"), std::string::npos) << changed;
}
} // namespace SegmentEnvelopeTest

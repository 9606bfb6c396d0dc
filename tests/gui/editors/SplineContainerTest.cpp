// The spline container: curves of chained segments, their insertion, removal of points, the segment
// kinds, and the refusals with their log lines.
#include "gui/editors/SplineContainer.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A free segment of unit extent rising to handles at the top, as the ordered editor's pattern.
SplineSegment unitSegment()
{
    SplineSegment segment;
    // Both handles stand straight above the start point, so the segment that lands at k in a chain
    // has both of them at (k, 1).
    segment.curve = {{0, 0}, {0, 1}, {0, 1}, {1, 0}};
    segment.flags = SplineSegment::kindFreeHandles;
    return segment;
}

// One curve of `count` unit segments: the ordered editor's initial curve for 4.
SplineContainer chainOf(int32_t count)
{
    SplineContainer container;
    // The first insertion opens the curve and the others are chained on behind it. Each segment is
    // handed over starting at x = 0 and the container moves it to the end of the one before, so
    // chainOf(4) runs from 0 to 4 without the caller placing anything.
    container.insertCurve(unitSegment());
    for (int32_t i = 1; i < count; ++i)
        container.insertSegments(unitSegment());
    return container;
}

bool logged(const std::string& log, const std::string& line)
{
    // A match anywhere in the log is enough, so neither a prefix before the message nor other
    // lines around it matter.
    return log.find(line) != std::string::npos;
}
} // namespace

TEST(SplineContainerTest, ACurveOfFourUnitSegmentsChainsFromZeroToFour)
{
    const SplineContainer empty;
    EXPECT_EQ(empty.segmentsUsed(), 0);
    // This is the limit that the full-container test fills up to; if it changes, the numbers 1024,
    // 1023 and 500 in that test have to be looked at again.
    EXPECT_EQ(empty.getMaxSegments(), 1024u);

    const SplineContainer curves = chainOf(4);
    EXPECT_EQ(curves.segmentsUsed(), 4);
    EXPECT_EQ(curves.getCurve(0), 0);
    ASSERT_EQ(curves.getNumSegments(0), 4);
    EXPECT_EQ(curves.getCurveLength(0), 4.0f);
    for (int32_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const SplineCurve& c = curves[k].curve;
        EXPECT_EQ(c.start.x, float(k));
        EXPECT_EQ(c.end.x, float(k + 1));
        EXPECT_EQ(c.control1.x, float(k));
        EXPECT_EQ(c.control2.y, 1.0f);
        // The end mark belongs to the last segment alone. Inserting another one has to take it
        // from the former last segment, or the chain would fall apart into several curves.
        EXPECT_EQ(curves[k].isEndOfCurve(), k == 3);
        EXPECT_EQ(curves[k].extra, 0);
    }

    startLogCapture();
    // A lookup past the last curve answers -1, which is no valid segment index, and logs the
    // number that was asked for.
    EXPECT_EQ(curves.getCurve(1), -1);
    EXPECT_TRUE(logged(capturedLog(), "SplineContainer::getCurve( 1 ) called, but wasn't found!"));
}

TEST(SplineContainerTest, AFullContainerRefusesMoreAndKeepsItsLastSegment)
{
    SplineContainer curves = chainOf(1024);
    // chainOf ignores what the insertions return, so this count is the proof that all 1024 were
    // accepted.
    EXPECT_EQ(curves.segmentsUsed(), 1024);
    EXPECT_EQ(curves.getCurveLength(0), 1024.0f);
    startLogCapture();
    EXPECT_FALSE(curves.insertSegments(unitSegment()));
    EXPECT_FALSE(curves.insertCurve(unitSegment()));
    // The log is read once after both refusals. The two messages differ in the method's name, so
    // each can still be traced to its own call.
    const std::string log = capturedLog();
    EXPECT_TRUE(logged(log, "insertSegments: (inNumSegments + segmentsUsed()) > maxSegments"));
    EXPECT_TRUE(logged(log, "insertCurve: (inNumSegments + segmentsUsed()) > maxSegments"));
    // A refused insertion must change nothing: if it had already cleared the old end mark before
    // giving up, the curve would have no end within the container.
    EXPECT_TRUE(curves[1023].isEndOfCurve());
    EXPECT_EQ(curves.getCurveLength(0), 1024.0f);

    // A removal frees the last slot as a terminator, not as a used zero segment.
    EXPECT_TRUE(curves.removePoint(0, 500));
    // Removing inner point 500 merges the two segments beside it. The count drops by one while the
    // length stays 1024, because the merged segment covers the span of both.
    EXPECT_EQ(curves.segmentsUsed(), 1023);
    EXPECT_EQ(curves.getCurveLength(0), 1024.0f);
    // Exactly one slot is free now, so the insertion that was refused above succeeds.
    EXPECT_TRUE(curves.insertSegments(unitSegment()));
}

TEST(SplineContainerTest, SetStartMovesTheSegmentAndANewHeightReappliesTheKind)
{
    SplineSegment segment;
    segment.curve = {{1, 0.5f}, {1.2f, 0.9f}, {1.4f, 0.1f}, {2, 0.5f}};
    segment.flags = SplineSegment::kindSingleControl;
    // Only x changes here: the whole segment shifts by 2, taking control1 from 1.2 to 3.2 and the
    // end from 2 to 4. The two handles keep their different heights, which the single-control kind
    // would have averaged.
    segment.setStart({3, 0.5f});
    EXPECT_EQ(segment.curve.start.x, 3.0f);
    EXPECT_FLOAT_EQ(segment.curve.control1.x, 3.2f);
    EXPECT_FLOAT_EQ(segment.curve.control2.y, 0.1f) << "the kind is not re-applied";
    EXPECT_EQ(segment.curve.end.x, 4.0f);

    // The height rises by 0.2 and lifts control1 from 0.9 to 1.1, which is clamped to 1, while
    // control2 stays at 0.1. The kind then averages the two.
    segment.setStart({3, 0.7f});
    EXPECT_FLOAT_EQ(segment.curve.control1.y, 0.55f) << "(1.1 clamped to 1, plus 0.1) / 2";
    EXPECT_FLOAT_EQ(segment.curve.control2.y, 0.55f);
}

TEST(SplineContainerTest, EachKindDerivesItsHandles)
{
    struct Case
    {
        // The kind is written to the flags and is also the value that applyKind has to return,
        // including 7, which has no named constant here.
        uint8_t kind;
        SplineCurve curve;
        // Single control puts both handles at their average, (0.2 + 0.4) / 2 = 0.3 and (0.9 + 0.1)
        // / 2 = 0.5. Straight puts them at the thirds of the line. Free handles are only clamped
        // to the segment's x range and to heights 0..1, so (0.5, 1.5) in a segment starting at 1
        // becomes (1, 1). Kind 7 gets the same clamping.
        SplineCurve expected;
    } cases[] = {
        {SplineSegment::kindSingleControl,
         {{0, 0}, {0.2f, 0.9f}, {0.4f, 0.1f}, {1, 1}},
         {{0, 0}, {0.3f, 0.5f}, {0.3f, 0.5f}, {1, 1}}},
        {SplineSegment::kindStraight,
         {{0, 0}, {0.9f, 0.9f}, {0.1f, 0.1f}, {3, 0.6f}},
         {{0, 0}, {1, 0.2f}, {2, 0.4f}, {3, 0.6f}}},
        {SplineSegment::kindFreeHandles,
         {{1, -0.5f}, {0.5f, 1.5f}, {2.5f, 0.3f}, {2, 0.5f}},
         {{1, 0}, {1, 1}, {2, 0.3f}, {2, 0.5f}}},
        {7, {{1, 0}, {0, 0.3f}, {1.5f, 0.3f}, {2, 0}}, {{1, 0}, {1, 0.3f}, {1.5f, 0.3f}, {2, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        SplineSegment segment;
        segment.curve = c.curve;
        segment.flags = c.kind;
        EXPECT_EQ(segment.applyKind(), int32_t(c.kind));
        const SplineCurve& got = segment.curve;
        for (const auto& [a, b] :
             {std::pair{got.start, c.expected.start}, std::pair{got.control1, c.expected.control1},
              std::pair{got.control2, c.expected.control2}, std::pair{got.end, c.expected.end}})
        {
            // Averages and thirds are not exact in floats, hence a tolerance instead of equality.
            EXPECT_NEAR(a.x, b.x, 1e-5f);
            EXPECT_NEAR(a.y, b.y, 1e-5f);
        }
    }
}

TEST(SplineContainerTest, PointsGoOnlyWhereTheCurveKeepsItsLength)
{
    // Point 0 with a length behind it, and the end of a one-segment curve, stay.
    SplineContainer one = chainOf(1);
    startLogCapture();
    EXPECT_FALSE(one.removePoint(0, 0));
    EXPECT_FALSE(one.removePoint(0, 1));
    std::string log = capturedLog();
    EXPECT_TRUE(logged(log, "Trying to remove start point from very last segment"));
    EXPECT_TRUE(logged(log, "Trying to remove end point from very last segment"));

    SplineContainer two = chainOf(2);
    startLogCapture();
    EXPECT_FALSE(two.removePoint(0, 0));
    // A curve of n segments has the points 0 to n, so with two segments point 2 is the end.
    EXPECT_FALSE(two.removePoint(0, 2));
    log = capturedLog();
    EXPECT_TRUE(logged(log, "Trying to remove Point 0 of curve"));
    EXPECT_TRUE(logged(log, "Trying to remove last Point of curve with fixed length"));
    EXPECT_EQ(two.getNumSegments(0), 2);

    // A zero-length first segment goes, and exactly that one.
    SplineContainer zeroStart = chainOf(3);
    // Both sides of the shared point are moved by hand. Segment 0 then spans 0..0 and segment 1
    // spans 0..2, so the chain is still closed and its length is still 3.
    zeroStart[0].curve.end.x = 0.0f;
    zeroStart[1].curve.start.x = 0.0f;
    EXPECT_TRUE(zeroStart.removePoint(0, 0));
    EXPECT_EQ(zeroStart.getNumSegments(0), 2);
    EXPECT_EQ(zeroStart[0].curve.start.x, 0.0f);
    EXPECT_EQ(zeroStart.getCurveLength(0), 3.0f);

    // So does a zero-length last one; the one before ends the curve then.
    SplineContainer zeroEnd = chainOf(3);
    // Segment 1 now spans 1..3 and the last one 3..3, so dropping the last one costs no length.
    zeroEnd[1].curve.end.x = 3.0f;
    zeroEnd[2].curve.start.x = 3.0f;
    EXPECT_TRUE(zeroEnd.removePoint(0, 3));
    EXPECT_EQ(zeroEnd.getNumSegments(0), 2);
    EXPECT_TRUE(zeroEnd[1].isEndOfCurve());
    EXPECT_EQ(zeroEnd.getCurveLength(0), 3.0f);
}

TEST(SplineContainerTest, AnInnerPointGoesAndTheNextSegmentTakesItsStart)
{
    SplineContainer curves = chainOf(4);
    // The handle is bent so that its origin shows: segment 2's own control1 lies at (2, 1), so
    // finding (1.25, 0.8) afterwards proves that it came from segment 1.
    curves[1].curve.control1 = {1.25f, 0.8f};
    curves[1].selection = SplineSegment::startSelected;
    // Point 2 is the end of segment 1 and the start of segment 2. The two become one segment from
    // 1 to 3, with the start and first handle of the former and the end of the latter.
    ASSERT_TRUE(curves.removePoint(0, 2));
    ASSERT_EQ(curves.getNumSegments(0), 3);
    EXPECT_EQ(curves.getCurveLength(0), 4.0f);
    EXPECT_EQ(curves[0].curve.start.x, 0.0f);
    const SplineSegment& merged = curves[1];
    EXPECT_EQ(merged.curve.start.x, 1.0f);
    EXPECT_EQ(merged.curve.control1.x, 1.25f);
    EXPECT_EQ(merged.curve.control1.y, 0.8f);
    EXPECT_EQ(merged.curve.end.x, 3.0f);
    EXPECT_TRUE(merged.isStartSelected()) << "the start point's selection comes along";
    EXPECT_EQ(curves.segmentsUsed(), 3);
}

TEST(SplineContainerTest, CurvesAfterTheFirstAreFoundAndEachStartsAtZero)
{
    SplineContainer curves = chainOf(2);
    SplineSegment high = unitSegment();
    high.curve.start.y = 0.5f;
    // A length of 3 tells this curve from the one already there, whose length is 2.
    high.curve.end.x = 3.0f;
    curves.insertCurve(high);
    // The new curve went in at the front: its one segment takes slot 0 and the older curve moves
    // up to start at slot 1.
    EXPECT_EQ(curves.getCurve(1), 1);
    EXPECT_EQ(curves.getNumSegments(0), 1);
    EXPECT_EQ(curves.getNumSegments(1), 2);
    EXPECT_EQ(curves.getCurveLength(0), 3.0f);
    EXPECT_EQ(curves.getCurveLength(1), 2.0f);
    for (const int32_t k : {1, 2})
        curves[k].setStart({curves[k].curve.start.x + 5.0f, curves[k].curve.start.y});
    // Both segments of curve 1 were shifted by 5, to 5..6 and 6..7. The update chains them from
    // zero again, giving 0..1 and 1..2, so a curve's place among the segments has no influence on
    // its x values.
    curves.updateSegments();
    EXPECT_EQ(curves[1].curve.start.x, 0.0f);
    EXPECT_EQ(curves[2].curve.start.x, 1.0f);
    EXPECT_EQ(curves[2].curve.end.x, 2.0f);

    SplineContainer copy;
    copy.copyFrom(curves);
    EXPECT_EQ(copy.segmentsUsed(), 3);
    EXPECT_EQ(copy.getCurveLength(0), 3.0f);
}

// The ordered spline editor's group move: the selected points move by a delta; a point that passes its
// neighbours leaves its place and is re-inserted into the segment spanning its new x, and one moved off
// either end of the curve is removed.
#include "gui/editors/ZQ_SplineWaveEditor.h"

#include "foundation/ZQ_Log.h"

namespace
{
ZQ_Point moved(ZQ_Point point, float dx, float dy)
{
    return {point.x + dx, point.y + dy};
}

// A point taken out of its place, with its two handles, as it is put back in.
struct MovingPoint
{
    ZQ_Point point;
    ZQ_Point incoming;
    ZQ_Point outgoing;
};

// The segment is split where the moving point's x lies; the halves meet at the point and take its
// handles, and the point stays selected.
void insertInto(const SplineSegment& host, const MovingPoint& moving, SplineSegment& left,
                SplineSegment& right)
{
    host.split(host.curve.tForX(moving.point.x, -1.0f), left, right);
    left.setEndOfCurve(false);
    left.curve.end = moving.point;
    left.curve.control2 = moving.incoming;
    left.setSelected(SplineSegment::endSelected, true);
    right.curve.start = moving.point;
    right.curve.control1 = moving.outgoing;
    right.setSelected(SplineSegment::startSelected, true);
    left.applyKind();
    right.applyKind();
}

// segment takes over the start of the one before it, which is about to go.
void takeStart(SplineSegment& segment, const SplineSegment& before)
{
    segment.curve.start = before.curve.start;
    segment.curve.control1 = before.curve.control1;
    segment.setSelected(SplineSegment::startSelected, before.isStartSelected());
}

// segment takes over the end of the one after it, which is about to go.
void takeEnd(SplineSegment& segment, const SplineSegment& after)
{
    segment.curve.control2 = after.curve.control2;
    segment.curve.end = after.curve.end;
    segment.setEndOfCurve(after.isEndOfCurve());
    segment.setSelected(SplineSegment::endSelected, after.isEndSelected());
}
} // namespace

void ZQ_SplineWaveEditor::moveSelection(ZQ_Point delta)
{
    moveEnds(delta.y);
    if (delta.x <= 0.0f)
        moveEndsLeft(delta.x, delta.y);
    else
        moveStartsRight(delta.x, delta.y);
}

void ZQ_SplineWaveEditor::moveEnds(float dy)
{
    // The curve's ends keep their x and move by dy once, their handles with them.
    const int32_t first = firstSegment();
    SplineSegment& start = curves[first];
    if (start.isStartSelected())
    {
        start.curve.start = {0.0f, start.curve.start.y + dy};
        start.curve.control1.y += dy;
        start.applyKind();
    }
    SplineSegment& last = curves[first + numSegments() - 1];
    if (last.isEndSelected())
    {
        last.curve.end.y += dy;
        last.curve.control2.y += dy;
        last.applyKind();
    }
}

void ZQ_SplineWaveEditor::moveEndsLeft(float dx, float dy)
{
    const int32_t first = firstSegment();
    // Points only move to lower indices here, so a re-inserted point is not met again.
    for (int32_t k = first; !curves[k].isEndOfCurve();)
    {
        SplineSegment& segment = curves[k];
        SplineSegment& next = curves[k + 1];
        if (!segment.isEndSelected())
        {
            ++k;
            continue;
        }
        const float newX = segment.curve.end.x + dx;
        if (newX >= segment.curve.start.x)
        {
            segment.curve.end = {newX, segment.curve.end.y + dy};
            segment.curve.control2 = moved(segment.curve.control2, dx, dy);
            next.curve.start = segment.curve.end;
            next.curve.control1 = moved(next.curve.control1, dx, dy);
            segment.applyKind();
            next.applyKind();
            ++k;
            continue;
        }
        const MovingPoint moving{{newX, segment.curve.end.y + dy},
                                 moved(segment.curve.control2, dx, dy),
                                 moved(next.curve.control1, dx, dy)};
        takeStart(next, segment);
        if (newX < 0.0f)
        {
            ZQ_STD::logPrintf("newX < 0.f %f", double(newX));
            curves.removeSegment(k);
            continue; // the next segment now sits at k
        }
        int32_t host = k - 1;
        for (; curves[host].curve.start.x > newX; --host)
            curves[host + 1] = curves[host];
        insertInto(SplineSegment(curves[host]), moving, curves[host], curves[host + 1]);
        ++k;
    }
}

void ZQ_SplineWaveEditor::moveStartsRight(float dx, float dy)
{
    const int32_t first = firstSegment();
    const float length = curveLength();
    // Points only move to higher indices here, and the walk runs from the end.
    for (int32_t k = first + numSegments() - 1; k > first; --k)
    {
        SplineSegment& segment = curves[k];
        SplineSegment& before = curves[k - 1];
        if (!segment.isStartSelected()) continue;
        const float newX = segment.curve.start.x + dx;
        if (newX <= segment.curve.end.x)
        {
            segment.curve.start = {newX, segment.curve.start.y + dy};
            segment.curve.control1 = moved(segment.curve.control1, dx, dy);
            before.curve.end = segment.curve.start;
            before.curve.control2 = moved(before.curve.control2, dx, dy);
            segment.applyKind();
            before.applyKind();
            continue;
        }
        const MovingPoint moving{{newX, segment.curve.start.y + dy},
                                 moved(before.curve.control2, dx, dy),
                                 moved(segment.curve.control1, dx, dy)};
        takeEnd(before, segment);
        if (newX > length)
        {
            curves.removeSegment(k); // past the end: the point is gone
            continue;
        }
        // Slot k is free now; the segments up to the one holding newX move down into it. The last
        // segment ends at the curve's length, so the search ends there at the latest.
        int32_t host = k + 1;
        for (; curves[host].curve.end.x < newX && !curves[host].isEndOfCurve(); ++host)
            curves[host - 1] = curves[host];
        insertInto(SplineSegment(curves[host]), moving, curves[host - 1], curves[host]);
    }
}

// The ordered spline editor's hit test, selection and drags.
#include "gui/editors/ZQ_SplineWaveEditor.h"

#include "foundation/ZQ_Log.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both distances are in view units, so the reach stays the same whatever the visible range.
constexpr float areaReach = 5.0f;
constexpr float pointReach = 10.0f;

float distance(ZQ_Point a, ZQ_Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

int32_t ZQ_SplineWaveEditor::hitTest(ZQ_Point point)
{
    const ZQ_Rect area = getCurveArea();
    const ZQ_Rect reach{area.x - areaReach, area.y - areaReach, area.w + 2 * areaReach,
                        area.h + 2 * areaReach};
    if (!reach.contains(point)) return dragNone;
    ZQ_STD::logPrintf("rectWithPoints.pointInside(inPoint)");
    const int32_t first = firstSegment();
    const int32_t count = numSegments();
    // A point must be nearer than pointReach to be hit. With no hit, hitSegment keeps its former
    // value and means nothing.
    float best = pointReach;
    int32_t mode = dragNone;
    const auto take = [&](ZQ_Point candidate, int32_t candidateMode, int32_t segment, bool ties)
    {
        const float d = distance(curveToView(candidate, 0.0f), point);
        // Handles also win at equal distance, so a handle lying exactly on its point can still be
        // pulled off it. Points do not: where two segments meet, the end is tried first and the
        // equal start does not replace it.
        if (d < best || (ties && d == best))
        {
            best = d;
            mode = candidateMode;
            hitSegment = segment;
        }
    };
    for (int32_t k = first; k < first + count; ++k)
    {
        const SplineSegment& segment = curves[k];
        take(segment.curve.start, dragCurveStart, k, false);
        take(segment.curve.end, dragPointEnd, k, false);
        if (segment.kind() < SplineSegment::kindFreeHandles) continue;
        take(segment.curve.control1, dragFirstHandle, k, true);
        take(segment.curve.control2, dragSecondHandle, k, true);
    }
    // Inside the curve a start is the end of the segment before.
    if (mode == dragCurveStart && hitSegment != first)
    {
        // The start of segment 2 becomes the end of segment 1, so a press on an inner point has
        // one form for mouseDown to handle.
        mode = dragPointEnd;
        --hitSegment;
    }
    ZQ_STD::logPrintf("nextDraggingMode %d", int(mode));
    return mode;
}

void ZQ_SplineWaveEditor::clearSelection()
{
    // Runs over the whole capacity, so flags outside the edited curve go as well.
    for (int32_t i = 0; i < int32_t(SplineContainer::capacity); ++i)
        curves[i].selection = 0;
}

void ZQ_SplineWaveEditor::setPointSelected(int32_t point, bool on)
{
    const int32_t first = firstSegment();
    if (point == 0)
    {
        curves[first].setSelected(SplineSegment::startSelected, on);
        return;
    }
    // A point inside the curve is the end of one segment and the start of the next.
    SplineSegment& ending = curves[first + point - 1];
    ending.setSelected(SplineSegment::endSelected, on);
    if (!ending.isEndOfCurve()) curves[first + point].setSelected(SplineSegment::startSelected, on);
}

// A plain press on a selected point leaves the selection alone, so that the whole group can be
// dragged by it. With extend the press toggles the point; without it, an unselected point becomes
// the only one selected.
void ZQ_SplineWaveEditor::pressPoint(int32_t point, bool extend)
{
    if (isPointSelected(point))
    {
        if (extend) setPointSelected(point, false);
        return;
    }
    if (!extend) clearSelection();
    setPointSelected(point, true);
}

bool ZQ_SplineWaveEditor::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierSecondary) return showMenu(point);
    dragMode = hitTest(point);
    const bool extend = (modifiers & modifierShift) != 0;
    switch (dragMode)
    {
    // A press on empty ground is taken but leaves the selection as it is.
    case dragNone:
        return true;
    case dragCurveStart:
        pressPoint(0, extend);
        break;
    case dragPointEnd:
        // From segment index to point number: with the curve starting at 0, segment 2 ends at
        // point 3.
        pressPoint(hitSegment - firstSegment() + 1, extend);
        break;
    default:
        if (!extend) clearSelection();
        break;
    }
    // Kept in curve units, because mouseDrag subtracts it from a position converted the same way.
    downPoint = viewToCurve(point, 0.0f);
    // Taken after the selection has changed: mouseDrag copies the snapshot back, flags included,
    // and would otherwise undo the new selection.
    snapshot.copyFrom(curves);
    redraw();
    return true;
}

void ZQ_SplineWaveEditor::dragCurveStartTo(ZQ_Point point)
{
    const int32_t first = firstSegment();
    // Starts from the pressed state, so repeated steps do not build on one another.
    SplineSegment work = snapshot[first];
    if (work.curve.start.x != 0.0f) ZQ_STD::logPrintf("dragStartPoint work.x != 0.f");
    const ZQ_Point inCurve = viewToCurve(point, 0.0f);
    ZQ_STD::logPrintf("inCurve.y %f", double(inCurve.y));
    // Only the height follows the pointer; the curve's start stays at x = 0.
    work.setStart({0.0f, std::clamp(inCurve.y, 0.0f, 1.0f)});
    curves[first] = work;
}

void ZQ_SplineWaveEditor::dragHandleTo(ZQ_Point point)
{
    SplineSegment& segment = curves[hitSegment];
    const ZQ_Point inCurve = viewToCurve(point, 0.0f);
    // Keeping both controls between the segment's ends in x stops the curve from running
    // backwards, so it has one value for each x. The position is absolute, so no snapshot is
    // needed here.
    const ZQ_Point handle(std::clamp(inCurve.x, segment.curve.start.x, segment.curve.end.x),
                          std::clamp(inCurve.y, 0.0f, 1.0f));
    (dragMode == dragFirstHandle ? segment.curve.control1 : segment.curve.control2) = handle;
}

void ZQ_SplineWaveEditor::mouseDrag(ZQ_Point point, int32_t)
{
    switch (dragMode)
    {
    case dragCurveStart:
        dragCurveStartTo(point);
        break;
    case dragPointEnd:
    {
        // Each step applies the whole movement to the pressed state: nothing accumulates.
        curves.copyFrom(snapshot);
        const ZQ_Point inCurve = viewToCurve(point, 0.0f);
        const ZQ_Point delta(inCurve.x - downPoint.x, inCurve.y - downPoint.y);
        // Without movement the restored snapshot is already the right state.
        if (std::hypot(delta.x, delta.y) != 0.0f) moveSelection(delta);
        break;
    }
    case dragFirstHandle:
    case dragSecondHandle:
        dragHandleTo(point);
        break;
    default:
        return;
    }
    redraw();
}

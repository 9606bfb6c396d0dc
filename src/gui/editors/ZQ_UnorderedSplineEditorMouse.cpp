// The unordered spline editor's hit tests, presses, drags, the selection rectangle and the wheel zoom.
#include "gui/editors/ZQ_UnorderedSplineEditor.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_View_RangeSlider.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns mouse input into edits of the knot list. A press runs hitTest, which records the kind of
// target in dragMode and the target itself in hitKnot or the hit ids; mouseDown then adjusts the
// selection or applies the tool, and takes a snapshot. Knot, segment and rectangle drags restore
// that snapshot and apply the whole movement since the press, so the snapshot must be taken after
// the press has done its changes. The wheel works apart from this and changes only the visible
// range.
constexpr float unorderedAreaReach = 5.0f;
// Wider than the reach for hits: between 5 and 8 outside the curve area a press hits nothing but
// can still start a selection rectangle.
constexpr float rectangleReach = 8.0f;
constexpr float knotReach = 10.0f;
constexpr float segmentReach = 5.0f;
// Steep parts are searched by samples within this distance beside a segment's x range.
constexpr float steepReach = 3.0f;
constexpr int32_t steepSamples = 64;
// A drag of 100 view units gives the tool a delta of 1.
constexpr float toolDragScale = 0.01f;

float pointDistance(ZQ_Point a, ZQ_Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

ZQ_Rect grown(const ZQ_Rect& r, float dx, float dy)
{
    return {r.x - dx, r.y - dy, r.w + 2.0f * dx, r.h + 2.0f * dy};
}

ZQ_Rect spanned(ZQ_Point a, ZQ_Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Hit tests

bool ZQ_UnorderedSplineEditor::hitHandles(ZQ_Point point)
{
    // The reach is also the first distance to beat, so a handle exactly 10 away misses, and of two
    // equally near ones the first tested wins.
    float best = knotReach;
    int32_t found = dragNone;
    const int32_t count = knots.getCount();
    const auto take = [&](int32_t knot, bool outgoing)
    {
        if (!knots[knot].selected) return;
        const float d = pointDistance(getHandlePoint(knot, outgoing, true), point);
        if (d >= best) return;
        best = d;
        found = outgoing ? dragOutgoingHandle : dragIncomingHandle;
        hitKnot = knot;
    };
    // Incoming handles start at the second knot and outgoing ones stop before the last, as the
    // curve's ends have no segment beyond them.
    for (int32_t i = 1; i < count; ++i)
        take(i, false);
    for (int32_t i = 0; i < count - 1; ++i)
        take(i, true);
    if (found == dragNone)
    {
        ZQ_STD::logPrintf("no hit at %f %f", double(point.x), double(point.y));
        return false;
    }
    const ZQ_Point handle = getHandlePoint(hitKnot, found == dragOutgoingHandle, true);
    ZQ_STD::logPrintf("found knot %d - %f %f = %f %f", int(hitKnot), double(point.x), double(point.y),
                      double(handle.x), double(handle.y));
    dragMode = found;
    return true;
}

bool ZQ_UnorderedSplineEditor::hitKnots(ZQ_Point point)
{
    ZQ_STD::logPrintf("rectWithPoints.pointInside(inPoint)");
    float best = knotReach;
    int32_t found = -1;
    for (int32_t i = 0; i < knots.getCount(); ++i)
    {
        // Measured in view coordinates, so the reach is the same on screen at any zoom.
        const float d = pointDistance(curveToView(knots[i].point(), 0.0f), point);
        if (d < best)
        {
            best = d;
            found = i;
        }
    }
    if (found < 0)
    {
        ZQ_STD::logPrintf("no hit at %f %f", double(point.x), double(point.y));
        return false;
    }
    hitKnot = found;
    const ZQ_Point knot = curveToView(knots[found].point(), 0.0f);
    ZQ_STD::logPrintf("found point %d - %f %f = %f %f", int(found), double(point.x), double(point.y),
                      double(knot.x), double(knot.y));
    dragMode = dragKnot;
    return true;
}

bool ZQ_UnorderedSplineEditor::hitSegments(ZQ_Point point)
{
    SplineKnotList sorted;
    knots.sortedByX(sorted);
    float best = segmentReach;
    bool found = false;
    const auto take = [&](float t, ZQ_Point at, const SplineKnot& a, const SplineKnot& b)
    {
        const float d = pointDistance(at, point);
        if (d >= best) return false;
        best = d;
        // Ids are kept rather than positions, as the sorted copy is gone after the call;
        // drawCurves finds the highlighted segment by them.
        hitIdA = a.id;
        hitIdB = b.id;
        hitT = t;
        found = true;
        return true;
    };
    for (int32_t i = 0; i + 1 < sorted.getCount(); ++i)
    {
        const SplineKnot& a = sorted[i];
        const SplineKnot& b = sorted[i + 1];
        const SplineCurve curve = viewCurve(a, b);
        // Ends at y 20 and 60 give a box from 15 to 65, so that a flat segment also has some
        // height to hit.
        const float top = std::min(curve.start.y, curve.end.y) - segmentReach;
        const ZQ_Rect box{curve.start.x, top, curve.end.x - curve.start.x,
                          std::fabs(curve.end.y - curve.start.y) + 2.0f * segmentReach};
        if (box.contains(point))
        {
            ZQ_STD::logPrintf("SplineBounds.pointInside( inPoint ) %d", int(i));
            ZQ_STD::logPrintf("Indices: %d %d", int(a.id), int(b.id));
            const float t = curve.tForX(point.x, -1.0f);
            if (take(t, curve.pointAt(t), a, b)) ZQ_STD::logPrintf("dist < 5.f %d", int(i));
        }
        // On a steep part the point at the mouse's x can be far above or below although the curve
        // passes close by, so points along the curve are tried too. A segment from x 100 to 101 is
        // searched from 97 to 104. The best distance carries over, so only a nearer sample
        // replaces the first result.
        if (grown(box, steepReach, 0.0f).contains(point))
        {
            ZQ_STD::logPrintf("Vertical SplineBounds.pointInside( inPoint ) %d", int(i));
            ZQ_STD::logPrintf("Indices: %d %d", int(a.id), int(b.id));
            for (int32_t j = 0; j < steepSamples; ++j)
            {
                // Dividing by 63 makes the 64 samples include both ends, t = 0 and t = 1.
                const float t = float(j) / float(steepSamples - 1);
                if (take(t, curve.pointAt(t), a, b))
                    ZQ_STD::logPrintf("vertical dist < 5.f %d t = %f", int(i), double(t));
            }
        }
    }
    if (found) dragMode = dragSegment;
    return found;
}

int32_t ZQ_UnorderedSplineEditor::hitTest(ZQ_Point point)
{
    // Reset first, as the searches write dragMode only on a hit.
    dragMode = dragNone;
    if (!grown(getCurveArea(), unorderedAreaReach, unorderedAreaReach).contains(point)) return dragNone;
    // The order settles overlaps: a segment ends on its knots, so testing segments first would
    // take presses meant for a knot.
    if ((handlesMode && hitHandles(point)) || hitKnots(point) || hitSegments(point)) return dragMode;
    return dragNone;
}

// ---------------------------------------------------------------------------------------------
// Press, drag, release

void ZQ_UnorderedSplineEditor::pressKnot(bool extend)
{
    SplineKnot& knot = knots[hitKnot];
    // A plain press on a selected knot keeps the whole selection, so that several knots can be
    // dragged together; an extending press takes the knot out.
    if (knot.selected)
    {
        if (extend) knot.selected = 0;
        return;
    }
    if (!extend) deselectAll();
    knot.selected = 1;
}

bool ZQ_UnorderedSplineEditor::pressOutside(ZQ_Point point, int32_t modifiers)
{
    if (!grown(getCurveArea(), rectangleReach, rectangleReach).contains(point))
    {
        deselectAll();
        redraw();
        return false;
    }
    const bool shift = (modifiers & modifierShift) != 0;
    const bool control = (modifiers & modifierControl) != 0;
    // Shift adds, control removes and both together toggle; with neither, the old selection is
    // cleared first.
    if (shift)
        rectMode = control ? rectangleToggle : rectangleAdd;
    else if (control)
        rectMode = rectangleRemove;
    else
    {
        deselectAll();
        rectMode = rectangleAdd;
    }
    // Taken after the clearing above, as each drag step starts again from this selection.
    snapshot.copyFrom(knots);
    mouseView = point;
    dragMode = dragRectangle;
    return true;
}

bool ZQ_UnorderedSplineEditor::mouseDown(ZQ_Point point, int32_t modifiers)
{
    // Both are set before the menu can open, as a new knot is placed at pressCurve.
    pressView = point;
    pressCurve = viewToCurve(point, 0.0f);
    if (modifiers & modifierSecondary) return showMenu(point);
    switch (hitTest(point))
    {
    case dragNone:
        return pressOutside(point, modifiers);
    case dragKnot:
        pressKnot((modifiers & modifierShift) != 0);
        break;
    case dragSegment:
        applyToolClick(hitIdA, hitIdB);
        break;
    default:
        break;
    }
    // Taken after the click has changed the knots, so a following drag builds on the click instead
    // of undoing it.
    snapshot.copyFrom(knots);
    redraw();
    return true;
}

void ZQ_UnorderedSplineEditor::selectInRectangle(ZQ_Point point)
{
    ZQ_Rect rectangle = spanned(pressView, point);
    const ZQ_Rect area = getCurveArea();
    if (!rectangle.intersects(area)) return;
    // Cutting to the curve area keeps knots outside the visible range from being selected when
    // zoomed in.
    intersectRect(rectangle, area);
    // spanned puts the two mapped corners in order again, whichever way the mapping turns y.
    const ZQ_Rect inCurve =
        spanned(viewToCurve({rectangle.x, rectangle.y}, 0.0f),
                viewToCurve({rectangle.x + rectangle.w, rectangle.y + rectangle.h}, 0.0f));
    for (int32_t i = 0; i < knots.getCount(); ++i)
    {
        SplineKnot& knot = knots[i];
        if (!inCurve.contains(knot.point())) continue;
        knot.selected =
            rectMode == rectangleToggle ? uint8_t(!knot.selected) : uint8_t(rectMode == rectangleAdd);
    }
}

void ZQ_UnorderedSplineEditor::mouseDrag(ZQ_Point point, int32_t)
{
    mouseView = point;
    switch (dragMode)
    {
    case dragKnot:
    {
        // The delta runs from the press, so it must be applied to the knots as they were then:
        // moves to 3 and then 5 end at 5, not 8.
        knots.copyFrom(snapshot);
        const ZQ_Point inCurve = viewToCurve(point, 0.0f);
        const ZQ_Point delta(inCurve.x - pressCurve.x, inCurve.y - pressCurve.y);
        if (std::hypot(delta.x, delta.y) != 0.0f) moveSelectedKnots(delta);
        break;
    }
    case dragIncomingHandle:
    case dragOutgoingHandle:
        // Needs no snapshot, as the handle is set to the mouse position itself and not moved by a
        // delta.
        setHandleFromPoint(point, hitKnot, dragMode == dragOutgoingHandle);
        break;
    case dragSegment:
    {
        knots.copyFrom(snapshot);
        const ZQ_Point delta((point.x - pressView.x) * toolDragScale,
                             (point.y - pressView.y) * toolDragScale);
        if (std::hypot(delta.x, delta.y) == 0.0f) break;
        ZQ_STD::logPrintf("yay! %f %f", double(delta.x), double(delta.y));
        dragTool(delta, hitIdA, hitIdB);
        break;
    }
    case dragRectangle:
        // Brings back the selection at the press; otherwise toggling would flip the same knots
        // again on each mouse move.
        knots.copyFrom(snapshot);
        selectInRectangle(point);
        break;
    default:
        break;
    }
    redraw();
}

void ZQ_UnorderedSplineEditor::mouseUp(ZQ_Point)
{
    // Ends the highlight that drawCurves shows for the hit segment.
    if (dragMode == dragSegment) hitIdA = hitIdB = 0;
    dragMode = dragNone;
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Wheel zoom

void ZQ_UnorderedSplineEditor::mouseWheel(int32_t amount, int32_t)
{
    const float span = rangeEnd - rangeStart;
    if (amount < 0)
    {
        // Zooming out doubles the span, 0.4 to 0.6 becoming 0.3 to 0.7, unless a limit cuts it: 0
        // to 0.2 becomes 0 to 0.3.
        rangeStart = std::max(rangeStart - span / 2.0f, 0.0f);
        rangeEnd = std::min(rangeEnd + span / 2.0f, 1.0f);
    }
    else
    {
        // The focus follows the mouse, eased towards the middle; near either side it holds that side.
        const ZQ_Point mouse = viewMan ? viewMan->getMousePosition() : ZQ_Point{};
        const float h = (mouse.x - bounds.x) / bounds.w;
        float focus = 0.0f;
        if (h > 0.9f)
            focus = 1.0f;
        else if (h >= 0.1f)
        {
            // At h = 0.25 this gives 0.125 and a focus of 0.1875; at 0.75 it gives 0.875 and
            // 0.8125, and the middle stays at 0.5.
            const float eased = h >= 0.5f ? 1.0f - (1.0f - h) * 2.0f * ((1.0f - h) * 2.0f) / 2.0f
                                          : (h * 2.0f) * (h * 2.0f) / 2.0f;
            focus = (h + eased) / 2.0f;
        }
        // Zooming in removes a quarter of the old span, shared out by the focus: 0 to 1 becomes
        // 0.125 to 0.875 at focus 0.5, and 0.25 to 1 at focus 1.
        rangeStart += focus * span / 4.0f;
        rangeEnd -= (1.0f - focus) * span / 4.0f;
    }
    // The range was changed here directly, so a linked slider has to be told; without one the
    // editor zooms alone.
    if (ZQ_View_RangeSlider* slider = getRangeSlider()) slider->setRange(rangeStart, rangeEnd, this);
    redraw();
}

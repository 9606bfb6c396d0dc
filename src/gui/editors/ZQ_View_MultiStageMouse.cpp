// The MSEG view's mouse editing: hit tests, the press that picks a drag mode, the drag steps of the
// eight modes, the release, and zoom to fit.
#include "gui/editors/ZQ_View_MultiStage.h"

#include "engine/ZQ_SegmentCubic.h"
#include "foundation/ZQ_Log.h"
#include "gui/editors/ZQ_MultiStageEdits.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float maxTime = ZQ_MultiStageEdits::maxTime;
// A point is hit within this squared distance in pixels.
constexpr float stagePointReach = 59.0f;
// Boxes of the segment hit test are at least this high.
constexpr float stageSegmentReach = 5.0f;
// The mode icons lie in this strip along the bottom, the loop bar in this one along the top.
constexpr float iconStrip = 14.0f;
constexpr float loopStrip = 10.0f;
constexpr float markReach = 8.0f;
constexpr float levelReach = 6.0f;
constexpr float minimumFit = 4.0f;

// Whether the point lies in the box spanned by two samples of a curve, made segmentReach high at least.
bool inSampleBox(ZQ_Point a, ZQ_Point b, ZQ_Point point)
{
    float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    if (bottom - top < stageSegmentReach)
    {
        top -= stageSegmentReach * 0.5f;
        bottom += stageSegmentReach * 0.5f;
    }
    return point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) && point.y >= top &&
           point.y <= bottom;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Hit tests

int32_t ZQ_View_MultiStage::hitPoint(ZQ_Point point)
{
    const ZQ_MultiStageEnvelope& envelope = current();
    int32_t best = -1;
    float bestDistance = stagePointReach;
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
    {
        const float dx = pixelX(envelope.points[i].x) - point.x;
        const float dy = pixelY(envelope.points[i].level) - point.y;
        if (dx * dx + dy * dy >= bestDistance) continue;
        best = i;
        bestDistance = dx * dx + dy * dy;
        grabOffset = {dx, dy};
    }
    return best;
}

int32_t ZQ_View_MultiStage::hitSegment(ZQ_Point point) const
{
    const ZQ_MultiStageEnvelope& envelope = envelopes[currentEnvelope];
    const float t = timeAt(point.x);
    if (t < envelope.points[0].x) return -1;
    int32_t segment = 0;
    while (segment < envelope.numSegments && !(envelope.points[segment + 1].x > t))
        ++segment;
    if (segment == envelope.numSegments) return -1;
    ZQ_SegmentCubic cubic;
    calcSegmentCubic(envelope.points[segment], envelope.points[segment + 1], &cubic);
    const auto sample = [&](float u) { return ZQ_Point{pixelX(cubic.xAt(u)), pixelY(cubic.yAt(u))}; };
    // The coarse pass in fifths, then the fine one between its samples.
    for (const float first : {0.0f, 0.1f})
    {
        const int32_t boxes = first == 0.0f ? 5 : 4;
        for (int32_t i = 0; i < boxes; ++i)
            if (inSampleBox(sample(first + 0.2f * float(i)), sample(first + 0.2f * float(i + 1)), point))
                return segment;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The press

bool ZQ_View_MultiStage::mouseDown(ZQ_Point point, int32_t modifiers)
{
    referencePoint = point;
    lastDragPoint = {0.0f, 0.0f};
    moved = false;
    pressed = current();
    if (point.y > bounds.y + bounds.h - iconStrip && pressModeIcon(point)) return false;
    if (point.y < bounds.y + loopStrip && pressLoopBar(point)) return true;
    const int32_t hit = hitPoint(point);
    if (hit >= 0) return pressPoint(point, modifiers, hit);
    return pressBackground(point, modifiers);
}

bool ZQ_View_MultiStage::pressModeIcon(ZQ_Point point)
{
    for (int32_t mode = 0; mode < numEditModes; ++mode)
    {
        if (!modeIconRects[mode].contains(point)) continue;
        if (mode != editMode)
        {
            editMode = mode;
            storeEditSettings();
        }
        return true;
    }
    return false;
}

bool ZQ_View_MultiStage::pressLoopBar(ZQ_Point point)
{
    const ZQ_MultiStageEnvelope& envelope = current();
    const float xs = pixelX(envelope.points[envelope.loopStart].x);
    const float xe = pixelX(envelope.points[envelope.loopEnd].x);
    if (std::fabs(xs - 3.0f - point.x) < markReach)
        dragMode = envelope.loopStart == envelope.loopEnd && point.x > xs ? dragLoopEnd : dragLoopStart;
    else if (std::fabs(xe + 3.0f - point.x) < markReach)
        dragMode = dragLoopEnd;
    else
        return false;
    redraw();
    return true;
}

bool ZQ_View_MultiStage::pressPoint(ZQ_Point point, int32_t modifiers, int32_t index)
{
    hoverPoint = index;
    if (modifiers & modifierSecondary) return showPointMenu(point, index);
    if (modifiers & modifierAlt)
    {
        hoverPoint = -1;
        if (current().numSegments < 2) return false;
        ZQ_MultiStageEdits::removePoint(current(), index);
        sendRecord();
        dragMode = dragErase;
        return true;
    }
    noSnap = modifiers & modifierShift;
    const bool control = (modifiers & modifierControl) != 0;
    dragMode = control == (editMode == editLevelsOnly) ? dragMove : dragLevel;
    redraw();
    return true;
}

bool ZQ_View_MultiStage::pressBackground(ZQ_Point point, int32_t modifiers)
{
    hoverPoint = -1;
    if (modifiers & modifierAlt)
    {
        if (ZQ_MultiStageEdits::insertPoint(current(), timeAt(point.x), levelAt(point.y)) >= 0) sendRecord();
        return false;
    }
    selectedSegment = hitSegment(point);
    if (selectedSegment >= 0)
    {
        dragMode = dragBend;
        ZQ_MultiStagePoint& start = current().points[selectedSegment];
        (std::fabs(start.curveX) <= std::fabs(start.curveY) ? start.curveX : start.curveY) = 0.0f;
        runningBendX = start.curveX;
        runningBendY = start.curveY;
        bendAll = modifiers & modifierControl;
        redraw();
        return true;
    }
    if (modifiers & modifierSecondary) return showBackgroundMenu(point);
    dragMode = dragZoom;
    runningBendX = runningBendY = 0.0f;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drag steps

void ZQ_View_MultiStage::mouseDrag(ZQ_Point point, int32_t)
{
    if (point.x == lastDragPoint.x && point.y == lastDragPoint.y) return;
    lastDragPoint = point;
    dragTo(point, true);
}

void ZQ_View_MultiStage::dragTo(ZQ_Point point, bool notify)
{
    const float dx = referencePoint.x - point.x;
    const float dy = referencePoint.y - point.y;
    switch (dragMode)
    {
    case dragMove:
        movePoint(point, notify);
        break;
    case dragZoom:
        zoomAndScroll(point, dx, dy, notify);
        break;
    case dragBend:
        bendSegment(point, dx, dy, notify);
        break;
    case dragLevel:
        setLevelNear(point, notify);
        break;
    case dragErase:
        erasePoint(point, notify);
        break;
    case dragLoopStart:
    case dragLoopEnd:
        moveLoopMark(point, dx, dragMode == dragLoopEnd, notify);
        break;
    default:
        break;
    }
}

void ZQ_View_MultiStage::movePoint(ZQ_Point point, bool notify)
{
    const int32_t k = hoverPoint;
    ZQ_MultiStageEnvelope& envelope = current();
    if (k < 0 || k > envelope.numSegments) return;
    ZQ_MultiStagePoint* points = envelope.points;
    float t = timeAt(point.x + grabOffset.x);
    float v = std::clamp(levelAt(point.y + grabOffset.y), 0.0f, 1.0f);
    t = k == 0 ? 0.0f : std::max(t, points[k - 1].x);
    if (k == envelope.numSegments)
        t = std::min(t, maxTime);
    else if (t > points[k + 1].x && editMode != editCarryLater)
        t = points[k + 1].x;
    const float old = points[k].x;
    if (t == old && v == points[k].level) return;
    if (t > old && t - viewSpan > viewStart) viewStart = t - viewSpan;
    if (t < old && t < viewStart) viewStart = t;
    if (!noSnap && unitSnap > 0.0f) t = ZQ_MultiStageEdits::snapTo(t, unitSnap, maxTime);
    if (!noSnap && valueSnap > 0.0f) v = ZQ_MultiStageEdits::snapTo(v, valueSnap, 1.0f);
    if (editMode == editCarryLater)
    {
        // From the press: a drag that reaches the end and comes back keeps the spacing.
        const float shift = t - pressed.points[k].x;
        for (int32_t i = k; i <= envelope.numSegments; ++i)
            points[i].x = std::min(pressed.points[i].x + shift, maxTime);
    }
    else
        points[k].x = t;
    points[k].level = v;
    if (notify) sendRecord();
}

void ZQ_View_MultiStage::zoomAndScroll(ZQ_Point point, float dx, float dy, bool notify)
{
    const ZQ_Rect plot = plotArea();
    const float dz = std::clamp(std::trunc(dy * 0.25f) * 0.25f, 1.0f - zoomSpan, maxTime - zoomSpan);
    if (dz != 0.0f)
    {
        zoomSpan += dz;
        // The time under the mouse stays put.
        zoomStart += (plot.x - point.x) * dz / plot.w;
        referencePoint.y = point.y;
    }
    zoomStart = std::clamp(zoomStart + zoomSpan * dx / plot.w, 0.0f, maxTime - zoomSpan);
    referencePoint.x = point.x;
    setZoom(zoomSpan, zoomStart);
    if (notify) redraw();
}

void ZQ_View_MultiStage::bendSegment(ZQ_Point point, float dx, float dy, bool notify)
{
    if (selectedSegment < 0) return;
    referencePoint = point;
    if (dy == 0.0f) return;
    runningBendX += dx * 0.01f;
    runningBendY += dy * 0.01f;
    ZQ_MultiStageEdits::setBends(current(), bendAll ? -1 : selectedSegment,
                                 std::clamp(runningBendX, -1.0f, 1.0f),
                                 std::clamp(runningBendY, -1.0f, 1.0f));
    if (notify) sendRecord();
    moved = true;
}

void ZQ_View_MultiStage::setLevelNear(ZQ_Point point, bool notify)
{
    ZQ_MultiStageEnvelope& envelope = current();
    int32_t target = -1;
    for (int32_t i = 0; i <= envelope.numSegments; ++i)
        if (std::fabs(pixelX(envelope.points[i].x) - point.x) < levelReach) target = i;
    if (target < 0) return;
    const float v = std::clamp(levelAt(point.y), 0.0f, 1.0f);
    if (v == envelope.points[target].level) return;
    envelope.points[target].level = v;
    if (notify) sendRecord();
}

void ZQ_View_MultiStage::erasePoint(ZQ_Point point, bool notify)
{
    const int32_t hit = hitPoint(point);
    if (ZQ_MultiStageEdits::removePoint(current(), hit) && notify) sendRecord();
}

void ZQ_View_MultiStage::moveLoopMark(ZQ_Point point, float dx, bool loopEnd, bool notify)
{
    ZQ_MultiStageEnvelope& envelope = current();
    referencePoint = point;
    const float t = timeAt(point.x);
    int32_t& mark = loopEnd ? envelope.loopEnd : envelope.loopStart;
    const int32_t before = mark;
    if (dx <= 0.0f)
    {
        // Rightwards: the latest point before the mouse, up to the next mark or the end.
        const int32_t from = loopEnd ? envelope.numSegments : envelope.loopEnd;
        for (int32_t i = from; i > before; --i)
            if (envelope.points[i].x < t)
            {
                mark = i;
                break;
            }
    }
    else
    {
        // Leftwards: the earliest point after the mouse, down to the previous mark or the start.
        const int32_t from = loopEnd ? envelope.loopStart : 0;
        for (int32_t i = from; i < before; ++i)
            if (envelope.points[i].x > t)
            {
                mark = i;
                break;
            }
    }
    if (mark != before && notify) sendRecord();
}

// ---------------------------------------------------------------------------------------------
// Release and double click

void ZQ_View_MultiStage::mouseUp(ZQ_Point)
{
    hoverPoint = -1;
    ZQ_STD::logPrintf("void ZQ_View_MultiStage::mouseUp ( ZQ_Point *inPoint )");
    ZQ_STD::logPrintf("mode %d", int(dragMode));
    ZQ_STD::logPrintf("didMouse %d", int(moved));
    if (dragMode == dragBend)
    {
        // A click without movement straightens.
        if (!moved && selectedSegment >= 0)
            ZQ_MultiStageEdits::setBends(current(), bendAll ? -1 : selectedSegment, 0, 0);
        selectedSegment = -1;
    }
    sendRecord();
    dragMode = dragIdle;
}

void ZQ_View_MultiStage::mouseDoubleClick(ZQ_Point, int32_t)
{
    const float last = current().points[current().numSegments].x;
    float span = std::trunc(last + 0.5f);
    if (span < last) span += 1.0f;
    zoomSpan = std::clamp(span, minimumFit, maxTime);
    zoomStart = 0.0f;
    setZoom(zoomSpan, zoomStart);
    redraw();
}

// The segment envelope view's editing: presses on the level handles and tools, their drags, the wheel,
// double clicks, hovering, the shape buttons, and a magnifier following the pressed segment.
#include "gui/editors/ZQ_View_SegmentEnvelope.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewMan.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>

namespace
{
using Data = ZQ_SegmentEnvelopeData;

// The shape tool moves one shape per this many pixels.
constexpr float pixelsPerShape = 20.0f;
constexpr float ratchetStep = 0.1f, fineRatchetStep = 0.01f;

bool isSlot(int32_t slot)
{
    return slot >= 0 && slot < Data::numSlots;
}
} // namespace

void ZQ_View_SegmentEnvelope::applyUsageProfile()
{
    behaviour = behaviourOf(usageProfile);
    // The view manager keeps a wheel gesture (one undo step) only for a control that takes the wheel.
    acceptsWheel = behaviour.wheelShape || behaviour.wheelRatchet;
}

void ZQ_View_SegmentEnvelope::retarget(int32_t slot)
{
    if (!source || !isSlot(slot)) return;
    source->selectedSegment = slot;
    setMagnifyStep(this, source, slot);
    redraw();
    source->redraw();
    updateShapeListeners();
    source->updateShapeListeners();
}

// ---------------------------------------------------------------------------------------------
// Press and drag

bool ZQ_View_SegmentEnvelope::mouseDown(ZQ_Point point, int32_t modifiers)
{
    hoveredSegment = -1;
    pressPoint = point;
    dragTarget = targetNone;
    trackSegment = false;
    const int32_t slot = segmentAt(point, false);
    if (source && slot != magnifyStep)
    {
        retarget(slot);
        return false;
    }
    pressedSegment = slot;
    if (!isSlot(slot)) return false;
    dragTarget = hitTool(point, slot);
    if (modifiers & modifierSecondary)
    {
        if (behaviour.rightDragRatchet)
            dragTarget = targetRatchet;
        else if (behaviour.shapeMenu)
            return showShapeMenu(point, slot);
    }
    if (dragTarget == targetNone && behaviour.curveAnywhere) dragTarget = targetCurve;
    if (dragTarget == targetNone)
    {
        if (!magnifier) return false;
        dragTarget = targetMagnify;
        trackSegment = true;
        mouseDrag(point, modifiers);
        return true;
    }
    // A magnifier's edits reach its source's parameter; the press records that one for undo.
    if (source && !ports[0].parameter) addRecordUndo();
    startDrag(slot);
    hoveredSegment = -1;
    redraw();
    if (source) source->redraw();
    return true;
}

void ZQ_View_SegmentEnvelope::startDrag(int32_t slot)
{
    const float h = bounds.h;
    switch (dragTarget)
    {
    case targetStartLevel:
        dragStart = h * data->startLevel[slot];
        trackSegment = behaviour.trackLevels;
        break;
    case targetEndLevel:
        dragStart = h * data->endLevel[slot];
        trackSegment = behaviour.trackLevels;
        break;
    case targetShape:
        // The middle of the shape's step: a press without moving keeps the shape.
        dragStart = pixelsPerShape * float(data->shape[slot]) + pixelsPerShape / 2.0f;
        break;
    case targetCurve:
        dragStart = h * data->curve[slot];
        invertCurve = data->endLevel[slot] > data->startLevel[slot];
        break;
    case targetRatchet:
        dragStart = h * data->ratchet[slot];
        break;
    default:
        break;
    }
}

void ZQ_View_SegmentEnvelope::mouseDrag(ZQ_Point point, int32_t)
{
    const int32_t slot = trackSegment ? segmentAt(point, true) : pressedSegment;
    if (!isSlot(slot) || dragTarget == targetNone) return;
    const float h = bounds.h;
    const float rise = pressPoint.y - point.y;
    const float value = (dragStart + rise) / h;
    switch (dragTarget)
    {
    case targetStartLevel:
        data->startLevel[slot] = std::clamp(value, 0.0f, 1.0f);
        break;
    case targetEndLevel:
        data->endLevel[slot] = std::clamp(value, 0.0f, 1.0f);
        break;
    case targetShape:
        data->shape[slot] = int32_t(std::clamp((dragStart + rise) / pixelsPerShape, 0.0f, 2.999f));
        updateShapeListeners();
        break;
    case targetCurve:
        data->curve[slot] = std::clamp(invertCurve ? (dragStart - rise) / h : value, -1.0f, 1.0f);
        break;
    case targetRatchet:
        data->ratchet[slot] = std::clamp(value, 1.0f, 4.0f);
        ZQ_STD::logPrintf("ratchet: %f", double(data->ratchet[slot]));
        break;
    case targetMagnify:
        if (!magnifier) return;
        selectedSegment = slot;
        hoveredSegment = -1;
        setMagnifyStep(magnifier, this, slot);
        updateShapeListeners();
        redraw();
        return;
    default:
        return;
    }
    sendRecord();
}

// ---------------------------------------------------------------------------------------------
// Wheel and double click

void ZQ_View_SegmentEnvelope::mouseWheel(int32_t amount, int32_t modifiers)
{
    if (!behaviour.wheelShape && !behaviour.wheelRatchet)
    {
        ZQ_KitControl::mouseWheel(amount, modifiers);
        return;
    }
    if (!viewMan) return;
    // One undo step for the whole gesture.
    if (!viewMan->isParameterUndoPending() && recordOwner().ports[0].parameter)
    {
        addRecordUndo();
        viewMan->setParameterUndoPending(true);
    }
    const int32_t slot = segmentAt(viewMan->getMousePosition(), false);
    if (!isSlot(slot)) return;
    const int32_t step = amount < 1 ? -1 : 1;
    if (behaviour.wheelShape)
    {
        data->shape[slot] = (data->shape[slot] + step + 3) % 3;
        sendRecord();
        updateShapeListeners();
    }
    if (behaviour.wheelRatchet)
    {
        const float by = float(step) * (modifiers & modifierShift ? fineRatchetStep : ratchetStep);
        data->ratchet[slot] = std::clamp(data->ratchet[slot] + by, 1.0f, 4.0f);
        sendRecord();
    }
}

void ZQ_View_SegmentEnvelope::mouseDoubleClick(ZQ_Point point, int32_t)
{
    const int32_t slot = segmentAt(point, false);
    if (!isSlot(slot)) return;
    if (source && slot != magnifyStep)
    {
        retarget(slot);
        return;
    }
    if (source)
        data->curve[slot] = 0.0f;
    else
        std::swap(data->startLevel[slot], data->endLevel[slot]);
    sendRecord();
}

// ---------------------------------------------------------------------------------------------
// Hover

// The view manager passes the previous mouse position first.
bool ZQ_View_SegmentEnvelope::mouseEnter(ZQ_Point previous, ZQ_Point point)
{
    applyUsageProfile();
    mouseMove(previous, point);
    return true;
}

void ZQ_View_SegmentEnvelope::mouseMove(ZQ_Point, ZQ_Point point)
{
    const int32_t slot = segmentAt(point, false);
    bool changed = slot != hoveredSegment;
    hoveredSegment = slot;
    const int32_t tool = behaviour.levelHandles || behaviour.toolsShown ? hitTool(point, slot) : targetNone;
    changed = changed || tool != hoveredTool;
    hoveredTool = tool;
    if (changed) redraw();
}

void ZQ_View_SegmentEnvelope::mouseLeave(ZQ_Point, ZQ_Point)
{
    hoveredSegment = -1;
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Shape buttons

void ZQ_View_SegmentEnvelope::listenerValueChanged(int32_t port, const void* value)
{
    if (listenerGuard || !value) return;
    // Only a button turning on chooses its shape; one turning off is shown its state again below.
    const bool on = *static_cast<const float*>(value) != 0.0f;
    if (on && selectedSegment < 0)
        ZQ_STD::logPrintf("ZQ_View_SegmentEnvelope::listenerValueChanged but selectedSegment is -1");
    else if (on && isSlot(selectedSegment) && port >= 0 && port <= Data::shapeTriangle &&
             data->shape[selectedSegment] != port)
    {
        // The button's value comes back from the engine too: only a real change is recorded.
        addRecordUndo();
        data->shape[selectedSegment] = port;
        sendRecord();
    }
    updateShapeListeners();
}

// The drawing walk of the control base, its redraw request and the decorations it draws around a
// control: edit frame and handles, key highlight, lock indicator and MIDI-learn highlight.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/MidiAssignMap.h"

#include <algorithm>
#include <mutex>

namespace
{
// Frame colours (0xRRGGBBAA) by selection state: neither, selected, inside a selection, both.
constexpr uint32_t lightFrameColours[4] = {0x80FF8040u, 0x00FF00FFu, 0x80FF80A0u, 0x00FF00A0u};
constexpr uint32_t surfaceFrameColours[4] = {0x80FFFF40u, 0x00FFFFFFu, 0x8080FFA0u, 0x00FFFFA0u};
constexpr uint32_t controlFrameColours[4] = {0x8080FF40u, 0xFF0000FFu, 0x8080FFA0u, 0xFF0000A0u};
constexpr float handleSize = 5.0f;
constexpr float labelFontSize = 10.0f;
constexpr int32_t centred = 1;

bool isAssigned(MidiAssignMap& map, int32_t parameter)
{
    std::lock_guard<std::mutex> hold(map.lock);
    for (int32_t i = 0; i < map.count; ++i)
    {
        const MidiAssignItem& item = map.items[i];
        if (item.parameter == parameter && item.controllerType != 6 && item.controllerType != 7) return true;
    }
    return false;
}
} // namespace

void ZQ_ViewControl::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                              bool siblingsToo)
{
    drawOwnTree(context, clip, drawContent, drawDecoration);
    if (siblingsToo) drawFollowingSiblings(context, clip, drawContent, drawDecoration);
}

void ZQ_ViewControl::drawFollowingSiblings(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent,
                                           bool drawDecoration)
{
    // Each sibling draws through its own drawTree, so containers that draw differently get their turn.
    for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
        sibling->drawTree(context, clip, drawContent, drawDecoration, false);
}

void ZQ_ViewControl::drawOwnTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration)
{
    if (!isVisible(true)) return;
    context->setFont(nullptr);
    ZQ_ViewControl* child = getFirstChildControl();
    if (bounds.intersects(clip))
    {
        if (drawContent) draw(context);
        if (drawDecoration) drawEditDecoration(context);
        if (child) child->drawTree(context, clip, drawContent, drawDecoration, true);
        context->setFont(nullptr);
        if (drawDecoration) drawForeground(context);
    }
    // Children of a plain control may lie outside it; a container outside the clip hides them.
    else if (child && (isEditing() || !container))
        child->drawTree(context, clip, drawContent, drawDecoration, true);
}

void ZQ_ViewControl::drawAll(ZQ_Context* context, bool siblingsToo)
{
    for (ZQ_ViewControl* control = this; control; control = siblingsToo ? control->getNextControl() : nullptr)
    {
        control->draw(context);
        if (ZQ_ViewControl* child = control->getFirstChildControl()) child->drawAll(context, true);
    }
}

void ZQ_ViewControl::drawEditDecoration(ZQ_Context* context)
{
    if (!isEditing())
    {
        if (viewMan && viewMan->isKeyControlEnabled() && viewMan->getActiveControl() == this &&
            acceptsKeyControl())
        {
            context->setColourRGBA(keyHighlightColour);
            drawHighlight(context, false, nullptr, nullptr);
            keyHighlightDrawn = true;
        }
        return;
    }
    const ZQ_Rect frame{bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f};
    const uint32_t flags = getObjectFlags();
    const uint32_t* colours = (flags & flagLight)                    ? lightFrameColours
                              : (flags & (flagSurface | flagFilter)) ? surfaceFrameColours
                                                                     : controlFrameColours;
    const bool selected = (editFlags & editSelected) != 0;
    const bool insideSelection = (editFlags & editInsideSelected) != 0;
    context->setColourRGBA(colours[(selected ? 1 : 0) + (insideSelection ? 2 : 0)]);
    context->strokeRect(frame, 1.0f);

    const bool fixed = (editFlags & (editLocked | editNoLockEntry | editNoHandles)) != 0;
    if (selected && !insideSelection && !fixed && viewMan && viewMan->isLiveScale())
    {
        const float x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
        const ZQ_Point corners[8] = {{x, y},
                                     {x + w / 2 - 2, y},
                                     {x + w - handleSize, y},
                                     {x, y + h / 2 - 2},
                                     {x + w - handleSize, y + h / 2 - 2},
                                     {x, y + h - handleSize},
                                     {x + w / 2 - 2, y + h - handleSize},
                                     {x + w - handleSize, y + h - handleSize}};
        for (const ZQ_Point& corner : corners)
            context->fillRect({corner.x, corner.y, handleSize, handleSize});
    }
    if (flags & (flagSurface | flagFilter | flagLight))
    {
        context->setFontSize(labelFontSize);
        context->drawText(getName(), frame, centred, 0);
    }
}

void ZQ_ViewControl::drawForeground(ZQ_Context* context)
{
    if (visible) drawLockIndicator(context, bounds);
}

void ZQ_ViewControl::drawHighlight(ZQ_Context* context, bool filled, ZQ_Colour* stroke, ZQ_Colour* fill)
{
    const ZQ_Rect area{bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f};
    constexpr float strokeWidth = 2.0f;
    if (isRound())
    {
        const ZQ_Point centre{area.x + area.w / 2.0f, area.y + area.h / 2.0f};
        const float radius = std::min(area.w, area.h) / 2.0f - 1.0f;
        if (filled && fill)
        {
            context->setPaintColour(fill);
            context->fillArc(centre, 0.0f, radius, 0.0f, 360.0f);
        }
        if (stroke) context->setPaintColour(stroke);
        context->strokeCircle(centre, radius, strokeWidth);
        return;
    }
    if (filled && fill)
    {
        context->setPaintColour(fill);
        context->fillRect(area);
    }
    if (stroke) context->setPaintColour(stroke);
    context->strokeRect(area, strokeWidth);
}

bool ZQ_ViewControl::hasLockedParameter() const
{
    for (int32_t i = 0; i < numPorts; ++i)
        if (ports[i].parameter && (ports[i].parameter->flags & ZQ_PF_LOCKED)) return true;
    return false;
}

void ZQ_ViewControl::drawLockIndicator(ZQ_Context* context, const ZQ_Rect& area)
{
    if (container || !hasLockedParameter()) return;
    ZQ_Graphic* lock = viewMan ? viewMan->findGraphicAnyPath("Lock") : nullptr;
    if (!lock)
    {
        context->setColourRGBA(lockTextColour);
        context->setFontSize(labelFontSize);
        context->drawText("locked", area, centred, 0);
        return;
    }
    if (lockGraphic != lock)
    {
        lock->retain(this, -1);
        lockGraphic = lock;
    }
    // Fitted to the height, then to the width, never enlarged.
    float w = lock->getWidth(), h = lock->getHeight();
    if (h > area.h && h > 0.0f)
    {
        w *= area.h / h;
        h = area.h;
    }
    if (w > area.w && w > 0.0f)
    {
        h *= area.w / w;
        w = area.w;
    }
    lock->drawSimple(*context, {area.x + (area.w - w) / 2.0f, area.y + area.h - h, w, h}, 0.0f);
}

void ZQ_ViewControl::collectMidiLearnableParameters(std::vector<const ZQ_ParameterInfo*>& list)
{
    for (int32_t i = 0; i < numPorts; ++i)
        if (ports[i].parameter && ZQ_ParameterInfo::isMidiLearnable(ports[i].parameter))
            list.push_back(ports[i].parameter);
}

void ZQ_ViewControl::drawMidiLearnState(ZQ_Context* context)
{
    if (!viewMan) return;
    std::vector<const ZQ_ParameterInfo*> learnable;
    collectMidiLearnableParameters(learnable);
    if (learnable.empty()) return;
    MidiAssignMap& map = viewMan->getMidiAssignMap();
    bool assigned = false;
    bool selected = false;
    for (const ZQ_ParameterInfo* info : learnable)
    {
        assigned = assigned || isAssigned(map, info->ParamID);
        selected = selected || viewMan->isMidiLearnSelected(info->ParamID);
    }
    drawHighlight(context, assigned, viewMan->findColour(selected ? "CC select" : "CC unset"),
                  viewMan->findColour("CC set"));
}

bool ZQ_ViewControl::isLifted() const
{
    for (const ZQ_ViewControl* control = this; control; control = control->getParentControl())
        if (control->zOrder > 0) return true;
    return false;
}

void ZQ_ViewControl::redraw()
{
    if (!visible || !viewMan) return;
    ZQ_Rect area;
    getVisibleBounds(area);
    if (!isEditing())
    {
        if (area.w <= 0.0f || area.h <= 0.0f) return;
        // What an overlay hides needs no paint, unless this control lies above the normal level.
        if (viewMan->isCoveredByOverlay(area) && !isLifted()) return;
        ++redrawCount;
    }
    viewMan->invalidateRect(&area);
}

bool ZQ_ViewControl::acceptsKeyControl()
{
    if (!viewMan || !viewMan->isKeyControlEnabled() || container || numPorts == 0) return false;
    const ZQ_ParameterInfo* info = ports[0].parameter;
    return info && (info->kind() == 0 || info->kind() == 1) && !(info->flags & ZQ_PF_VOLATILE);
}

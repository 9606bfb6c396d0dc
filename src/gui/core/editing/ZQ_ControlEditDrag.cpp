#include "gui/core/editing/ZQ_ControlEditDrag.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/core/editing/ZQ_ControlEditState.h"

#include <cstdio>

namespace
{
// Drag bits of the resize handles 0 (top left) to 7 (left), clockwise.
constexpr uint32_t handleDragBits[8] = {0x6, 0x4, 0xC, 0x8, 0x18, 0x10, 0x12, 0x2};
constexpr uint32_t dragLeft = 0x2;
constexpr uint32_t dragTop = 0x4;
constexpr uint32_t dragRight = 0x8;
constexpr uint32_t dragBottom = 0x10;

bool flagged(const ZQ_ViewControl& control, uint32_t bits)
{
    return (control.getEditFlags() & bits) != 0;
}
} // namespace

bool ZQ_ControlEditDrag::press(ZQ_ViewControl& control, ZQ_Point point, int32_t modifiers)
{
    control.setEditFlags(control.getEditFlags() & ~ZQ_ViewControl::editDragBits);
    if (modifiers & 2)
    {
        control.buildEditMenu(point, true);
        return false;
    }
    if (flagged(control, ZQ_ViewControl::editMouseDown)) control.mouseDown(point, modifiers);
    showBoundsStatus(control);
    if (flagged(control, ZQ_ViewControl::editLocked)) return false;

    const ZQ_Rect& bounds = control.getBounds();
    control.editState().dragStartBounds = bounds;
    ZQ_ViewMan* viewMan = control.getViewMan();
    const bool handles = !flagged(control, ZQ_ViewControl::editNoHandles) && viewMan && viewMan->isLiveScale();
    const int32_t handle = handles ? bounds.findEditHandle(point) : -1;
    control.setEditFlags(control.getEditFlags() | (handle < 0 ? ZQ_ViewControl::editMovesSelection : handleDragBits[handle]));
    // The record passes along the selection.
    if (ZQ_ViewControl* first = viewMan ? viewMan->getFirstSelected() : nullptr)
        first->addUndoRecord(handle < 0 ? "move" : "resize",
                             handle < 0 ? ZQ_ViewControl::undoMove : ZQ_ViewControl::undoResize, false, false);
    return true;
}

void ZQ_ControlEditDrag::showBoundsStatus(ZQ_ViewControl& control)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    if (!flagged(control, ZQ_ViewControl::editMode) || !viewMan) return;
    const ZQ_Rect& bounds = control.getBounds();
    ZQ_StatusInfo* status = viewMan->getStatusInfo(1);
    status->module = nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", "Bounds");
    std::snprintf(status->text, sizeof status->text, "x/y %.0f/%.0f w/h %.0fx%.0f", double(bounds.x),
                  double(bounds.y), double(bounds.w), double(bounds.h));
    viewMan->setStatusInfoState(1, false);
}

void ZQ_ControlEditDrag::drag(ZQ_ViewControl& control, ZQ_Point point)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    ZQ_ViewControl* first = viewMan ? viewMan->getFirstSelected() : nullptr;
    if (!first) return;
    const ZQ_Point click = control.getClickPoint();
    const float dx = point.x - click.x;
    const float dy = point.y - click.y;
    const ZQ_Rect& start = control.editState().dragStartBounds;
    const ZQ_Rect& bounds = control.getBounds();
    if (flagged(control, ZQ_ViewControl::editMovesSelection))
    {
        const ZQ_Point target = viewMan->snapToGrid({start.x + dx, start.y + dy});
        first->moveBy(target.x - bounds.x, target.y - bounds.y, false, true);
    }
    const ZQ_Point corner = viewMan->snapToGrid({start.x + dx, start.y + dy});
    if (flagged(control, dragLeft)) first->growBy(bounds.x - corner.x, 0, 0, 0, true);
    if (flagged(control, dragTop)) first->growBy(0, bounds.y - corner.y, 0, 0, true);
    const ZQ_Point farCorner = viewMan->snapToGrid({start.x + start.w + dx, start.y + start.h + dy});
    if (flagged(control, dragRight)) first->growBy(0, 0, farCorner.x - (bounds.x + bounds.w), 0, true);
    if (flagged(control, dragBottom)) first->growBy(0, 0, 0, farCorner.y - (bounds.y + bounds.h), true);
    showBoundsStatus(control);
    viewMan->setStatusInfoState(1, true);
}

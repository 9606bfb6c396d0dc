// The control's mouse entry points in play and edit mode and the control's undo records.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/editing/ZQ_ControlEditDrag.h"
#include "gui/core/editing/ZQ_ControlRename.h"


namespace
{
// A parameter of this flag is undone by the whole plug-in state.
constexpr uint32_t undoByState = 0x40000000u;

bool recordsValue(const ZQ_ParameterInfo& info)
{
    const int32_t kind = info.kind();
    return kind == ZQ_PARAM_INTEGER || kind == ZQ_PARAM_FLOAT || kind == ZQ_PARAM_META ||
           kind == ZQ_PARAM_BINARY || kind == ZQ_PARAM_REFERENCE;
}
} // namespace

void ZQ_ViewControl::mouseWheel(int32_t amount, int32_t modifiers)
{
    if (ZQ_ViewControl* parent = getParentControl()) parent->mouseWheel(amount, modifiers);
}

bool ZQ_ViewControl::handleMouseDown(ZQ_Point point, int32_t modifiers)
{
    clearTypeAhead();
    clickPoint = point;
    clickModifiers = uint32_t(modifiers);
    if (isEditing()) return ZQ_ControlEditDrag::press(*this, point, modifiers);

    mouseIsDown = true;
    recordPorts("Change Parameter", false);
    // A consumed press is closed by its release.
    if (!enabled || mouseDown(point, modifiers)) return true;
    if (viewMan) viewMan->commitUndoStep();
    closeGestures(true);
    mouseIsDown = false;
    return false;
}

void ZQ_ViewControl::beginLateMenuCommand()
{
    if (!isEditing()) recordPorts("Change Parameter", false);
}

void ZQ_ViewControl::endLateMenuCommand()
{
    if (isEditing()) return;
    if (viewMan) viewMan->commitUndoStep();
    closeGestures(true);
}

void ZQ_ViewControl::recordPorts(const char* description, bool wheel)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (int32_t i = 0; i < numPorts; ++i)
    {
        const ZQ_ParameterInfo* info = ports[i].parameter;
        if (!info) continue;
        if (wheel || (info->flags & ZQ_PF_AUTOMATABLE)) bridge->setParameterGesture(info->ParamID, true);
        if (!wheel && (info->flags & undoByState))
        {
            viewMan->addUndoObject(new ZQ_ViewControl_StateUndo(viewMan, this));
            return;
        }
        if ((wheel || !(info->flags & ZQ_PF_PATCH_SETTING)) && recordsValue(*info))
            viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, description, info, this));
    }
}

void ZQ_ViewControl::closeGestures(bool automatableOnly)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    for (int32_t i = 0; i < numPorts; ++i)
        if (const ZQ_ParameterInfo* info = ports[i].parameter)
            if (!automatableOnly || (info->flags & ZQ_PF_AUTOMATABLE))
                bridge->setParameterGesture(info->ParamID, false);
}

void ZQ_ViewControl::handleMouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (isEditing())
        ZQ_ControlEditDrag::drag(*this, point);
    else if (enabled)
        mouseDrag(point, modifiers);
}

void ZQ_ViewControl::handleMouseUp(ZQ_Point point)
{
    if (isEditing())
    {
        editFlags &= ~editDragBits;
        return;
    }
    if (enabled) mouseUp(point);
    closeGestures(false);
    mouseIsDown = false;
    if (viewMan) viewMan->commitUndoStep();
}

void ZQ_ViewControl::handleDoubleClick(ZQ_Point point, int32_t modifiers)
{
    if (enabled) mouseDoubleClick(point, modifiers);
}

bool ZQ_ViewControl::handleKeyDown(int32_t key, int32_t modifiers)
{
    return enabled && keyDown(key, modifiers);
}

void ZQ_ViewControl::beginMouseWheel()
{
    wheelActive = true;
    if (mouseIsDown || !acceptsWheel) return;
    ZQ_UndoObject* before = viewMan ? viewMan->getOpenUndoStep() : nullptr;
    recordPorts("Wheel Parameter", true);
    // The wheel's steps collect in the gesture's one record until the gesture ends.
    if (viewMan && viewMan->getOpenUndoStep() != before) viewMan->setParameterUndoPending(true);
}

void ZQ_ViewControl::endMouseWheel()
{
    if (wheelActive && acceptsWheel)
    {
        closeGestures(false);
        if (viewMan) viewMan->commitUndoStep();
    }
    wheelActive = false;
}

void ZQ_ViewControl::setEnabled(bool on)
{
    enabled = on;
    redraw();
}

void ZQ_ViewControl::renameControl()
{
    ZQ_ControlRename::start(*this);
}

void ZQ_ViewControl::addUndoRecord(const char* description, int32_t kind, bool childrenToo, bool siblingsToo)
{
    if (!viewMan) return;
    for (ZQ_ViewControl* control = this; control; control = siblingsToo ? control->getNextControl() : nullptr)
    {
        if (kind == undoResize || kind == undoMove)
            viewMan->addUndoObject(new ZQ_ViewControl_BoundsUndo(control, description, kind == undoResize));
        else if (kind == undoDelete)
            viewMan->addUndoObject(new ZQ_ViewControl_DeleteUndo(description, control));
        if (childrenToo)
            if (ZQ_ViewControl* child = control->getFirstChildControl())
                child->addUndoRecord(description, kind, true, true);
    }
    if (ZQ_ViewControl* next = getNextSelected()) next->addUndoRecord(description, kind, false, false);
}

void ZQ_ViewControl::deleteControl()
{
    addUndoRecord("delete control", undoDelete, false, false);
}

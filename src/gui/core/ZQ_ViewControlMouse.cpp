// The control's mouse entry points in play and edit mode, the selection chain and its undo records.
#include "gui/core/ZQ_ViewControl.h"

#include "gui/core/ZQ_UndoRecords.h"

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
    if (nextSelected) nextSelected->addUndoRecord(description, kind, false, false);
}

void ZQ_ViewControl::deleteControl()
{
    addUndoRecord("delete control", undoDelete, false, false);
}

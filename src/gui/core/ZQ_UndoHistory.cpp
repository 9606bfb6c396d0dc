#include "gui/core/ZQ_UndoHistory.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_UndoObject.h"

void ZQ_UndoHistory::add(ZQ_UndoObject* object)
{
    if (!object) return;
    if (open)
        open->add(object);
    else
        open = object;
    object->begin();
    ZQ_UndoObject::beginTree(object->getFirstChildUndo(), false);
}

void ZQ_UndoHistory::commit()
{
    keyMovePending = false;
    parameterPending = false;
    if (!open) return;
    ZQ_UndoObject* step = open;
    // finishTree runs for the children even when the step itself answered.
    const bool own = step->finish();
    const bool valid = ZQ_UndoObject::finishTree(step->getFirstChildUndo(), false) || own;
    open = nullptr;
    if (!valid)
    {
        ZQ_STD::logPrintf("undoObject %s reports invalid!\n", step->getName());
        delete step;
        return;
    }

    // One line of history: the undone steps go. Each part is taken out of the chain before it is
    // deleted, so nothing reaches a step while it goes.
    if (ZQ_UndoObject* last = ZQ_UndoObject::lastApplied(head))
        delete last->cutAfter();
    else
    {
        ZQ_UndoObject* undone = head;
        head = nullptr;
        delete undone;
    }
    if (head)
        head->addSibling(step);
    else
        head = step;

    // Deleting a node deletes the nodes after it, so the oldest steps are cut off the front first.
    if (const int32_t surplus = ZQ_UndoObject::chainLength(head) - maxSteps; surplus > 0)
    {
        ZQ_UndoObject* oldest = head;
        ZQ_UndoObject* lastDropped = oldest;
        for (int32_t i = 1; i < surplus; ++i)
            lastDropped = lastDropped->getNextUndo();
        head = lastDropped->cutAfter();
        delete oldest;
    }
}

ZQ_UndoObject* ZQ_UndoHistory::stepToUndo() const
{
    return ZQ_UndoObject::lastApplied(head);
}

ZQ_UndoObject* ZQ_UndoHistory::stepToRedo() const
{
    return ZQ_UndoObject::firstUnapplied(head);
}

void ZQ_UndoHistory::flush()
{
    ZQ_UndoObject* step = open;
    ZQ_UndoObject* history = head;
    open = head = nullptr;
    delete step;
    delete history;
}

void ZQ_UndoHistory::forget(ZQ_ViewControl* control)
{
    ZQ_UndoObject::forgetTree(open, control);
    ZQ_UndoObject::forgetTree(head, control);
}

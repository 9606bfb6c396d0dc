// The view manager's undo history: the open step of the current gesture and the last ten committed
// steps, undone and redone whole.
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"

void ZQ_ViewMan::addUndoObject(ZQ_UndoObject* object)
{
    if (!object) return;
    if (openUndo)
        openUndo->add(object);
    else
        openUndo = object;
    object->begin();
    ZQ_UndoObject::beginTree(object->getFirstChildUndo(), false);
}

void ZQ_ViewMan::recordStateUndo()
{
    addUndoObject(new ZQ_ViewControl_StateUndo(this, root));
}

void ZQ_ViewMan::addParameterUndo(const char* description, const ZQ_ParameterInfo* info)
{
    addUndoObject(new ZQ_ViewControl_ParameterUndo(this, description, info, nullptr));
}

void ZQ_ViewMan::commitUndoStep()
{
    keyMoveUndoPending = false;
    parameterUndoPending = false;
    if (!openUndo) return;
    ZQ_UndoObject* step = openUndo;
    // finishTree runs for the children even when the step itself answered.
    const bool own = step->finish();
    const bool valid = ZQ_UndoObject::finishTree(step->getFirstChildUndo(), false) || own;
    openUndo = nullptr;
    if (!valid)
    {
        ZQ_STD::logPrintf("undoObject %s reports invalid!\n", step->getName());
        delete step;
        updateUndoButtons();
        return;
    }

    // One line of history: the undone steps go. Each part is taken out of the chain before it is
    // deleted, so nothing reaches a step while it goes.
    if (ZQ_UndoObject* last = ZQ_UndoObject::lastApplied(undoHead))
        delete last->cutAfter();
    else
    {
        ZQ_UndoObject* undone = undoHead;
        undoHead = nullptr;
        delete undone;
    }
    if (undoHead)
        undoHead->addSibling(step);
    else
        undoHead = step;

    // Deleting a node deletes the nodes after it, so the oldest steps are cut off the front first.
    if (const int32_t surplus = ZQ_UndoObject::chainLength(undoHead) - maxUndoSteps; surplus > 0)
    {
        ZQ_UndoObject* oldest = undoHead;
        ZQ_UndoObject* lastDropped = oldest;
        for (int32_t i = 1; i < surplus; ++i)
            lastDropped = lastDropped->getNextUndo();
        undoHead = lastDropped->cutAfter();
        delete oldest;
    }
    updateUndoButtons();
}

void ZQ_ViewMan::undo()
{
    ZQ_STD::logPrintf("undo!\n");
    stepUndoHistory(false);
}

void ZQ_ViewMan::redo()
{
    ZQ_STD::logPrintf("redo!\n");
    stepUndoHistory(true);
}

void ZQ_ViewMan::stepUndoHistory(bool forward)
{
    if (keyMoveUndoPending) commitUndoStep();
    ZQ_UndoObject* step =
        forward ? ZQ_UndoObject::firstUnapplied(undoHead) : ZQ_UndoObject::lastApplied(undoHead);
    if (step)
    {
        // Clones do not repeat what a step of several records puts back.
        const bool history = constructionHistory;
        if (step->getFirstChildUndo()) constructionHistory = false;
        if (forward)
            ZQ_UndoObject::redoTree(step, true);
        else
            ZQ_UndoObject::undoTree(step, true);
        constructionHistory = history;
    }
    if (invalidatedSinceStart) drawRect(nullptr);
    updateUndoButtons();
}

void ZQ_ViewMan::flushUndoHistory()
{
    ZQ_STD::logPrintf("flushing Undo History");
    ZQ_UndoObject* open = openUndo;
    ZQ_UndoObject* history = undoHead;
    openUndo = undoHead = nullptr;
    delete open;
    delete history;
    updateUndoButtons();
}

void ZQ_ViewMan::updateUndoButtons()
{
    if (!root) return;
    auto update = [this](const char* buttonName, const char* highlightName, bool possible)
    {
        auto* button = dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, buttonName));
        if (!button) return;
        if (!possible)
            button->setGraphic(nullptr, 0);
        else if (ZQ_Graphic* highlight = findGraphicAnyPath(highlightName))
            button->setGraphic(highlight, 0);
        button->redraw();
    };
    update("UndoButton", "UndoHighlight", ZQ_UndoObject::lastApplied(undoHead) != nullptr);
    update("RedoButton", "RedoHighlight", ZQ_UndoObject::firstUnapplied(undoHead) != nullptr);
}

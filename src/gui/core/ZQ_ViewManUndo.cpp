// The view manager's side of the undo history: the undo buttons follow it, and a step of several
// records is undone and redone without the clones repeating it.
#include "gui/core/ZQ_UndoObject.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include "foundation/ZQ_Log.h"

void ZQ_ViewMan::addUndoObject(ZQ_UndoObject* object)
{
    undoHistory.add(object);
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
    const bool stepOpen = undoHistory.getOpenStep() != nullptr;
    undoHistory.commit();
    if (stepOpen) updateUndoButtons();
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
    if (undoHistory.isKeyMovePending()) commitUndoStep();
    if (ZQ_UndoObject* step = forward ? undoHistory.stepToRedo() : undoHistory.stepToUndo())
    {
        // Clones do not repeat what a step of several records puts back.
        const bool history = modes.isConstructionHistory();
        if (step->getFirstChildUndo()) modes.setConstructionHistory(false);
        if (forward)
            ZQ_UndoObject::redoTree(step, true);
        else
            ZQ_UndoObject::undoTree(step, true);
        modes.setConstructionHistory(history);
    }
    if (dirtyRegion.isInvalidatedSinceStart()) drawRect(nullptr);
    updateUndoButtons();
}

void ZQ_ViewMan::flushUndoHistory()
{
    ZQ_STD::logPrintf("flushing Undo History");
    undoHistory.flush();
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
    update("UndoButton", "UndoHighlight", undoHistory.stepToUndo() != nullptr);
    update("RedoButton", "RedoHighlight", undoHistory.stepToRedo() != nullptr);
}

#pragma once
// One recorded change of the editor, named by its description. The first object of a gesture is the
// step; the gesture's further objects are its children, and committed steps are siblings in the view
// manager's history, oldest first. Deleting a node deletes its children and the nodes after it.
#include "gui/base/ZQ_GuiObject.h"

class ZQ_ViewControl;

class ZQ_UndoObject : public ZQ_GuiObject
{
  public:
    explicit ZQ_UndoObject(const char* description);

    // Joining a step.
    virtual void begin() {}
    // Captures the state after the change; true when something changed.
    virtual bool finish() { return false; }
    virtual void undo() {}
    virtual void redo() {}
    // A control that is being destroyed: the record lets go of it and does nothing with it any more.
    virtual void forgetControl(ZQ_ViewControl*) {}

    bool isApplied() const { return applied; }
    void setApplied(bool on) { applied = on; }
    ZQ_UndoObject* getNextUndo() const { return dynamic_cast<ZQ_UndoObject*>(getNext()); }
    ZQ_UndoObject* getFirstChildUndo() const { return dynamic_cast<ZQ_UndoObject*>(getFirstChild()); }

    // The walks visit a node before its children; without onlyThis they go on along the following
    // siblings. undoTree goes the other way, last change first, so that where records of one step touch
    // the same thing the first one's state before is what stays. finishTree finishes every node and
    // answers whether any of them changed something.
    static void beginTree(ZQ_UndoObject* node, bool onlyThis);
    static bool finishTree(ZQ_UndoObject* node, bool onlyThis);
    static void undoTree(ZQ_UndoObject* node, bool onlyThis);
    static void redoTree(ZQ_UndoObject* node, bool onlyThis);
    static void forgetTree(ZQ_UndoObject* node, ZQ_ViewControl* control);
    // Nodes from node on along the siblings.
    static int32_t chainLength(ZQ_UndoObject* node);
    // The end of the run of applied nodes from node on, or null when node is not applied.
    static ZQ_UndoObject* lastApplied(ZQ_UndoObject* node);
    // The first node from node on that is not applied, or null.
    static ZQ_UndoObject* firstUnapplied(ZQ_UndoObject* node);

    // Detaches the nodes after this one from the chain and answers the first of them.
    ZQ_UndoObject* cutAfter();

  private:
    bool applied = true;
};

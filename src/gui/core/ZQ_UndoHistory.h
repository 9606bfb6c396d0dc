#pragma once
// The editor's undo history: the open step that collects the undo objects of one gesture, and the last
// committed steps, undone and redone whole.
#include <cstdint>

class ZQ_UndoObject;
class ZQ_ViewControl;

class ZQ_UndoHistory
{
  public:
    static constexpr int32_t maxSteps = 10;

    ZQ_UndoHistory() = default;
    ~ZQ_UndoHistory() { flush(); }
    ZQ_UndoHistory(const ZQ_UndoHistory&) = delete;
    ZQ_UndoHistory& operator=(const ZQ_UndoHistory&) = delete;

    // Takes the object: it becomes the open step, or a child of it.
    void add(ZQ_UndoObject* object);
    // The open step joins the history when it changed something (the undone steps go, and the oldest
    // beyond maxSteps); one that did not is logged and deleted. Ends the pending gestures.
    void commit();
    // The step an undo or redo applies, or null.
    ZQ_UndoObject* stepToUndo() const;
    ZQ_UndoObject* stepToRedo() const;
    // Deletes the open step and the history.
    void flush();
    // No record acts on a control that goes.
    void forget(ZQ_ViewControl* control);

    ZQ_UndoObject* getHistory() const { return head; }
    ZQ_UndoObject* getOpenStep() const { return open; }
    bool isEmpty() const { return !head && !open; }
    // While set, the open step goes on collecting across events (key nudges, a parameter's gesture).
    bool isKeyMovePending() const { return keyMovePending; }
    void setKeyMovePending(bool on) { keyMovePending = on; }
    bool isParameterPending() const { return parameterPending; }
    void setParameterPending(bool on) { parameterPending = on; }

  private:
    ZQ_UndoObject* head = nullptr;
    ZQ_UndoObject* open = nullptr;
    bool keyMovePending = false;
    bool parameterPending = false;
};

#pragma once
// The editor's four kinds of undo record: the whole plug-in state, one parameter's value, a control's
// bounds, and the deletion of a control.
#include "foundation/ZQ_Rect.h"
#include "gui/core/ZQ_UndoObject.h"

#include <cstdint>
#include <string>
#include <vector>

class ZQ_ViewMan;
struct ZQ_ParameterInfo;

// The state of domain "Presets" with its preset's name and extension, before and after.
class ZQ_ViewControl_StateUndo : public ZQ_UndoObject
{
  public:
    struct StateRecord
    {
        std::vector<uint8_t> bytes;
        std::string presetName;
        std::string presetExtension;
    };

    // With a view manager the state before is captured at once.
    ZQ_ViewControl_StateUndo(ZQ_ViewMan* viewMan, ZQ_ViewControl* initiator);

    // True when the state after has bytes; before and after are not compared.
    bool finish() override;
    void undo() override { restore(before); }
    void redo() override { restore(after); }
    void forgetControl(ZQ_ViewControl* control) override;
    virtual void captureState(StateRecord& record);

    const StateRecord& getBefore() const { return before; }
    ZQ_ViewControl* getInitiator() const { return initiator; }

  private:
    void restore(const StateRecord& record);

    ZQ_ViewMan* viewMan;
    ZQ_ViewControl* initiator;
    StateRecord before;
    StateRecord after;
};

// Floats for the value kinds, copies of the data block for binary parameters (the block's size is
// the parameter's maximum), nothing for meters and other kinds.
class ZQ_ViewControl_ParameterUndo : public ZQ_UndoObject
{
  public:
    ZQ_ViewControl_ParameterUndo(ZQ_ViewMan* viewMan, const char* description, const ZQ_ParameterInfo* parameter,
                                 ZQ_ViewControl* control);
    ~ZQ_ViewControl_ParameterUndo() override;
    ZQ_ViewControl_ParameterUndo(const ZQ_ViewControl_ParameterUndo&) = delete;
    ZQ_ViewControl_ParameterUndo& operator=(const ZQ_ViewControl_ParameterUndo&) = delete;

    bool finish() override;
    void undo() override { restore(beforeValue, beforeBlock); }
    void redo() override { restore(afterValue, afterBlock); }
    void forgetControl(ZQ_ViewControl* control) override;

  private:
    enum class Capture
    {
        none,
        value,
        block
    };
    const void* currentValue() const;
    int32_t blockSize() const;
    uint8_t* copyBlock(const void* source) const;
    void restore(float value, const uint8_t* block);

    ZQ_ViewMan* viewMan;
    const ZQ_ParameterInfo* parameter;
    ZQ_ViewControl* control;
    Capture capture = Capture::none;
    float beforeValue = 0.0f;
    float afterValue = 0.0f;
    uint8_t* beforeBlock = nullptr;
    uint8_t* afterBlock = nullptr;
};

// Restores through growBy when resize is set, else through moveBy.
class ZQ_ViewControl_BoundsUndo : public ZQ_UndoObject
{
  public:
    ZQ_ViewControl_BoundsUndo(ZQ_ViewControl* control, const char* description, bool resize);

    bool finish() override;
    void undo() override { restore(before); }
    void redo() override { restore(after); }
    void forgetControl(ZQ_ViewControl* gone) override;

  private:
    void restore(const ZQ_Rect& target);

    ZQ_ViewControl* control;
    ZQ_Rect before;
    ZQ_Rect after;
    bool resize;
};

// While the deletion is in effect the control is out of the tree and belongs to this record.
class ZQ_ViewControl_DeleteUndo : public ZQ_UndoObject
{
  public:
    // Remembers the control's parent and previous sibling.
    ZQ_ViewControl_DeleteUndo(const char* description, ZQ_ViewControl* control);
    ~ZQ_ViewControl_DeleteUndo() override;
    ZQ_ViewControl_DeleteUndo(const ZQ_ViewControl_DeleteUndo&) = delete;
    ZQ_ViewControl_DeleteUndo& operator=(const ZQ_ViewControl_DeleteUndo&) = delete;

    bool finish() override;
    void undo() override;
    void redo() override { takeOut(); }
    void forgetControl(ZQ_ViewControl* gone) override;

  private:
    void takeOut();

    ZQ_ViewControl* control;
    ZQ_ViewControl* parent;
    ZQ_ViewControl* previousSibling;
    bool owned = false;
};

#include "gui/core/ZQ_UndoRecords.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include <cstring>

namespace
{
constexpr const char* stateDomain = "Presets";
} // namespace

ZQ_ViewControl_StateUndo::ZQ_ViewControl_StateUndo(ZQ_ViewMan* viewMan, ZQ_ViewControl* initiator)
    : ZQ_UndoObject("preset"), viewMan(viewMan), initiator(initiator)
{
    ZQ_STD::logPrintf("ZQ_ViewControl_StateUndo");
    if (viewMan) captureState(before);
}

void ZQ_ViewControl_StateUndo::captureState(StateRecord& record)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    record.bytes = bridge->getStateInfo(stateDomain);
    if (ZQ_IPresetList* list = bridge->findPresetList(stateDomain))
    {
        const char* extension = list->getCurrentSuffix();
        const char* name = list->getCurrentPresetName();
        record.presetExtension = extension ? extension : "";
        record.presetName = name ? name : "";
    }
}

bool ZQ_ViewControl_StateUndo::finish()
{
    captureState(after);
    return !after.bytes.empty();
}

void ZQ_ViewControl_StateUndo::restore(const StateRecord& record)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    bridge->setStateInfo(record.bytes.data(), record.bytes.size(), stateDomain, 0);
    if (ZQ_IPresetList* list = bridge->findPresetList(stateDomain))
        list->setCurrentPreset(record.presetName.c_str(), record.presetExtension.c_str(), 0);
    viewMan->requestParameterRefresh();
}

void ZQ_ViewControl_StateUndo::forgetControl(ZQ_ViewControl* control)
{
    if (initiator == control) initiator = nullptr;
}

ZQ_ViewControl_ParameterUndo::ZQ_ViewControl_ParameterUndo(ZQ_ViewMan* viewMan, const char* description,
                                                           const ZQ_ParameterInfo* parameter,
                                                           ZQ_ViewControl* control)
    : ZQ_UndoObject(description), viewMan(viewMan), parameter(parameter), control(control)
{
    if (!parameter) return;
    switch (parameter->kind())
    {
    case ZQ_PARAM_INTEGER:
    case ZQ_PARAM_FLOAT:
    case ZQ_PARAM_META:
    case ZQ_PARAM_REFERENCE:
        capture = Capture::value;
        if (const auto* value = static_cast<const float*>(currentValue())) beforeValue = *value;
        break;
    case ZQ_PARAM_BINARY:
        capture = Capture::block;
        beforeBlock = copyBlock(currentValue());
        break;
    default:
        break;
    }
}

ZQ_ViewControl_ParameterUndo::~ZQ_ViewControl_ParameterUndo()
{
    if (beforeBlock) ZQ_FREE(beforeBlock);
    if (afterBlock) ZQ_FREE(afterBlock);
}

const void* ZQ_ViewControl_ParameterUndo::currentValue() const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge && parameter ? bridge->getParameterValuePtr(parameter->ParamID) : nullptr;
}

int32_t ZQ_ViewControl_ParameterUndo::blockSize() const
{
    return parameter ? int32_t(parameter->maxValue) : 0;
}

uint8_t* ZQ_ViewControl_ParameterUndo::copyBlock(const void* source) const
{
    const int32_t size = blockSize();
    if (!source || size < 1) return nullptr;
    auto* copy = static_cast<uint8_t*>(ZQ_ALLOC(size_t(size)));
    if (copy) std::memcpy(copy, source, size_t(size));
    return copy;
}

bool ZQ_ViewControl_ParameterUndo::finish()
{
    switch (capture)
    {
    case Capture::value:
    {
        const auto* value = static_cast<const float*>(currentValue());
        if (value) afterValue = *value;
        // Unordered (a NaN on either side) counts as unchanged.
        return afterValue < beforeValue || afterValue > beforeValue;
    }
    case Capture::block:
    {
        const void* current = currentValue();
        const int32_t size = blockSize();
        if (size < 1 || !current) return false;
        if (beforeBlock && std::memcmp(beforeBlock, current, size_t(size)) == 0) return false;
        if (afterBlock) ZQ_FREE(afterBlock);
        afterBlock = copyBlock(current);
        return true;
    }
    case Capture::none:
        break;
    }
    return true;
}

void ZQ_ViewControl_ParameterUndo::restore(float value, const uint8_t* block)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (bridge && parameter)
    {
        if (capture == Capture::value)
            bridge->view_setParameter(parameter->ParamID, &value);
        else if (capture == Capture::block && block)
            bridge->view_setParameter(parameter->ParamID, block);
    }
    // So that the change can be seen, its pane switched to the control's layer.
    if (control) control->makeVisible();
}

void ZQ_ViewControl_ParameterUndo::forgetControl(ZQ_ViewControl* gone)
{
    if (control == gone) control = nullptr;
}

ZQ_ViewControl_BoundsUndo::ZQ_ViewControl_BoundsUndo(ZQ_ViewControl* control, const char* description,
                                                     bool resize)
    : ZQ_UndoObject(description), control(control), resize(resize)
{
    if (control) before = control->getBounds();
}

bool ZQ_ViewControl_BoundsUndo::finish()
{
    if (!control) return false;
    after = control->getBounds();
    return after.x != before.x || after.y != before.y || after.w != before.w || after.h != before.h;
}

void ZQ_ViewControl_BoundsUndo::restore(const ZQ_Rect& target)
{
    if (!control) return;
    const ZQ_Rect current = control->getBounds();
    const float dx = target.x - current.x;
    const float dy = target.y - current.y;
    if (resize)
        // The amounts by which each edge moves outwards.
        control->growBy(-dx, -dy, target.w - current.w + dx, target.h - current.h + dy, false);
    else
        control->moveBy(dx, dy, false, false);
}

void ZQ_ViewControl_BoundsUndo::forgetControl(ZQ_ViewControl* gone)
{
    if (control == gone) control = nullptr;
}

ZQ_ViewControl_DeleteUndo::ZQ_ViewControl_DeleteUndo(const char* description, ZQ_ViewControl* control)
    : ZQ_UndoObject(description), control(control), parent(control ? control->getParentControl() : nullptr),
      previousSibling(control ? dynamic_cast<ZQ_ViewControl*>(control->getPrevious()) : nullptr)
{
}

ZQ_ViewControl_DeleteUndo::~ZQ_ViewControl_DeleteUndo()
{
    // An undone deletion gave the control back to the tree.
    if (!owned || !control) return;
    ZQ_ViewControl* gone = control;
    control = nullptr;
    delete gone;
}

bool ZQ_ViewControl_DeleteUndo::finish()
{
    takeOut();
    return true;
}

void ZQ_ViewControl_DeleteUndo::takeOut()
{
    if (!control) return;
    control->unlink();
    owned = true;
    control->setDisposed(true, false);
    if (parent) parent->redraw();
}

void ZQ_ViewControl_DeleteUndo::undo()
{
    // A previous sibling that is deleted itself is out of the tree: the control goes first instead.
    const bool afterSibling =
        previousSibling && !previousSibling->isDisposed() && previousSibling->getParent() == parent;
    if (!control || (!afterSibling && !parent)) return;
    control->unlink();
    owned = false;
    if (afterSibling)
    {
        if (ZQ_Tree* following = previousSibling->getNext())
            control->moveBefore(following);
        else
            previousSibling->addSibling(control);
    }
    else
    {
        if (ZQ_Tree* first = parent->getFirstChild())
            control->moveBefore(first);
        else
            parent->add(control);
    }
    control->setDisposed(false, false);
    control->redraw();
}

void ZQ_ViewControl_DeleteUndo::forgetControl(ZQ_ViewControl* gone)
{
    if (control == gone) control = nullptr;
    if (parent == gone) parent = nullptr;
    if (previousSibling == gone) previousSibling = nullptr;
}

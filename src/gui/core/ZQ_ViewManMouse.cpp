// Mouse dispatch: point conversion, the busy guard, the host click, the edit-mode selection rules,
// the wheel gesture, hover, and the recently clicked parameters.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>
#include <cstring>

namespace
{
// A drag may not nest, in any editor of the process.
bool dragging = false;
} // namespace

ZQ_Point ZQ_ViewMan::toGUIPoint(ZQ_Point windowPoint) const
{
    float x = windowPoint.x - windowOrigin.x;
    float y = windowPoint.y - windowOrigin.y;
    if (guiScale != 1.0f)
    {
        x *= inverseGUIScale;
        y *= inverseGUIScale;
    }
    return {std::round(x), std::round(y)};
}

ZQ_ViewControl* ZQ_ViewMan::controlAt(ZQ_Point point)
{
    return root ? root->getControlInPoint(point, false, nullptr) : nullptr;
}

bool ZQ_ViewMan::insideExclusion(ZQ_Point point) const
{
    return exclusionRect.w > 0.0f && exclusionRect.contains(point);
}

void ZQ_ViewMan::endWheelGesture()
{
    ZQ_ViewControl* control = wheelControl;
    setWheelControl(nullptr, 0);
    if (control) control->endMouseWheel();
}

void ZQ_ViewMan::setActiveControl(ZQ_ViewControl* control)
{
    if (undoHistory.isKeyMovePending() || undoHistory.isParameterPending()) commitUndoStep();
    ZQ_ViewControl* previous = activeControl;
    activeControl = root ? control : nullptr;
    if (!activeControl) return;
    if (previous && previous != activeControl && previous->isKeyHighlightDrawn()) previous->redraw();
    if (isKeyControlEnabled() && !activeControl->isEditing()) activeControl->showStatusValue();
    activeControl->showBoundsStatus();
}

bool ZQ_ViewMan::handleMouseDown(ZQ_Point windowPoint, int32_t mouseModifiers)
{
    if (textInput.isActive()) return false;
    if (busy)
    {
        ZQ_STD::logPrintf("not taking handleMouseDown Event");
        return false;
    }
    FlagScope scope(busy);
    modifiers = mouseModifiers;
    const ZQ_Point point = toGUIPoint(windowPoint);
    mousePoint = point;
    endWheelGesture();
    if (insideExclusion(point)) return false;
    if (timedSetupTheme >= 0)
    {
        ZQ_STD::logPrintf("omg... handleMouseDown during timed setup");
        return false;
    }
    if (tracking && activeControl)
    {
        ZQ_STD::logPrintf("dragging was interrupted. sending mouse up");
        activeControl->handleMouseUp(point);
    }
    tracking = false;
    selectDragMode = false;
    if (root) setActiveControl(controlAt(point));
    ZQ_ViewControl* active = activeControl;
    if (!active) return false;

    if (!active->isEditing() && active->getNumPorts() > 0)
        if (const ZQ_ParameterInfo* info = active->getParamInfo(0);
            info && (info->flags & ZQ_PF_AUTOMATABLE) && viewInterface &&
            viewInterface->passParameterClickToHost(info->ParamID, mouseModifiers))
            return false;

    if (active->isEditing() && !(mouseModifiers & modifierSecondary))
        if (bool answer = false; selectOnPress(active, mouseModifiers, answer)) return answer;

    if (active->isPersistent() && !active->isEditing()) collectSelection(active, true);
    tracking = active->handleMouseDown(point, mouseModifiers);
    if (active->getNumPorts() > 0)
        if (const ZQ_ParameterInfo* info = active->getParamInfo(0))
            recentParameters[size_t(recentParameterCounter++ % recentParameterCount)] = info;
    return tracking;
}

bool ZQ_ViewMan::selectOnPress(ZQ_ViewControl*& active, int32_t mouseModifiers, bool& answer)
{
    if (mouseModifiers & modifierShift)
    {
        answer = false;
        if (active == editRoot) return true;
        const bool wasSelected = active->isSelected();
        active->setEditFlags(active->getEditFlags() ^ ZQ_ViewControl::editSelected);
        active->redraw();
        collectSelection(nullptr, false);
        selectDragSets = !wasSelected;
        if (!wasSelected) active->updateInspector();
        selectDragMode = true;
        answer = true;
        return true;
    }
    const uint32_t selection = ZQ_ViewControl::editSelected | ZQ_ViewControl::editInsideSelected;
    const bool wasSelected = (active->getEditFlags() & selection) != 0;
    if (wasSelected)
    {
        // A click inside a group goes to the group.
        while ((active->getEditFlags() & ZQ_ViewControl::editInsideSelected) && active->getParentControl())
            active = active->getParentControl();
        activeControl = active;
    }
    else if (active != editRoot)
        collectSelection(active, true);

    if ((mouseModifiers & modifierControl) && firstSelected)
    {
        cloningNow = (mouseModifiers & modifierAlt) != 0;
        ZQ_ViewControl* made = firstSelected->clone(false, nullptr, 0, 0);
        collectSelection(nullptr, false);
        if (made) setActiveControl(made);
        active = activeControl;
        cloningNow = false;
        return false;
    }
    if (!wasSelected && firstClick)
    {
        // The first click only selects.
        selectDragMode = true;
        selectDragSets = true;
        answer = true;
        return true;
    }
    if (wasSelected && firstClick) ZQ_STD::logPrintf("firstClickEnabled");
    return false;
}

void ZQ_ViewMan::takeHeldKeys(int32_t keys)
{
    modifiers = (modifiers & modifierSecondary) | (keys & ~modifierSecondary);
}

void ZQ_ViewMan::handleMouseDrag(ZQ_Point windowPoint)
{
    if (selectDragMode)
    {
        ZQ_ViewControl* passed = controlAt(toGUIPoint(windowPoint));
        if (!passed || passed == activeControl || getControlDepth(passed) != getControlDepth(activeControl)) return;
        const uint32_t flags = passed->getEditFlags();
        passed->setEditFlags(selectDragSets ? flags | ZQ_ViewControl::editSelected
                                            : flags & ~ZQ_ViewControl::editSelected);
        passed->redraw();
        collectSelection(nullptr, false);
        return;
    }
    if (!tracking)
    {
        handleMouseMoved(windowPoint);
        return;
    }
    if (textInput.isActive()) return;
    if (dragging)
    {
        ZQ_STD::logPrintf("MOUSE DRAGS TWICE");
        return;
    }
    FlagScope guard(dragging);
    mousePoint = toGUIPoint(windowPoint);
    if (activeControl) activeControl->handleMouseDrag(mousePoint, modifiers);
}

void ZQ_ViewMan::handleMouseUp(ZQ_Point windowPoint, int32_t)
{
    if (!tracking)
    {
        busy = false;
        ZQ_STD::logPrintf("MouseUp Without Tracking\n");
        return;
    }
    if (textInput.isActive()) return;
    mousePoint = toGUIPoint(windowPoint);
    if (activeControl) activeControl->handleMouseUp(mousePoint);
    if (undoHistory.getOpenStep()) commitUndoStep();
    tracking = false;
    busy = false;
}

void ZQ_ViewMan::handleDoubleClick(ZQ_Point windowPoint, int32_t mouseModifiers)
{
    if (textInput.isActive()) return;
    if (busy)
    {
        ZQ_STD::logPrintf("not taking handleDoubleClick Event");
        return;
    }
    FlagScope scope(busy);
    modifiers = mouseModifiers;
    const ZQ_Point point = toGUIPoint(windowPoint);
    if (ZQ_ViewControl* control = controlAt(point))
    {
        const char* type = control->getControlType();
        if (!control->isEditing() || !type || std::strcmp(type, "Label") == 0)
            control->handleDoubleClick(point, mouseModifiers);
        else
            control->renameControl();
    }
    if (undoHistory.getOpenStep()) commitUndoStep();
}

void ZQ_ViewMan::handleMouseWheel(ZQ_Point windowPoint, int32_t mouseModifiers, float amount)
{
    if (textInput.isActive() || busy) return;
    FlagScope scope(busy);
    modifiers = mouseModifiers;
    const ZQ_Point point = toGUIPoint(windowPoint);
    mousePoint = point;
    if (insideExclusion(point)) return;
    const auto steps = int32_t(amount);
    bool taken = false;
    if (wheelControl)
    {
        if (wheelControl->getBounds().contains(point))
        {
            wheelControl->mouseWheel(steps, mouseModifiers);
            if (wheelControl && wheelControl->acceptsMouseWheel()) wheelCountdown = wheelTicks;
            taken = true;
        }
        else
            endWheelGesture();
    }
    if (!taken)
        if (ZQ_ViewControl* control = controlAt(point))
        {
            control->beginMouseWheel();
            control->mouseWheel(steps, mouseModifiers);
            if (control->acceptsMouseWheel()) setWheelControl(control, wheelTicks);
        }
    if (undoHistory.getOpenStep() && !undoHistory.isParameterPending()) commitUndoStep();
}

void ZQ_ViewMan::handleMouseMoved(ZQ_Point windowPoint)
{
    if (textInput.isActive()) return;
    const ZQ_Point point = toGUIPoint(windowPoint);
    endWheelGesture();
    if (insideExclusion(point)) return;
    if (timedSetupTheme >= 0)
    {
        ZQ_STD::logPrintf("omg... handleMouseDown during timed setup");
        return;
    }
    if (tracking && activeControl)
    {
        ZQ_STD::logPrintf("dragging was interrupted. sending mouse up");
        return;
    }
    ZQ_ViewControl* under = controlAt(point);
    const ZQ_Point previous = hoverPoint;
    hoverPoint = point;
    if (hoverControl && under == hoverControl)
    {
        if (hoverWantsMoves) under->mouseMove(previous, point);
        return;
    }
    if (hoverControl)
    {
        if (hoverWantsMoves) hoverControl->mouseLeave(previous, point);
        hoverControl = nullptr;
    }
    if (under)
    {
        hoverWantsMoves = under->mouseEnter(previous, point);
        hoverControl = under;
    }
}

bool ZQ_ViewMan::controlAcceptsMouse(ZQ_Point windowPoint, int32_t)
{
    if (textInput.isActive()) return false;
    ZQ_ViewControl* control = controlAt(toGUIPoint(windowPoint));
    if (!control || control->getEditFlags() != 0) return true;
    return control->acceptsMouse();
}

const ZQ_ParameterInfo* ZQ_ViewMan::getRecentParameter(int32_t n) const
{
    if (n < 1 || n > recentParameterCount) return nullptr;
    const int32_t slot = ((recentParameterCounter - n) % recentParameterCount + recentParameterCount) %
                         recentParameterCount;
    return recentParameters[size_t(slot)];
}

void ZQ_ViewMan::selectControl(ZQ_ViewControl* control, bool select)
{
    if (!control)
    {
        collectSelection(nullptr, true);
        return;
    }
    if (!control->isPersistent())
    {
        ZQ_STD::logPrintf("Can't select immutable control");
        return;
    }
    const uint32_t flags = control->getEditFlags();
    if ((flags & (ZQ_ViewControl::editLocked | ZQ_ViewControl::editNoLockEntry)) || control == editRoot) return;
    control->setEditFlags(select ? flags | ZQ_ViewControl::editSelected : flags & ~ZQ_ViewControl::editSelected);
    control->redraw();
    collectSelection(nullptr, false);
}

void ZQ_ViewMan::collectSelection(ZQ_ViewControl* clicked, bool clear)
{
    if (!editRoot) return;
    ZQ_ViewControl* head = nullptr;
    ZQ_ViewControl** tail = &head;
    editRoot->collectSelection(tail, clicked, false, clear);
    firstSelected = head;
}

int32_t ZQ_ViewMan::getControlDepth(const ZQ_ViewControl* control) const
{
    int32_t depth = 0;
    for (const ZQ_Tree* node = control ? control->getParent() : nullptr; node; node = node->getParent())
        ++depth;
    return depth;
}

ZQ_Point ZQ_ViewMan::snapToGrid(ZQ_Point point)
{
    ZQ_Point offset;
    if (const ZQ_RootView* grid = getRootView()) grid->snapToGrid(point, offset);
    return {point.x + offset.x, point.y + offset.y};
}

void ZQ_ViewMan::setEditMode(bool on)
{
    if (!editRoot) return;
    if (ZQ_ViewControl* surface = editRoot->getFirstChildControl(); surface && surface->isEditing() != on)
    {
        editMode = on;
        surface->setEditMode(on);
    }
    rebuildTimerControlList();
    editRoot->redraw();
}

void ZQ_ViewMan::setSelectedName(const char* name)
{
    const std::string given(name ? name : "", 0, 31);
    if (given != selectedName && !selectedName.empty() && root)
        broadcastSelectedName(*root, int32_t(ZQ_GuiObject::flagControl), selectedName.c_str(), false);
    selectedName = given;
    if (root) broadcastSelectedName(*root, int32_t(ZQ_GuiObject::flagControl), selectedName.c_str(), true);
}

// Mouse dispatch: point conversion, the busy guard, the host click, the edit-mode selection rules,
// the wheel gesture, hover, and the recently clicked parameters.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageSenders.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/editing/ZQ_ControlEditDrag.h"
#include "gui/core/editing/ZQ_SelectionChain.h"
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
    float x = windowPoint.x - mapping.windowOrigin.x;
    float y = windowPoint.y - mapping.windowOrigin.y;
    if (mapping.guiScale != 1.0f)
    {
        x *= mapping.inverseGUIScale;
        y *= mapping.inverseGUIScale;
    }
    return {std::round(x), std::round(y)};
}

ZQ_ViewControl* ZQ_ViewMan::controlAt(ZQ_Point point)
{
    return root ? root->getControlInPoint(point, false, nullptr) : nullptr;
}

bool ZQ_ViewMan::insideExclusion(ZQ_Point point) const
{
    return paintState.exclusionRect.w > 0.0f && paintState.exclusionRect.contains(point);
}

void ZQ_ViewMan::endWheelGesture()
{
    ZQ_ViewControl* control = input.wheelControl;
    setWheelControl(nullptr, 0);
    if (control) control->endMouseWheel();
}

void ZQ_ViewMan::setActiveControl(ZQ_ViewControl* control)
{
    if (undoHistory.isKeyMovePending() || undoHistory.isParameterPending()) commitUndoStep();
    ZQ_ViewControl* previous = input.activeControl;
    input.activeControl = root ? control : nullptr;
    if (!input.activeControl) return;
    if (previous && previous != input.activeControl && previous->isKeyHighlightDrawn()) previous->redraw();
    if (isKeyControlEnabled() && !input.activeControl->isEditing()) input.activeControl->showStatusValue();
    ZQ_ControlEditDrag::showBoundsStatus(*input.activeControl);
}

bool ZQ_ViewMan::handleMouseDown(ZQ_Point windowPoint, int32_t mouseModifiers)
{
    if (textInput.isActive()) return false;
    if (input.busy)
    {
        ZQ_STD::logPrintf("not taking handleMouseDown Event");
        return false;
    }
    FlagScope scope(input.busy);
    input.modifiers = mouseModifiers;
    const ZQ_Point point = toGUIPoint(windowPoint);
    input.mousePoint = point;
    endWheelGesture();
    if (insideExclusion(point)) return false;
    if (tick.timedSetupTheme >= 0)
    {
        ZQ_STD::logPrintf("omg... handleMouseDown during timed setup");
        return false;
    }
    if (input.tracking && input.activeControl)
    {
        ZQ_STD::logPrintf("dragging was interrupted. sending mouse up");
        input.activeControl->handleMouseUp(point);
    }
    input.tracking = false;
    modes.endSelectDrag();
    if (root) setActiveControl(controlAt(point));
    ZQ_ViewControl* active = input.activeControl;
    if (!active) return false;

    if (!active->isEditing() && active->getNumPorts() > 0)
        if (const ZQ_ParameterInfo* info = active->getParamInfo(0);
            info && (info->flags & ZQ_PF_AUTOMATABLE) && viewInterface &&
            viewInterface->passParameterClickToHost(info->ParamID, mouseModifiers))
            return false;

    if (active->isEditing() && !(mouseModifiers & modifierSecondary))
        if (bool answer = false; selectOnPress(active, mouseModifiers, answer)) return answer;

    if (active->isPersistent() && !active->isEditing()) collectSelection(active, true);
    input.tracking = active->handleMouseDown(point, mouseModifiers);
    if (active->getNumPorts() > 0)
        if (const ZQ_ParameterInfo* info = active->getParamInfo(0))
            recentParameters.add(info);
    return input.tracking;
}

bool ZQ_ViewMan::selectOnPress(ZQ_ViewControl*& active, int32_t mouseModifiers, bool& answer)
{
    if (mouseModifiers & modifierShift)
    {
        answer = false;
        if (active == anchors.editRoot) return true;
        const bool wasSelected = active->isSelected();
        active->setEditFlags(active->getEditFlags() ^ ZQ_ViewControl::editSelected);
        active->redraw();
        collectSelection(nullptr, false);
        modes.startSelectDrag(!wasSelected);
        if (!wasSelected) active->updateInspector();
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
        input.activeControl = active;
    }
    else if (active != anchors.editRoot)
        collectSelection(active, true);

    if ((mouseModifiers & modifierControl) && anchors.firstSelected)
    {
        modes.setCloning((mouseModifiers & modifierAlt) != 0);
        ZQ_ViewControl* made = anchors.firstSelected->clone(false, nullptr, 0, 0);
        collectSelection(nullptr, false);
        if (made) setActiveControl(made);
        active = input.activeControl;
        modes.setCloning(false);
        return false;
    }
    if (!wasSelected && modes.isFirstClick())
    {
        // The first click only selects.
        modes.startSelectDrag(true);
        answer = true;
        return true;
    }
    if (wasSelected && modes.isFirstClick()) ZQ_STD::logPrintf("firstClickEnabled");
    return false;
}

void ZQ_ViewMan::takeHeldKeys(int32_t keys)
{
    input.modifiers = (input.modifiers & modifierSecondary) | (keys & ~modifierSecondary);
}

void ZQ_ViewMan::handleMouseDrag(ZQ_Point windowPoint)
{
    if (modes.isSelectDrag())
    {
        ZQ_ViewControl* passed = controlAt(toGUIPoint(windowPoint));
        if (!passed || passed == input.activeControl || getControlDepth(passed) != getControlDepth(input.activeControl)) return;
        const uint32_t flags = passed->getEditFlags();
        passed->setEditFlags(modes.doesSelectDragSelect() ? flags | ZQ_ViewControl::editSelected
                                            : flags & ~ZQ_ViewControl::editSelected);
        passed->redraw();
        collectSelection(nullptr, false);
        return;
    }
    if (!input.tracking)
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
    input.mousePoint = toGUIPoint(windowPoint);
    if (input.activeControl) input.activeControl->handleMouseDrag(input.mousePoint, input.modifiers);
}

void ZQ_ViewMan::handleMouseUp(ZQ_Point windowPoint, int32_t)
{
    if (!input.tracking)
    {
        input.busy = false;
        ZQ_STD::logPrintf("MouseUp Without Tracking\n");
        return;
    }
    if (textInput.isActive()) return;
    input.mousePoint = toGUIPoint(windowPoint);
    if (input.activeControl) input.activeControl->handleMouseUp(input.mousePoint);
    if (undoHistory.getOpenStep()) commitUndoStep();
    input.tracking = false;
    input.busy = false;
}

void ZQ_ViewMan::handleDoubleClick(ZQ_Point windowPoint, int32_t mouseModifiers)
{
    if (textInput.isActive()) return;
    if (input.busy)
    {
        ZQ_STD::logPrintf("not taking handleDoubleClick Event");
        return;
    }
    FlagScope scope(input.busy);
    input.modifiers = mouseModifiers;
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
    if (textInput.isActive() || input.busy) return;
    FlagScope scope(input.busy);
    input.modifiers = mouseModifiers;
    const ZQ_Point point = toGUIPoint(windowPoint);
    input.mousePoint = point;
    if (insideExclusion(point)) return;
    const auto steps = int32_t(amount);
    bool taken = false;
    if (input.wheelControl)
    {
        if (input.wheelControl->getBounds().contains(point))
        {
            input.wheelControl->mouseWheel(steps, mouseModifiers);
            if (input.wheelControl && input.wheelControl->acceptsMouseWheel()) input.wheelCountdown = wheelTicks;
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
    if (tick.timedSetupTheme >= 0)
    {
        ZQ_STD::logPrintf("omg... handleMouseDown during timed setup");
        return;
    }
    if (input.tracking && input.activeControl)
    {
        ZQ_STD::logPrintf("dragging was interrupted. sending mouse up");
        return;
    }
    ZQ_ViewControl* under = controlAt(point);
    const ZQ_Point previous = input.hoverPoint;
    input.hoverPoint = point;
    if (input.hoverControl && under == input.hoverControl)
    {
        if (input.hoverWantsMoves) under->mouseMove(previous, point);
        return;
    }
    if (input.hoverControl)
    {
        if (input.hoverWantsMoves) input.hoverControl->mouseLeave(previous, point);
        input.hoverControl = nullptr;
    }
    if (under)
    {
        input.hoverWantsMoves = under->mouseEnter(previous, point);
        input.hoverControl = under;
    }
}

bool ZQ_ViewMan::controlAcceptsMouse(ZQ_Point windowPoint, int32_t)
{
    if (textInput.isActive()) return false;
    ZQ_ViewControl* control = controlAt(toGUIPoint(windowPoint));
    if (!control || control->getEditFlags() != 0) return true;
    return control->acceptsMouse();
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
    if ((flags & (ZQ_ViewControl::editLocked | ZQ_ViewControl::editNoLockEntry)) || control == anchors.editRoot) return;
    control->setEditFlags(select ? flags | ZQ_ViewControl::editSelected : flags & ~ZQ_ViewControl::editSelected);
    control->redraw();
    collectSelection(nullptr, false);
}

void ZQ_ViewMan::collectSelection(ZQ_ViewControl* clicked, bool clear)
{
    if (!anchors.editRoot) return;
    anchors.firstSelected = ZQ_SelectionChain::collect(anchors.editRoot, clicked, clear);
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
    if (!anchors.editRoot) return;
    if (ZQ_ViewControl* surface = anchors.editRoot->getFirstChildControl(); surface && surface->isEditing() != on)
    {
        modes.setEditMode(on);
        surface->setEditMode(on);
    }
    rebuildTimerControlList();
    anchors.editRoot->redraw();
}

void ZQ_ViewMan::setSelectedName(const char* name)
{
    const std::string given(name ? name : "", 0, 31);
    if (given != selectedName && !selectedName.empty() && root)
        broadcastSelectedName(*root, int32_t(ZQ_GuiObject::flagControl), selectedName.c_str(), false);
    selectedName = given;
    if (root) broadcastSelectedName(*root, int32_t(ZQ_GuiObject::flagControl), selectedName.c_str(), true);
}

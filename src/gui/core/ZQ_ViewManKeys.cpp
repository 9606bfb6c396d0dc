// Keys: the undo keys, focus moves between controls by geometry, the editor's shortcut table, and
// the text input the platform's field runs.
#include "gui/core/ZQ_ViewMan.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

void ZQ_ViewMan::startTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* userData, bool)
{
    textInput.start(target, length, buffer, userData);
}

void ZQ_ViewMan::requestTextInput(ZQ_ViewControl* target, int32_t length, char* buffer, void* userData)
{
    if (textInput.getMode() != 0) return;
    textInput.setMode(1);
    startTextInput(target, length, buffer, userData);
}

void ZQ_ViewMan::abortTextInput(int32_t flag)
{
    finishTextInput(flag, textInput.getUserData());
}

void ZQ_ViewMan::finishTextInput(int32_t flag, void* data)
{
    textInput.setMode(0);
    ZQ_STD::logPrintf("ZQ_ViewMan::abortTextInput()");
    if (ZQ_ViewControl* target = textInput.takeTarget())
        target->receiveMessage(this, ZQ_Message_TextInputDone, flag, data);
    input.busy = false;
    textInput.end();
    ZQ_STD::logPrintf("ZQ_ViewMan::abortTextInput called");
}

namespace
{
constexpr float searchReach = 1000.0f;

// Directions of the key navigation: 1 left, 2 up, 3 right, 4 down; left and right form one axis.
int32_t directionOf(int32_t key)
{
    static constexpr int32_t directions[4] = {1, 3, 2, 4}; // keys 28 left, 29 right, 30 up, 31 down
    return directions[key - ZQ_ViewMan::keyArrowLeft];
}

bool sameAxis(int32_t a, int32_t b)
{
    return (a == 1 || a == 3) == (b == 1 || b == 3);
}

ZQ_Point centreOf(const ZQ_Rect& r)
{
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

// The band beyond the current control C, as wide as 1.5 times the anchor A across the direction.
ZQ_Rect searchArea(int32_t direction, const ZQ_Rect& a, const ZQ_Rect& c)
{
    switch (direction)
    {
    case 1:
        return {c.x - searchReach, a.y - a.h / 4.0f, searchReach, 1.5f * a.h};
    case 2:
        return {a.x - a.w / 4.0f, c.y - searchReach, 1.5f * a.w, searchReach};
    case 3:
        return {c.x + c.w, a.y - a.h / 4.0f, searchReach, 1.5f * a.h};
    default:
        return {a.x - a.w / 4.0f, c.y + c.h, 1.5f * a.w, searchReach};
    }
}

// Depth first over the visible controls: the one taking key control whose centre lies in the area
// and is nearest to the current control's centre; a later one wins only when strictly nearer.
void findNearest(ZQ_ViewControl* start, const ZQ_Rect& area, ZQ_ViewControl* current, ZQ_ViewControl*& best,
                 float& bestDistance)
{
    const ZQ_Point from = centreOf(current->getBounds());
    for (ZQ_ViewControl* control = start; control; control = control->getNextControl())
    {
        if (!control->isVisible()) continue;
        const ZQ_Point centre = centreOf(control->getBounds());
        if (control != current && area.contains(centre) && control->acceptsKeyControl())
        {
            const float distance = std::hypot(centre.x - from.x, centre.y - from.y);
            if (!best || distance < bestDistance)
            {
                best = control;
                bestDistance = distance;
            }
        }
        findNearest(control->getFirstChildControl(), area, current, best, bestDistance);
    }
}
} // namespace

bool ZQ_ViewMan::isKeyControlEnabled()
{
    const char* value = getPreference("AllViews", "KeyControl", 0);
    return value && std::strcmp(value, "YES") == 0;
}

void ZQ_ViewMan::setKeyControlEnabled(bool on)
{
    storePreference("AllViews", "KeyControl", on ? "YES" : "NO", 0, 1, true);
}

bool ZQ_ViewMan::handleTextInputKey(int32_t key, int32_t)
{
    const int32_t textInputMode = textInput.getMode();
    const bool lineEntry = textInputMode == 1 || textInputMode == 2;
    if (lineEntry && key == keyReturn)
        commitTextInput();
    else if ((lineEntry || textInputMode == 4) && key == keyEscape)
        cancelTextInput();
    else
        return false;
    return true;
}

bool ZQ_ViewMan::forwardKeyToTextControl(int32_t key, int32_t modifiers, const char*)
{
    return input.textControl && input.textControl->keyDown(key, modifiers);
}

bool ZQ_ViewMan::handleKeyEvent(int32_t key, int32_t keyModifiers, const char* text)
{
    if (textInput.isActive()) return handleTextInputKey(key, keyModifiers);
    if (input.busy)
    {
        ZQ_STD::logPrintf("not taking Key Event");
        return false;
    }
    ZQ_STD::logPrintf("ZQ_ViewMan::handleKeyEvent");
    FlagScope scope(input.busy);
    input.modifiers = keyModifiers;
    if (paintState.exclusionRect.w > 0.0f) return false;
    if (input.tracking)
    {
        std::printf("no key events while mousing please!\n");
        return false;
    }
    if ((keyModifiers & modifierAlt) && (key == 'r' || key == 'u'))
    {
        if (key == 'r')
            redo();
        else
            undo();
        return true;
    }
    if (!modes.isEditorEnabled()) return moveFocusByKey(key, keyModifiers, text);

    bool runAfter = true;
    const bool answer = runShortcut(key, keyModifiers, runAfter);
    if (!runAfter) return answer;
    if (undoHistory.getOpenStep() && !undoHistory.isKeyMovePending()) commitUndoStep();
    if (dirtyRegion.isInvalidatedSinceStart()) drawRect(nullptr);
    return answer;
}

bool ZQ_ViewMan::moveFocusByKey(int32_t key, int32_t keyModifiers, const char* text)
{
    ZQ_ViewControl* current = input.activeControl;
    if (!current) return forwardKeyToTextControl(key, keyModifiers, text);
    if (current->handleKeyDown(key, keyModifiers)) return true;
    if (!input.keyAnchor) input.keyAnchor = current;
    if (key < keyArrowLeft || key > keyArrowDown)
    {
        input.keyDirection = 0;
        return forwardKeyToTextControl(key, keyModifiers, text);
    }
    const int32_t direction = directionOf(key);
    // Moving on along one axis keeps the starting row or column; turning re-anchors.
    if (input.keyDirection == 0 || !sameAxis(direction, input.keyDirection)) input.keyAnchor = current;
    input.keyDirection = direction;
    const ZQ_Rect area = searchArea(direction, input.keyAnchor->getBounds(), current->getBounds());
    ZQ_ViewControl* nearest = nullptr;
    float distance = 0.0f;
    findNearest(root, area, current, nearest, distance);
    if (!nearest)
    {
        forwardKeyToTextControl(key, keyModifiers, text);
        return true;
    }
    ZQ_ViewControl* reached = controlAt(centreOf(nearest->getBounds()));
    if (!reached) reached = nearest;
    ZQ_STD::logPrintf("nearest is %s", reached->getName());
    if (const ZQ_ParameterInfo* info = reached->getParamInfo(0); info && viewInterface)
        if (const void* value = viewInterface->getParameterValuePtr(info->ParamID))
            viewInterface->view_setParameter(info->ParamID, value);
    setActiveControl(reached);
    reached->redraw();
    return true;
}

bool ZQ_ViewMan::runShortcut(int32_t key, int32_t keyModifiers, bool& runAfter)
{
    switch (key)
    {
    case keyBackspace:
    {
        ZQ_ViewControl* doomed = anchors.firstSelected;
        if (!doomed) return false;
        if (undoHistory.isKeyMovePending()) commitUndoStep();
        doomed->deleteControl();
        anchors.firstSelected = nullptr;
        collectSelection(nullptr, true);
        return true;
    }
    case keyTab:
        return stepSelectionToNextSibling();
    case keyEscape:
        setEditMode(!isEditMode());
        return true;
    case keyArrowLeft:
    case keyArrowLeft + 1:
    case keyArrowLeft + 2:
    case keyArrowDown:
    {
        if (!anchors.firstSelected) return false;
        static constexpr float steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        if (!undoHistory.isKeyMovePending()) anchors.firstSelected->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
        anchors.firstSelected->moveBy(steps[key - keyArrowLeft][0], steps[key - keyArrowLeft][1], false, true);
        // A run of nudges is one step.
        undoHistory.setKeyMovePending(true);
        return true;
    }
    case 'C':
        return toggleToolPane("opening Colours Panel!", "*i*Colours", "no ColoursPane detected!\n", true);
    case 'c':
        return toggleToolPane("opening ColourLab!", "*i*GradientLab", "no colourlab detected!\n", true);
    case 'f':
        modes.setFirstClick(!modes.isFirstClick());
        runAfter = false;
        return true;
    case 'g':
        // The grid is the root view's.
        if (!anchors.rootView) return false;
        anchors.rootView->receiveMessage(this, ZQ_Message_GridSwitch, 0, nullptr);
        return true;
    case 'h':
        modes.setConstructionHistory(!modes.isConstructionHistory());
        return true;
    case 'i':
    {
        ZQ_ViewControl* pane = root ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, "*i*Inspector")) : nullptr;
        if (!pane) return false;
        if (pane->getZOrder() < 100) pane->setZOrder(100);
        showPaneWithRoot(togglePane("*i*Inspector"));
        return true;
    }
    case 'p':
        return toggleToolPane("opening Pictures!", "*i*GraphicsLab", "no GraphicsLab detected!\n", true);
    case 's':
        return togglePane("editShapeLabPane") != nullptr;
    case 't':
        return toggleToolPane("opening Tree View!", "*i*TreeViewPane", "no TreeViewPane detected!\n", false);
    case 'x':
    {
        if (auto* modeField = root ? dynamic_cast<ZQ_View_EditMenus*>(findNamedNode(root, "*i*CloneMode")) : nullptr)
            modeField->bindInt(nullptr, nullptr, modes.getCloneModeField(), ZQ_RootView::cloneModeNames, 0,
                               ZQ_RootView::numCloneModes - 1);
        ZQ_ViewControl* pane = togglePane("*i*XFormTools");
        if (!pane)
        {
            ZQ_STD::logPrintf("no XForms tool available");
            return false;
        }
        showPaneWithRoot(pane);
        return true;
    }
    default:
        return input.activeControl && input.activeControl->keyDown(key, keyModifiers);
    }
}

bool ZQ_ViewMan::toggleToolPane(const char* opening, const char* paneName, const char* missing, bool printMissing)
{
    ZQ_STD::logPrintf("%s", opening);
    if (togglePane(paneName)) return true;
    if (printMissing)
        std::printf("%s", missing);
    else
        ZQ_STD::logPrintf("%s", missing);
    return false;
}

ZQ_ViewControl* ZQ_ViewMan::togglePane(const char* paneName)
{
    auto* pane = root ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(root, paneName)) : nullptr;
    if (!pane) return nullptr;
    if (pane->isVisible())
    {
        pane->redraw();
        pane->setVisible(false, ZQ_ViewControl::allLayers, false);
        return pane;
    }
    // Drawn last, above its siblings.
    ZQ_Tree* last = pane;
    while (last->getNext())
        last = last->getNext();
    if (last != pane)
    {
        pane->unlink();
        last->addSibling(pane);
    }
    pane->setVisible(true, ZQ_ViewControl::allLayers, false);
    pane->setZOrder(100);
    pane->redraw();
    return pane;
}

void ZQ_ViewMan::showPaneWithRoot(ZQ_ViewControl* pane)
{
    // A shown tool pane has the root view bind its tool fields.
    if (pane && pane->isVisible() && anchors.rootView)
        anchors.rootView->receiveMessage(this, ZQ_Message_ViewInitialized, uiOpenCount, nullptr);
}

bool ZQ_ViewMan::stepSelectionToNextSibling()
{
    ZQ_ViewControl* selected = anchors.firstSelected;
    if (!selected || selected->getNextSelected()) return false;
    ZQ_ViewControl* next = selected;
    do
    {
        next = next->getNextControl();
        if (!next)
            next = selected->getParentControl() ? selected->getParentControl()->getFirstChildControl() : selected;
    } while (next != selected && !next->isVisible());
    if (next != selected)
    {
        selectControl(selected, false);
        selectControl(next, true);
        next->updateInspector();
    }
    return true;
}

#include "gui/controls/ZQ_View_ControlLink.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "platform/ZQ_ModifierKeys.h"

#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr int32_t linkIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition controlLinkPorts[] = {{0, "dummyParam", 1, linkIntegerTypes}};
constexpr char controlLinkGraphics[2][32] = {"ControlLinkBackground", "ControlLinkActiveState"};
constexpr int32_t commandLock = 28;
constexpr const char* propertyNames[2] = {"linkedControl1", "linkedControl2"};

using ZQ_STD::same;

bool isOfType(const ZQ_ViewControl* control, const char* type)
{
    return control && same(control->getControlType(), type);
}

// A linked modulation client that shows its spot under the point.
bool spotUnder(const ZQ_ViewControl* control, ZQ_Point point)
{
    const auto* client = dynamic_cast<const ZQ_View_ModClient*>(control);
    return client && client->getBounds().contains(point) && client->isVisible() && client->isLinked() &&
           client->isInMatrixSpot(point);
}
} // namespace

using Place = ZQ_Property::Place;

const ZQ_PropertyRow ZQ_View_ControlLink::propertyRows[] = {
    ZQ_Property::line<&ZQ_View_ControlLink::readLinkedControl1, &ZQ_View_ControlLink::writeLinkedControl1>(
        propertyNames[0], Place::afterRecords),
    ZQ_Property::line<&ZQ_View_ControlLink::readLinkedControl2, &ZQ_View_ControlLink::writeLinkedControl2>(
        propertyNames[1], Place::afterRecords),
    ZQ_Property::flag<&ZQ_View_ControlLink::midiLearnable>("isMidiLearnable", Place::afterRecords, nullptr, "no")
        .withId(1)
        .published(0, 1, 1, 1)
        .readBy<&ZQ_View_ControlLink::readMidiLearnable>(),
    ZQ_Property::record<&ZQ_View_ControlLink::switchProportionalCtrl>("switchProportionalCtrl", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_ControlLink::forwardRightClick>("forwardRightClick", 0, 1, 0, 1),
};

const ZQ_ControlDescription ZQ_View_ControlLink::description =
    ZQ_ControlDescription("ControlLink", 28, 28, 0x1700)
        .withPorts(controlLinkPorts)
        .withGraphics(controlLinkGraphics)
        .withProperties(propertyRows)
        .withTimer();

void ZQ_View_ControlLink::offerAsCandidate(ZQ_ViewControl& candidate, int32_t subMenu, const void* linked)
{
    ZQ_ViewMan* viewMan = candidate.getViewMan();
    if (candidate.isDisposed() || !viewMan) return;
    viewMan->addMenuItem(subMenu, code(subMenu, commandAttach), candidate.getName(), nullptr,
                         checkable(linked == &candidate), &candidate);
}

void ZQ_View_ControlLink::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    // A destroyed (or deleted) control announces itself: no later event may reach it.
    if (message == ZQ_Message_Destroyed) forget(static_cast<const ZQ_ViewControl*>(data));
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_ControlLink::forget(const ZQ_ViewControl* control)
{
    if (!control) return;
    if (linkedControl1 == control) linkedControl1 = nullptr;
    if (linkedControl2 == control) linkedControl2 = nullptr;
}

ZQ_View_ControlLink::Skips ZQ_View_ControlLink::findSpotTarget(ZQ_Point point) const
{
    if (spotUnder(linkedControl1, point)) return {false, true};
    if (spotUnder(linkedControl2, point)) return {true, false};
    return {};
}

bool ZQ_View_ControlLink::mouseDown(ZQ_Point point, int32_t modifiers)
{
    pressed = true;
    activityTicks = activeTicks;
    pressPoint = currentPoint = point;
    mirrorFirst = ((modifiers & modifierAlt) != 0) != switchProportionalCtrl;
    if (modifiers & modifierSecondary)
    {
        rightPress = true;
        pressed = false;
        if (forwardRightClick)
        {
            for (ZQ_ViewControl* control : {linkedControl1, linkedControl2})
                if (control && control->getBounds().contains(point))
                {
                    control->mouseDown(point, modifiers);
                    break;
                }
            redraw();
            return false;
        }
        if ((!linkedControl1 && !linkedControl2) || !viewMan) return false;
        viewMan->beginMenu(this, point, 0);
        buildMidiLearnMenu(0);
        return viewMan->showMenu(0, 0);
    }
    skips = findSpotTarget(point);
    bool taken = false;
    if (linkedControl1 && !skips.first) taken = linkedControl1->handleMouseDown(point, modifiers) || taken;
    if (linkedControl2 && !skips.second) taken = linkedControl2->handleMouseDown(point, modifiers) || taken;
    redraw();
    if (!taken) pressed = rightPress = false;
    return taken;
}

void ZQ_View_ControlLink::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (rightPress) return;
    activityTicks = activeTicks;
    currentPoint = point;
    // Mirrored through the press point, a vertical control moves the other way.
    const ZQ_Point mirrored{2.0f * pressPoint.x - point.x, 2.0f * pressPoint.y - point.y};
    if (linkedControl1 && !skips.first) linkedControl1->mouseDrag(mirrorFirst ? mirrored : point, modifiers);
    if (linkedControl2 && !skips.second) linkedControl2->mouseDrag(point, modifiers);
    redraw();
}

void ZQ_View_ControlLink::mouseUp(ZQ_Point point)
{
    mouseDrag(point, int32_t(getClickModifiers()));
    rightPress = false;
    pressed = false;
    if (linkedControl1 && !skips.first) linkedControl1->handleMouseUp(point);
    if (linkedControl2 && !skips.second) linkedControl2->handleMouseUp(point);
    redraw();
}

void ZQ_View_ControlLink::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    skips = findSpotTarget(point);
    if (linkedControl1 && !skips.first) linkedControl1->mouseDoubleClick(point, modifiers);
    if (linkedControl2 && !skips.second) linkedControl2->mouseDoubleClick(point, modifiers);
    redraw();
}

void ZQ_View_ControlLink::mouseWheel(int32_t amount, int32_t modifiers)
{
    activityTicks = activeTicks;
    skips = findSpotTarget(viewMan ? viewMan->getMousePosition() : ZQ_Point{});
    if (linkedControl1 && !skips.first) linkedControl1->mouseWheel(switchProportionalCtrl ? -amount : amount, modifiers);
    if (linkedControl2 && !skips.second) linkedControl2->mouseWheel(amount, modifiers);
    redraw();
}

bool ZQ_View_ControlLink::mouseEnter(ZQ_Point previous, ZQ_Point point)
{
    for (ZQ_ViewControl* control : {linkedControl1, linkedControl2})
        if (control) control->mouseEnter(previous, point);
    return true;
}

void ZQ_View_ControlLink::mouseLeave(ZQ_Point previous, ZQ_Point point)
{
    for (ZQ_ViewControl* control : {linkedControl1, linkedControl2})
        if (control) control->mouseLeave(previous, point);
}

void ZQ_View_ControlLink::timer()
{
    if (activityTicks > 0 && --activityTicks == 0) redraw();
}

void ZQ_View_ControlLink::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotBackground], bounds, 1.0f);
    if (isActiveShown()) ZQ_ControlDrawing::drawGraphic(*context, graphics[slotActiveState], bounds, 1.0f);
}

void ZQ_View_ControlLink::drawMidiLearnState(ZQ_Context* context)
{
    ZQ_ViewControl* shown = linkedControl1 ? linkedControl1 : linkedControl2;
    if (!shown)
        ZQ_ViewControl::drawMidiLearnState(context);
    else if (midiLearnable)
        shown->drawMidiLearnState(context);
}

const ZQ_ParameterInfo* ZQ_View_ControlLink::learnableParameter(ZQ_ViewControl* control)
{
    if (!isOfType(control, "Knob") && !isOfType(control, "Slider")) return nullptr;
    return control->getParamInfo(0);
}

void ZQ_View_ControlLink::buildMidiLearnMenu(int32_t menu)
{
    const ZQ_ParameterInfo* parameters[2] = {};
    int32_t count = 0;
    for (ZQ_ViewControl* control : {linkedControl1, linkedControl2})
        if (const ZQ_ParameterInfo* parameter = learnableParameter(control)) parameters[count++] = parameter;
    if (count == 2 && std::strcmp(parameters[1]->name, parameters[0]->name) < 0) std::swap(parameters[0], parameters[1]);
    addMidiLearnMenu(menu, viewMan, parameters, count);
}

bool ZQ_View_ControlLink::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_ViewControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    ZQ_ViewControl* linked[2] = {linkedControl1, linkedControl2};
    const char* titles[2] = {"Linked Control 1", "Linked Control 2"};
    for (int32_t i = 0; i < 2; ++i)
    {
        subMenus[i] = viewMan->addSubMenu(0, titles[i], nullptr, false);
        broadcast(int32_t(flagControl), ZQ_Message_ListLinkCandidates, subMenus[i], linked[i]);
    }
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_ControlLink::lockKnobs(bool lock)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    for (ZQ_ViewControl* control : {linkedControl1, linkedControl2})
    {
        const ZQ_ParameterInfo* parameter = isOfType(control, "Knob") ? control->getParamInfo(0) : nullptr;
        if (!parameter) continue;
        if (bridge) bridge->setParameterLocked(parameter, lock);
        control->redraw();
    }
    redraw();
}

bool ZQ_View_ControlLink::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = commandOf(entry->value);
    if (menuType == 0 && command == commandLock)
    {
        lockKnobs((entry->flags & ZQ_Menu::flagChecked) == 0);
        return true;
    }
    if (command == commandAttach && entry->userData)
        for (int32_t i = 0; i < 2; ++i)
            if (subMenus[i] != 0 && indexOf(entry->value) == subMenus[i])
            {
                ZQ_ViewControl*& linked = i == 0 ? linkedControl1 : linkedControl2;
                linked = static_cast<ZQ_ViewControl*>(entry->userData);
                ZQ_STD::logPrintf(i == 0 ? "linked control 1: %s" : "linked control 2: %s", linked->getName());
                redraw();
                return true;
            }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

ZQ_ViewControl* ZQ_View_ControlLink::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    ZQ_ViewControl* hit = ZQ_ViewControl::getControlInPoint(point, relative, best);
    if (hitTestSuspended && hit == this && !(editFlags & editMode)) return nullptr;
    return hit;
}

ZQ_ViewControl* ZQ_View_ControlLink::getControlBeneath()
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!root) return nullptr;
    hitTestSuspended = true;
    const ZQ_Point centre{bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f};
    ZQ_ViewControl* beneath = root->getControlInPoint(centre, false, nullptr);
    hitTestSuspended = false;
    return beneath;
}

void ZQ_View_ControlLink::collectMidiLearnableParameters(std::vector<const ZQ_ParameterInfo*>& list)
{
    for (ZQ_ViewControl* control : {linkedControl1, linkedControl2})
        if (control) control->collectMidiLearnableParameters(list);
}

ZQ_ViewControl* ZQ_View_ControlLink::findInTree(const char* name) const
{
    return dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan ? viewMan->getRootControl() : nullptr, name));
}

void ZQ_View_ControlLink::readMidiLearnable(const ZQ_PropertyLine& line)
{
    midiLearnable = line.value && std::strcmp(line.value, "YES") == 0;
}

ZQ_ViewControl* ZQ_View_ControlLink::findLinked(const char* propertyName, const char* name) const
{
    ZQ_ViewControl* found = findInTree(name);
    if (!found) ZQ_STD::logPrintf("WOOOPS... %s wants %s %s, but it doesn't exist...\n", getName(), propertyName, name);
    return found;
}

void ZQ_View_ControlLink::readLinkedControl1(const ZQ_PropertyLine& line)
{
    if (line.value) linkedControl1 = findLinked(propertyNames[0], line.value);
}

void ZQ_View_ControlLink::readLinkedControl2(const ZQ_PropertyLine& line)
{
    if (line.value) linkedControl2 = findLinked(propertyNames[1], line.value);
}

void ZQ_View_ControlLink::writeLinkedControl1(ZQ_PropertyWriter& out) const
{
    out.reference(propertyNames[0], 1, linkedControl1);
}

void ZQ_View_ControlLink::writeLinkedControl2(ZQ_PropertyWriter& out) const
{
    out.reference(propertyNames[1], 1, linkedControl2);
}

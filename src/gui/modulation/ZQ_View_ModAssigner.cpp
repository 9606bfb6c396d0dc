#include "gui/modulation/ZQ_View_ModAssigner.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/controls/ZQ_MatrixRouteEdits.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_RootView.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr char modAssignerColours[5][32] = {"ModAssignerBackground", "Text", "Text Hilite", "ModColour",
                                     "BeamHighlight"};
constexpr char modAssignerGraphics[3][32] = {"Background", "Foreground", "Highlight"};
constexpr char alignNames[4][ZQ_ViewProperty::nameSize] = {"left", "center", "right", ""};

void copyName(char (&to)[ZQ_View_ModAssigner::textSize], const char* from)
{
    std::snprintf(to, sizeof to, "%s", from ? from : "");
}
} // namespace

const ZQ_PropertyRow ZQ_View_ModAssigner::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_ModAssigner::displayText>("Display Text", 0, float(textSize), 0, 1),
    ZQ_Property::record<&ZQ_View_ModAssigner::mouseOverAlign>("mouseOverAlign", 0, 2, 1, 1, alignNames),
    ZQ_Property::record<&ZQ_View_ModAssigner::showMatrix>("showMatrix", 0, 1, 1, 1),
    ZQ_Property::line<&ZQ_View_ModAssigner::readSource, &ZQ_View_ModAssigner::writeSource>("ModSource",
                                                                         ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_ModAssigner::description = ZQ_ControlDescription("ModAssigner", 64, 12)
                                                                   .withColours(modAssignerColours)
                                                                   .withGraphics(modAssignerGraphics)
                                                                   .withProperties(propertyRows)
                                                                   .withTimer();

ZQ_View_ModAssigner::ZQ_View_ModAssigner(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    if (viewMan && !colours[slotText]) colours[slotText] = viewMan->findColour("black");
    clients.reserve(maxClients);
}

ZQ_View_ModAssigner::~ZQ_View_ModAssigner()
{
    if (viewMan && overlay) viewMan->setOverlayControl(this, false, 0);
}

int32_t ZQ_View_ModAssigner::resolveSourceIndex()
{
    if (sourceIndex >= 1) return sourceIndex;
    sourceIndex = 0;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    ZQ_View_Interface::NameText* names = bridge ? bridge->getModulatorList() : nullptr;
    for (int32_t i = 0; names && names[i][0]; ++i)
        if (std::strncmp(names[i], sourceName, textSize) == 0)
        {
            sourceIndex = i;
            break;
        }
    return sourceIndex;
}

void ZQ_View_ModAssigner::addModClient(ZQ_View_ModClient* client)
{
    ZQ_ViewControl* control = client;
    if (clients.size() < maxClients && std::find(clients.begin(), clients.end(), control) == clients.end())
        clients.push_back(control);
}

void ZQ_View_ModAssigner::stopShowing(bool unlinkClients)
{
    if (!showing) return;
    showing = false;
    if (unlinkClients) broadcast(int32_t(flagControl), ZQ_Message_ModulationLink, -1, nullptr);
    redraw();
}

void ZQ_View_ModAssigner::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ModulationLink && sender != this)
    {
        if (param >= 0 && !data)
        {
            // A knob of a matrix module names its source.
            if (param == resolveSourceIndex())
            {
                announceRoutings();
                redraw();
            }
        }
        else
            stopShowing(false);
    }
    else if (message == ZQ_Message_TextInputDone)
        redraw();
    else if (message == ZQ_Message_RootClicked)
        stopShowing(true);
    else if (message == ZQ_Message_Destroyed)
    {
        const auto* gone = static_cast<const ZQ_ViewControl*>(data);
        std::erase(clients, gone);
        if (dropTarget == gone) dropTarget = nullptr;
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

bool ZQ_View_ModAssigner::mouseDown(ZQ_Point point, int32_t modifiers)
{
    mousePoint = point;
    if (modifiers & modifierSecondary)
    {
        announceRoutings();
        showRemoveMenu(point, modifiers);
        return false;
    }
    beamOrigin = {bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f};
    if (viewMan) viewMan->setOverlayControl(this, true, 0);
    overlay = true;
    computeBeamBounds(true);
    if (viewMan) viewMan->invalidateRect(&beamRect);
    dropTarget = nullptr;
    acceptsSource = acceptsTarget = false;
    announceRoutings();
    hover = false;
    return true;
}

void ZQ_View_ModAssigner::mouseDrag(ZQ_Point point, int32_t)
{
    if (!viewMan) return;
    ZQ_View_Pane::toggleOverlayPanes(overlayPaneState, true, viewMan);
    computeBeamBounds(true);
    mousePoint = point;
    dropTarget = nullptr;
    acceptsSource = acceptsTarget = false;
    ZQ_ViewControl* root = viewMan->getRootControl();
    ZQ_ViewControl* first = root ? root->getFirstChildControl() : nullptr;
    ZQ_ViewControl* hit = first ? first->getControlInPoint(point, false, nullptr) : nullptr;
    // An unknown source is offered to nothing.
    if (hit && hit != this && resolveSourceIndex() > 0)
    {
        if (hit->canAssignSource(0, sourceName, &sourceIndex)) acceptsSource = true;
        if (hit->canAssignTarget(1, sourceName, sourceIndex)) acceptsTarget = true;
        if (acceptsSource || acceptsTarget) dropTarget = hit;
    }
    computeBeamBounds(false);
    viewMan->invalidateRect(&beamRect);
}

void ZQ_View_ModAssigner::mouseUp(ZQ_Point)
{
    if (!viewMan) return;
    ZQ_View_Pane::toggleOverlayPanes(overlayPaneState, false, viewMan);
    computeBeamBounds(true);
    viewMan->setOverlayControl(this, false, 0);
    overlay = false;
    viewMan->invalidateRect(&beamRect);
    if (dropTarget) dropOn(*dropTarget);
    acceptsSource = acceptsTarget = false;
    dropTarget = nullptr;
    announceRoutings();
}

bool ZQ_View_ModAssigner::mouseEnter(ZQ_Point, ZQ_Point)
{
    hover = true;
    redraw();
    return true;
}

void ZQ_View_ModAssigner::mouseLeave(ZQ_Point, ZQ_Point)
{
    if (!hover) return;
    hover = false;
    redraw();
}

void ZQ_View_ModAssigner::timer()
{
    if (!showing) return;
    if (const int32_t hash = routesHash(); hash != routesHashValue)
    {
        routesHashValue = hash;
        announceRoutings();
    }
    for (ZQ_ViewControl* client : clients)
        static_cast<ZQ_View_ModClient*>(client)->checkMC_ModValueUpdate();
}

void ZQ_View_ModAssigner::showRemoveMenu(ZQ_Point point, int32_t flags)
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!bridge) return;
    viewMan->beginMenu(this, point, 0);
    ZQ_Menu::Menu menu(viewMan);
    const std::vector<ModMatrixRoute> routes =
        ModMatrixAccess::findRoutesBySource(bridge->getModuleAccessors(), resolveSourceIndex());
    if (!routes.empty())
    {
        ZQ_Menu::Menu* removal = menu.addSubMenu("remove modulation");
        for (const ModMatrixRoute& route : routes)
        {
            const std::string module = route.targetModule ? route.targetModule->displayName : "";
            const std::string target = route.targetParameter ? route.targetParameter->name : "";
            removal->addActionCopy(module + " " + target + ZQ_MatrixRouteEdits::slotTag(route), [this, route]
                                   { ZQ_MatrixRouteEdits::removeRoute(*viewMan, route, showMatrix); });
        }
    }
    viewMan->popupMenu(menu, flags);
}

bool ZQ_View_ModAssigner::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_FontControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    viewMan->addMenuItem(0, code(indexDisplayText, commandControlSpecific), "Display Text", nullptr, 0,
                         nullptr);
    addSeparator(*viewMan, 0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    ZQ_View_Interface::NameText* names = bridge ? bridge->getModulatorList() : nullptr;
    for (int32_t i = 0; names && names[i][0]; ++i)
        viewMan->addMenuItem(0, code(indexSource, commandControlSpecific), names[i], nullptr,
                             checkable(std::strncmp(names[i], sourceName, textSize) == 0), nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_ModAssigner::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                      const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (commandOf(entry->value) != commandControlSpecific)
        return ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
    if (indexOf(entry->value) == indexSource)
    {
        copyName(sourceName, entry->text);
        sourceIndex = -1;
        redraw();
    }
    else if (indexOf(entry->value) == indexDisplayText && viewMan)
        viewMan->startTextInput(this, int32_t(textSize), displayText, nullptr);
    return true;
}

void ZQ_View_ModAssigner::readSource(const ZQ_PropertyLine& line)
{
    copyName(sourceName, line.value);
    sourceIndex = -1;
}

void ZQ_View_ModAssigner::writeSource(ZQ_PropertyWriter& out) const
{
    if (sourceName[0]) out.line("ModSource", 0, sourceName);
}
void ZQ_View_ModAssigner::copyAttributesTo(ZQ_ViewControl* clone)
{
    ZQ_FontControl::copyAttributesTo(clone);
    if (auto* copy = dynamic_cast<ZQ_View_ModAssigner*>(clone))
    {
        copyName(copy->sourceName, sourceName);
        copy->sourceIndex = -1;
    }
}

// The meta XY's edit menu: display mode, the value-to-string objects of the status display, and the
// assignment of the selected controls' parameters to one group of ports.
#include "gui/controls/ZQ_View_MetaXY.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "params/ZQ_ValueToStringObject.h"

#include <cstring>

namespace
{
using ZQ_ControlMenuItems::commandAttach;
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr int32_t firstModeIndex = 3; // display mode m is index m + 3
constexpr int32_t formatterXIndex = 7; // the entries' index; X takes 6 to 9
constexpr int32_t formatterYIndex = 11; // Y takes 10 and more
constexpr int32_t firstFormatterX = 6;
constexpr int32_t firstFormatterY = 10;
using ZQ_ControlMenuItems::learnIndex;
using ZQ_ControlMenuItems::unlearnIndex;
constexpr const char* modeNames[] = {"no display", "pan width", "grab feedback"};

using ZQ_ControlMenuItems::code;

void addSeparator(ZQ_ViewMan* viewMan, int32_t menu)
{
    viewMan->addMenuItem(menu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
}

using ZQ_ControlMenuItems::checkable;

// One checkable entry per registered value-to-string object, the port's own one checked.
void addFormatterMenu(ZQ_ViewMan* viewMan, const char* title, int32_t index, const ZQ_ValueToStringObject* current)
{
    const int32_t menu = viewMan->addSubMenu(0, title, nullptr, false);
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    for (auto* formatter = registrar ? registrar->getFirstFormatter() : nullptr; formatter;
         formatter = dynamic_cast<ZQ_ValueToStringObject*>(formatter->getNext()))
    {
        const bool same = current && std::strcmp(current->getName(), formatter->getName()) == 0;
        viewMan->addMenuItem(menu, code(index, commandAttach), formatter->getName(), nullptr, checkable(same), formatter);
    }
}
} // namespace

bool ZQ_View_MetaXY::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    addSeparator(viewMan, 0);
    const int32_t modes = viewMan->addSubMenu(0, "Display Mode", nullptr, false);
    for (int32_t mode = noDisplay; mode <= grabFeedback; ++mode)
        viewMan->addMenuItem(modes, code(mode + firstModeIndex, commandAttach), modeNames[mode], nullptr,
                             checkable(mode == displayMode), nullptr);
    viewMan->addMenuItem(0, code(1, commandControlSpecific), "Selection 2 X", nullptr, 0, nullptr);
    viewMan->addMenuItem(0, code(2, commandControlSpecific), "Selection 2 Y", nullptr, 0, nullptr);
    addSeparator(viewMan, 0);
    addFormatterMenu(viewMan, "Value To String X", formatterXIndex, getPort(0)->valueToString);
    addSeparator(viewMan, 0);
    addFormatterMenu(viewMan, "Value To String Y", formatterYIndex, getPort(firstYPort)->valueToString);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_MetaXY::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (menuType == ZQ_ViewMan::editMenuType)
    {
        // Entries of the base menu with this command and a lower index are not display modes.
        if (command == commandAttach && index >= firstModeIndex && index < firstFormatterX)
        {
            displayMode = index - firstModeIndex;
            return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
        }
        if (command == commandAttach && index >= firstFormatterX)
        {
            auto* formatter = static_cast<ZQ_ValueToStringObject*>(entry->userData);
            getPort(index < firstFormatterY ? 0 : firstYPort)->valueToString = formatter;
            redraw();
            return true;
        }
        if (command == commandControlSpecific && (index == 1 || index == 2))
        {
            assignFromSelection(index);
            return true;
        }
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    }
    if (menuType == 0)
    {
        const ZQ_ParameterInfo* first = getParamInfo(0);
        if (command == commandControlSpecific && first && index == learnIndex) viewMan->startMidiLearn(first->ParamID);
        if (command == commandControlSpecific && first && index == unlearnIndex)
            viewMan->removeMidiAssign(first->ParamID);
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_MetaXY::assignFromSelection(int32_t mode)
{
    ZQ_STD::logPrintf(mode == 1 ? "assign X from selection\n" : "assign Y from selection\n");
    const int32_t first = mode == 1 ? 0 : firstYPort;
    for (int32_t port = first; port < first + groupSize; ++port)
        connectParameterPort(port, nullptr);
    metaXYAssignMode = mode;
    broadcast(int32_t(flagControl), ZQ_Message_SelectionQuery, ZQ_Message_SelectedParameter, this);
    metaXYAssignMode = 0;
    redraw();
}

void ZQ_View_MetaXY::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_SelectedParameter && data == this && metaXYAssignMode != 0)
        takeSelectedParameter(dynamic_cast<ZQ_ViewControl*>(sender));
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_MetaXY::takeSelectedParameter(ZQ_ViewControl* sender)
{
    if (!sender || sender == this || sender->getNumPorts() == 0) return;
    const ZQ_ParameterInfo* parameter = sender->getParamInfo(0);
    if (!parameter) return;
    const int32_t first = metaXYAssignMode == 1 ? 0 : firstYPort;
    for (int32_t port = first; port < first + groupSize; ++port)
        if (!isConnected(port))
        {
            connectParameterPort(port, parameter);
            return;
        }
}

// The fixed EQ displays' menus: the context menu (copy, paste, clear, the EQ Mode) and the edit menu.
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/displays/ZQ_View_FixedEQ.h"

namespace
{
// The mode beyond the four the smaller EQ Mode parameters have.
constexpr int32_t pannedBandpasses = 4;
} // namespace

bool ZQ_View_FixedEQ::showContextMenu(ZQ_Point point, int32_t modifiers)
{
    if (!viewMan) return false;
    ZQ_Menu::Menu menu(viewMan);
    menu.addSimpleAction("Copy", [this] { copyValues(); });
    menu.addSimpleAction("Paste", [this] { pasteValues(); });
    menu.addSeparator();
    menu.addSimpleAction("Clear", [this] { clearValues(); });
    if (const ZQ_ParameterInfo* mode = getParamInfo(getEqModePort()))
    {
        menu.addSeparator();
        for (int32_t value = 0; value < int32_t(layout.modeNames.size()); ++value)
        {
            if (value == pannedBandpasses && mode->maxValue < float(pannedBandpasses)) continue;
            ZQ_Menu::Action* entry = menu.addSimpleAction(layout.modeNames[size_t(value)],
                                                          [this, value] { send(getEqModePort(), float(value)); });
            entry->setCheckable(layout.checkableModes);
            entry->setChecked(layout.checkableModes && value == eqMode);
        }
    }
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_FixedEQ::copyValues()
{
    for (int32_t port = 0; port < getEditedPortCount(); ++port)
        layout.pasteBuffer[size_t(port)] = *static_cast<const float*>(getParameterValuePtr(port));
}

void ZQ_View_FixedEQ::pasteValues()
{
    for (int32_t port = 0; port < getEditedPortCount(); ++port)
        send(port, layout.pasteBuffer[size_t(port)]);
}

void ZQ_View_FixedEQ::clearValues()
{
    for (int32_t port = 0; port < getEditedPortCount(); ++port)
        if (const ZQ_ParameterInfo* parameter = getParamInfo(port); parameter && parameter->kind() <= ZQ_PARAM_META)
            send(port, parameter->defaultValue);
}

bool ZQ_View_FixedEQ::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup) ZQ_ControlMenuItems::beginEditMenu(*viewMan, *this, point);
    ZQ_ViewControl::buildEditMenu(point, false);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_FixedEQ::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    using namespace ZQ_ControlMenuItems;
    if (chosen == 0) return true;
    if (menuType == ZQ_ViewMan::editMenuType && entry && commandOf(entry->value) == commandControlSpecific)
        return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

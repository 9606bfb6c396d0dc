#include "gui/controls/ZQ_ControlMenuItems.h"

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "params/ZQ_ValueToStringObject.h"

#include <cstring>

namespace ZQ_ControlMenuItems
{
void addSeparator(ZQ_ViewMan& viewMan, int32_t menu)
{
    viewMan.addMenuItem(menu, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
}

void beginEditMenu(ZQ_ViewMan& viewMan, ZQ_ViewControl& control, ZQ_Point point)
{
    viewMan.beginMenu(&control, point, ZQ_ViewMan::editMenuType);
    viewMan.addMenuItem(0, 0, control.getName(), nullptr, 0, nullptr);
}

void addValueToStringMenu(ZQ_ViewMan& viewMan, const ZQ_ControlPort& port, int32_t index)
{
    // The lookup logs a missing "generic" itself.
    const ZQ_ValueToStringObject* current =
        port.valueToString ? port.valueToString : viewMan.findValueToStringObject("generic");
    const int32_t menu = viewMan.addSubMenu(0, "Value To String", nullptr, false);
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    for (auto* formatter = registrar ? registrar->getFirstFormatter() : nullptr; formatter;
         formatter = dynamic_cast<ZQ_ValueToStringObject*>(formatter->getNext()))
    {
        const bool same = current && std::strcmp(current->getName(), formatter->getName()) == 0;
        viewMan.addMenuItem(menu, code(index, commandAttach), formatter->getName(), nullptr, checkable(same),
                            formatter);
    }
}
} // namespace ZQ_ControlMenuItems

#include "gui/displays/ZQ_GuiDisplays.h"

namespace ZQ_GuiDisplays
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    static const std::vector<ZQ_ControlClass> classes = {};
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiDisplays

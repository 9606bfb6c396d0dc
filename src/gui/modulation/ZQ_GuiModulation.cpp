#include "gui/modulation/ZQ_GuiModulation.h"

namespace ZQ_GuiModulation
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
} // namespace ZQ_GuiModulation

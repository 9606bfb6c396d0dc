#include "gui/modulation/ZQ_GuiModulation.h"

#include "gui/modulation/ZQ_View_ModAssigner.h"

namespace ZQ_GuiModulation
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_ModAssigner>(),
    };
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiModulation

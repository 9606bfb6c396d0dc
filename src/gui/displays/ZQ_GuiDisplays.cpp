#include "gui/displays/ZQ_GuiDisplays.h"

#include "gui/displays/ZQ_View_GenericEQ_View.h"

namespace ZQ_GuiDisplays
{
const std::vector<ZQ_ControlClass>& controlClasses()
{
    static const std::vector<ZQ_ControlClass> classes = {
        ZQ_kitClass<ZQ_View_GenericEQ_View>(),
    };
    return classes;
}

void registerAll()
{
    ZQ_registerControlClasses(controlClasses());
}
} // namespace ZQ_GuiDisplays

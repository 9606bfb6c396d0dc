#include "gui/editors/ZQ_GuiEditors.h"

namespace ZQ_GuiEditors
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
} // namespace ZQ_GuiEditors

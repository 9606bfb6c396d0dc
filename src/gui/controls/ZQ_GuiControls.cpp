#include "gui/controls/ZQ_GuiControls.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ViewGraphicControl.h"
#include "gui/core/ZQ_ViewMan.h"

namespace ZQ_GuiControls
{
const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes = {
        {"GraphicControl", &ZQ_ViewGraphicControl::create},
    };
    return classes;
}

void registerAll()
{
    for (const ControlClass& row : controlClasses())
        if (!ZQ_ViewMan::registerControlClass(row.typeName, row.factory))
            ZQ_STD::logPrintf("control class of an unknown type not registered: %s", row.typeName);
}
} // namespace ZQ_GuiControls

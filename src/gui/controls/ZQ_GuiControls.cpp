#include "gui/controls/ZQ_GuiControls.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_View_MetaRange.h"
#include "gui/controls/ZQ_View_MetaXY.h"
#include "gui/controls/ZQ_View_MultiXY.h"
#include "gui/controls/ZQ_View_XY.h"
#include "gui/core/ZQ_ViewMan.h"

namespace ZQ_GuiControls
{
const std::vector<ControlClass>& controlClasses()
{
    static const std::vector<ControlClass> classes = {
        {"XY", &ZQ_View_XY::create},
        {"MetaXY", &ZQ_View_MetaXY::create},
        {"MetaRange", &ZQ_View_MetaRange::create},
        {"MultiXY", &ZQ_View_MultiXY::create},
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

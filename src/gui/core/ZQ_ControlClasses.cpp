#include "gui/core/ZQ_ControlClasses.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewMan.h"

void ZQ_registerControlClasses(const std::vector<ZQ_ControlClass>& classes)
{
    for (const ZQ_ControlClass& row : classes)
        if (!ZQ_ViewMan::registerControlClass(row.typeName, row.factory))
            ZQ_STD::logPrintf("control class of an unknown type not registered: %s", row.typeName);
}

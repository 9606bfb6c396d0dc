/*
 * Looks the module up again on each read, from the stored choice and index slot 0, and reads as 0
 * when there is none.
 */
#include "script/ZQ_AnyModuleProperty.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQ_ScriptModule.h"
#include "script/ZQ_ScriptParamHost.h"

ZQ_AnyModuleProperty::ZQ_AnyModuleProperty(ZQ_ScriptParamHost& host, const ZQ_ModuleChoice& modules,
                                           int field)
    : host(host), modules(modules), field(field)
{
    intType = 1;
}

int ZQ_AnyModuleProperty::getInt()
{
    ZQ_ScriptModule* module = host.getModule(modules.resolve(host, indexValues[0]));
    if (!module)
    {
        ZQ_STD::logPrintf("NO MODULE FOUND! %d\n", indexValues[0]);
        return 0;
    }
    switch (field)
    {
    case ACTIVE:
        // Only the low byte counts, so 256 would read as 0.
        return module->isChildActive(-1) & 0xFF;
    case ID:
        return module->getModuleID();
    default:
        return module->getNumParameters(0);
    }
}

/*
 * Turns a module choice and two run-time indexes into a host parameter number on each access, then
 * reads or writes the selected field there. resolveTarget does the lookup for both directions and
 * returns -1 when the module or index does not exist. Only the value field can be written.
 */
#include "script/ZQ_AnyParamProperty.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQ_ObjectNames.h"
#include "script/ZQ_ParameterFields.h"
#include "script/ZQ_ScriptModule.h"
#include "script/ZQ_ScriptParamHost.h"

ZQ_AnyParamProperty::ZQ_AnyParamProperty(ZQ_ScriptParamHost& host, const ZQ_ModuleChoice& modules,
                                         int selector)
    : host(host), modules(modules), selector(selector)
{
    intType = isIntField(selector);
}

int ZQ_AnyParamProperty::resolveTarget()
{
    ZQ_ScriptModule* module = host.getModule(modules.resolve(host, indexValues[0]));
    if (!module) return -1;
    const int count = module->getNumParameters(0);
    if (indexValues[1] < 0 || indexValues[1] >= count) return -1;
    // The host numbers this module's parameters from its offset: with offset 40, index 2 becomes
    // 42.
    const int target = module->getParameterOffset() + indexValues[1];
    ZQ_ScriptParameter info;
    host.getParamInfo(target, info);
    ZQ_STD::logPrintf("Module '%s' has %d Params, %d is '%s'\n", module->getName(), count, indexValues[1],
                      info.name);
    return target;
}

float ZQ_AnyParamProperty::getFloat()
{
    return readParameterFloat(host, resolveTarget(), selector);
}

int ZQ_AnyParamProperty::getInt()
{
    return readParameterInt(host, resolveTarget(), selector);
}

void ZQ_AnyParamProperty::setFloat(float value)
{
    if (selector != FIELD_VALUE) return;
    const int target = resolveTarget();
    ZQ_ScriptParameter info;
    if (target < 0 || !host.getParamInfo(target, info)) return;
    const int type = info.type & 0xFF;
    // Types 3 and 4, judged by the low byte, and parameters with flag 0x100 or 0x400 ignore the
    // write silently.
    if (type == 3 || type == 4 || (info.flags & 0x500u)) return;
    host.setParameterValue(target, value, 44100.0f, true);
}

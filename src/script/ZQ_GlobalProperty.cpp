/*
 * Asks the host on each read, so no count is cached here.
 */
#include "script/ZQ_GlobalProperty.h"

#include "script/ZQ_ScriptParamHost.h"

int ZQ_GlobalProperty::getInt()
{
    return which == NUM_MODULES ? host.getNumModules() : host.getNumParameters();
}

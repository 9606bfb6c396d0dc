/*
 * Maps a run-time index to a module: in a list of three, index 3 reads modules[2] and index 4
 * gives -1.
 */
#include "script/ZQ_ModuleChoice.h"

#include "script/ZQ_ScriptParamHost.h"

int ZQ_ModuleChoice::resolve(ZQ_ScriptParamHost& host, int16_t index) const
{
    if (everyModule) return index >= 0 && index < host.getNumModules() ? index : -1;
    if (count == 0 || index > count) return -1;
    return modules[index <= 0 ? 0 : index - 1];
}

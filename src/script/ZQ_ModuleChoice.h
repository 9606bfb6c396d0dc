#pragma once
// The modules a property may address, chosen at run time by index slot 0: either every module
// (counted from 0) or a list of module indices (counted from 1; 0 selects the first).
#include "script/ZQ_ScriptLimits.h"

#include <cstdint>

class ZQ_ScriptParamHost;

struct ZQ_ModuleChoice
{
    bool everyModule = false;
    int count = 0;
    int modules[ZQ_ScriptLimits::kModuleFamily] = {};

    // The module index for this index value, -1 for none.
    int resolve(ZQ_ScriptParamHost& host, int16_t index) const;
};

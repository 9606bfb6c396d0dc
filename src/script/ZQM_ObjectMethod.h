#pragma once
// A callable method behind an object name. Before each call the machine fills the argument slots
// in signature order (a float for "F", an int for "I", a script array's number for "f" and "i");
// the method may read script arrays through the machine.
#include "script/ZQM_ObjectAccessor.h"

class ZQM_ObjectMethod : public ZQM_ObjectAccessor
{
  public:
    virtual int callInt(ZQ_MachineCompiler& machine) = 0;
    virtual float callFloat(ZQ_MachineCompiler& machine) = 0;

    union Argument
    {
        float f;
        int32_t i;
    };
    Argument arguments[ZQ_ScriptLimits::kMethodArguments] = {};
};

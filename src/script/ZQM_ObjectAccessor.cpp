/*
 * Refreshes an accessor's indexes before use; narrowing keeps the low 16 bits, so 65537 arrives as
 * 1.
 */
#include "script/ZQM_ObjectAccessor.h"

#include "script/ZQ_MachineCompiler.h"

void ZQM_ObjectAccessor::loadIndexValues(ZQ_MachineCompiler& machine)
{
    for (int i = 0; i < ZQ_ScriptLimits::kObjectParts; ++i)
        indexValues[i] = static_cast<int16_t>(machine.ireg(indexRegisters[i]));
}

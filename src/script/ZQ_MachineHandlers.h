#pragma once
// The handlers of the opcode table, one per row, plus the handlers the compiler puts into call
// records itself.
#include "script/ZQ_MachineInstruction.h"

namespace ZQ_MachineHandlers
{
// The handler of a row; null for "stop".
ZQ_MachineHandler forOpcode(int opcode);
// Calls a script function (the record's operand is its symbol).
bool callScriptFunction(ZQ_MachineCompiler& machine);
// Calls a module method (the record's operand is its accessor): `inst_objectFunc`.
bool inst_objectFunc(ZQ_MachineCompiler& machine);
} // namespace ZQ_MachineHandlers

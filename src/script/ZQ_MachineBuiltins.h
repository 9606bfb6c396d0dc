#pragma once
// The built-in functions of the script language: a constant table searched before the script
// functions. Each handler reads its float arguments from register b upward and leaves a float
// result in register b.
struct ZQ_MachineFunction;

// The row of that name, or null.
const ZQ_MachineFunction* findBuiltinFunction(const char* name);

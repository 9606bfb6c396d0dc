#pragma once
// How the compiler sees any callable function: a built-in row or a script function.
#include "script/ZQ_MachineInstruction.h"

struct ZQ_MachineFunction
{
    char name[32];
    char signature[16]; // result letter, then parameter letters
    int signatureLength;
    ZQ_MachineHandler handler;
    const ZQ_Symbol* symbol; // null for built-ins
};

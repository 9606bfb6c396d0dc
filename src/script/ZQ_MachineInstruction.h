#pragma once
// One code record of the threaded-code machine: every record carries the handler that runs it.
#include <cstdint>

class ZQ_MachineCompiler;
class ZQM_ObjectAccessor;
class ZQ_Symbol;

// Runs the record at the machine's instruction pointer; true continues the chain with the record
// the handler left the pointer at, false ends the chain.
using ZQ_MachineHandler = bool (*)(ZQ_MachineCompiler&);

union ZQ_MachineOperand
{
    int32_t i; // variable or array slot, int constant, branch distance, line number
    float f;   // float constant
    ZQM_ObjectAccessor* accessor;
    const ZQ_Symbol* symbol;
};

struct ZQ_MachineInstruction
{
    static constexpr uint8_t kFinished = 16;
    static constexpr uint8_t kOpenBreak = 25; // a "break" jump whose target is still unknown

    uint8_t kind = 0;
    uint8_t a = 0; // source register, index register, first int register of a call
    uint8_t b = 0; // destination (left operand), condition register, first float register of a call
    uint8_t opcode = 0;
    ZQ_MachineOperand operand{0};
    ZQ_MachineHandler handler = nullptr;
};

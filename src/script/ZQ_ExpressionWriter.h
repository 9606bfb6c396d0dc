#pragma once
// Turns the PreCode list of one statement, parenthesis, index or argument list into code records:
// loads every operand into a register of its own, applies prefix operators, then the binary
// operators class by class from left to right, then postfix steps, and finally moves the values
// the caller asked for into result registers. Precedence, the type rule (the left operand decides)
// and the order of side effects all come from this one algorithm.
#include "script/ZQ_PreCode.h"

class ZQ_MachineCompiler;

class ZQ_ExpressionWriter
{
  public:
    ZQ_ExpressionWriter(ZQ_MachineCompiler& machine, ZQ_PreCodeList& list) : machine(machine), list(list) {}

    // Writes entries `first` to the list's pointer; results is null or ended by type END.
    // Afterwards the entries are empty and the pointer is back at `first`.
    void writeLine(int first, ZQ_ResultDescriptor* results);

  private:
    void load(ZQ_PreCodeEntry& entry);
    void applyPrefixes(int first, int k);
    void applyBinaryClass(int first, int last, int precedence);
    void store(const ZQ_PreCodeEntry& entry);
    void writeResults(int first, int last, ZQ_ResultDescriptor* results);
    int emitOperand(int opcode, int b, int a, const ZQ_PreCodeEntry& entry);

    ZQ_MachineCompiler& machine;
    ZQ_PreCodeList& list;
};

/*
 * Compiles script sections into code records and runs them on a register machine. compileAndRun
 * has the statement compiler append records through emit, closes the section with an end-of-line
 * row and a stop record, then lets run execute just the new records. run repeats runChain, which
 * calls the handler of the record at ip until one returns false. Code, variables and symbols
 * outlive a section, so a later one can use what an earlier one declared; printVariables ends that
 * life. Compile errors arrive as exceptions, run-time errors through stopRequested.
 */
#include "script/ZQ_MachineCompiler.h"

#include "foundation/ZQ_Log.h"
#include "script/KeyWordMan.h"
#include "script/ZQ_MachineHandlers.h"
#include "script/ZQ_MachineOpcodes.h"
#include "script/ZQ_ScriptError.h"
#include "script/ZQ_ScriptReader.h"
#include "script/ZQ_StatementCompiler.h"
#include "script/ZQ_Symbol.h"

#include <algorithm>
#include <cstring>

namespace
{
// The data of array `number` and its length; null and 0 when that array is not declared.
template <class Array, int N> auto arrayData(Array (&arrays)[N], int number, int& length)
{
    // The range test comes first because the data test already indexes the array.
    if (number < 0 || number >= N || !arrays[number].data)
    {
        length = 0;
        // Both returns must deduce the same pointer type, so the null is spelled as a value of
        // that type; a plain nullptr would not compile.
        return decltype(arrays[0].data.get()){};
    }
    length = arrays[number].length;
    return arrays[number].data.get();
}
} // namespace

// variables is built on memory, so memory has to stay declared before it in the class.
ZQ_MachineCompiler::ZQ_MachineCompiler(KeyWordMan& keywords)
    : keywords(keywords), memory(sizeof(ZQ_MachineCompiler)), variables(memory)
{
}

void ZQ_MachineCompiler::reserveMemory(std::size_t bytes)
{
    // A refused claim throws, which during compilation lands in compileAndRun and abandons the
    // section before any of its records run.
    if (memory.claim(bytes)) return;
    ZQ_STD::logPrintf("ERROR: scripts of this load are beyond the memory limit of %d bytes\n",
                      static_cast<int>(ZQ_ScriptLimits::kMaxScriptBytes));
    throw ZQ_ScriptError(ZQ_ScriptCode::MemoryFull);
}

ZQ_MachineCompiler::~ZQ_MachineCompiler()
{
    // Symbols and accessors point into this machine's code; none may outlive it.
    keywords.clear();
}

ZQ_MachineVariable* ZQ_MachineCompiler::declareVariable(std::string_view name, int type, int length)
{
    return variables.declareVariable(name, type, length);
}

ZQ_MachineVariable* ZQ_MachineCompiler::findVariable(std::string_view name) const
{
    return variables.findVariable(name);
}

void ZQ_MachineCompiler::enterScope()
{
    variables.enterScope();
}

void ZQ_MachineCompiler::leaveScope()
{
    variables.leaveScope();
}

// Returns the index of the new record, so that the caller can reach it again through record(), for
// example to fill in a branch distance once the target is known. This overload takes the handler
// from the caller; the two others look it up by opcode.
int ZQ_MachineCompiler::emit(int opcode, int b, int a, ZQ_MachineOperand operand, ZQ_MachineHandler handler)
{
    if (codeSize >= ZQ_ScriptLimits::kMaxCodeRecords) throw ZQ_ScriptError(ZQ_ScriptCode::CodeFull);
    ZQ_MachineInstruction& r = code[codeSize];
    r.kind = ZQ_MachineInstruction::kFinished;
    r.b = static_cast<uint8_t>(b);
    r.a = static_cast<uint8_t>(a);
    r.opcode = static_cast<uint8_t>(opcode);
    r.operand = operand;
    r.handler = handler;
    // Kept beside the code so that stopWithError can turn ip back into a script line.
    codeLines[codeSize] = line;
    return codeSize++;
}

int ZQ_MachineCompiler::emit(int opcode, int b, int a, int32_t operand)
{
    ZQ_MachineOperand value;
    value.i = operand;
    return emit(opcode, b, a, value, ZQ_MachineHandlers::forOpcode(opcode));
}

int ZQ_MachineCompiler::emit(int opcode, int b, int a, ZQ_MachineOperand operand)
{
    return emit(opcode, b, a, operand, ZQ_MachineHandlers::forOpcode(opcode));
}

void ZQ_MachineCompiler::resetForSection()
{
    // A failed section may leave blocks open; the next one starts at the outer level again.
    while (variables.getLevel() > 0)
        variables.leaveScope();
}

int ZQ_MachineCompiler::compileAndRun(std::string_view section, int startLine)
{
    line = startLine;
    // Records below start belong to earlier sections. They stay in place because the symbol of a
    // script function holds the index of its first record.
    const int start = codeSize;
    ZQ_ScriptReader reader(section, line);
    try
    {
        ZQ_StatementCompiler compiler(*this, reader);
        compiler.compileSection();
        emit(OP_EOL, 0, 0, line);
    }
    catch (const ZQ_ScriptError& error)
    {
        // The section is not run. Records emitted before the error stay counted, so the next
        // section's code goes behind them, and the position is still returned so that the caller
        // can continue from there.
        ZQ_STD::logPrintf("Error in Line %d: Code %d\n", line, error.code);
        resetForSection();
        return reader.getPosition();
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: script section in line %d stopped: %s\n", line, error.what());
        resetForSection();
        return reader.getPosition();
    }
    resetForSection();
    // The stop record is not counted: the next section's code overwrites it.
    code[codeSize] = ZQ_MachineInstruction{};
    // This write needs a slot behind the last usable record: codeSize may have reached
    // kMaxCodeRecords, so kCodeCapacity must be larger than that.
    code[codeSize].kind = ZQ_MachineInstruction::kFinished;
    code[codeSize].opcode = OP_STOP;
    logListing(start, codeSize);
    run(start, codeSize);
    return reader.getPosition();
}

void ZQ_MachineCompiler::logListing(int from, int to) const
{
    for (int i = from; i < to; ++i)
    {
        const ZQ_MachineInstruction& r = code[i];
        // Branches are listed with their distance and, in brackets, the record they lead to: a
        // distance of 5 in record 12 prints "5 (17)".
        if (r.opcode == OP_EOL)
            ZQ_STD::logPrintf("%d:\t eol\n", i);
        else if (r.opcode >= OP_BRANCH && r.opcode <= OP_BRANCH_FALSE)
            ZQ_STD::logPrintf("%d:\t %s %d (%d)\n", i, opcodeName(r.opcode), r.operand.i, i + r.operand.i);
        else
            ZQ_STD::logPrintf("%d:\t %d %s %d\n", i, r.b, opcodeName(r.opcode), r.a);
    }
}

void ZQ_MachineCompiler::run(int start, int end)
{
    // The chain budget is per run, so a long section takes nothing from the next one.
    chainCount = 0;
    callDepth = 0;
    stopRequested = false;
    ip = start;
    // Inside a call ip can point at any function's code and says nothing about the end of the
    // section; only at depth 0 does reaching end finish the run.
    while (callDepth > 0 || ip < end)
        if (!runChain()) break;
    callDepth = 0;
    ip = end;
}

// Runs records until one ends the chain; false when the whole run must stop. Handlers return to
// this loop instead of calling the next handler, so the C++ stack never grows with the script.
bool ZQ_MachineCompiler::runChain()
{
    long records = 0;
    for (;;)
    {
        // The range is tested before the record is read, because a jump moves ip without checking
        // it. A null handler marks the stop record or a record never written.
        if (ip < 0 || ip >= ZQ_ScriptLimits::kCodeCapacity || !code[ip].handler)
        {
            // Within a call this acts as a return, so the caller continues behind its call record.
            // Each pass lowers callDepth, until the branch below stops the machine at the outer
            // level.
            if (callDepth > 0)
            {
                ZQ_STD::logPrintf("returning from function after missing callback in %d\n", ip);
                returnFromFunction();
                continue;
            }
            ZQ_STD::logPrintf("stopped machine after missing callback in %d\n", ip);
            return false;
        }
        // Counts the records of this chain only. A backward jump that never meets a chain-ending
        // row would otherwise keep the loop here forever, out of reach of the chain limit below.
        if (++records > ZQ_ScriptLimits::kMaxChainRecords)
            return stopWithError("an instruction chain does not end");
        if (!code[ip].handler(*this)) break;
    }
    // Tested after the chain, since code that requests a stop may sit under a handler that still
    // returns true; the remaining records of the chain then run first.
    if (stopRequested) return false;
    // The handler that ended the chain left ip on its own record, so step past it.
    ++ip;
    // chainCount is not set back here. Once over the limit, each further chain closes one more
    // call, until depth 0 ends the run.
    if (++chainCount > ZQ_ScriptLimits::kMaxChains)
    {
        if (callDepth > 0)
        {
            ZQ_STD::logPrintf("returning from function after 100000 instruction chains\n");
            returnFromFunction();
            return true;
        }
        ZQ_STD::logPrintf("stopped machine after 100000 instruction chains\n");
        return false;
    }
    return true;
}

bool ZQ_MachineCompiler::stopWithError(const char* reason)
{
    // ip still points at the failing record when a handler reports an error. Outside the code
    // there is no line to look up, so the last line reached by the compiler is used.
    const int scriptLine = ip >= 0 && ip < ZQ_ScriptLimits::kCodeCapacity ? codeLines[ip] : line;
    ZQ_STD::logPrintf("ERROR: script stopped in line %d: %s\n", scriptLine, reason);
    stopRequested = true;
    return false;
}

// Enters a script function: saves the caller's live registers and the old parameter values in a
// frame, copies the arguments into the parameter variables and moves ip to the function's first
// record. With signature "FFI", b = 2 and a = 1, the float argument comes from float register 2
// and the int argument from int register 1.
bool ZQ_MachineCompiler::callFunction()
{
    const ZQ_MachineInstruction& r = code[ip];
    const ZQ_Symbol* symbol = r.operand.symbol;
    if (!symbol) return stopWithError("call of a function without code");
    if (callDepth >= ZQ_ScriptLimits::kMaxCallDepth)
        return stopWithError("script function calls nested too deeply");
    CallFrame& frame = frames[callDepth++];
    frame.symbol = symbol;
    frame.returnIp = ip + 1;
    frame.b = r.b;
    frame.a = r.a;
    // Everything below the call's registers is live in the caller's statement.
    std::memcpy(frame.savedFloats, floatRegisters,
                sizeof(float) * std::min<int>(r.b, ZQ_ScriptLimits::kRegisters));
    std::memcpy(frame.savedInts, intRegisters,
                sizeof(int32_t) * std::min<int>(r.a, ZQ_ScriptLimits::kRegisters));
    uint8_t floatArgument = r.b;
    uint8_t intArgument = r.a;
    // Letter 0 is the result type, so parameters start at 1. Their slots are fixed per function;
    // saving the old values lets a recursive call give the outer call its parameters back.
    for (int k = 1; k < symbol->signatureLength; ++k)
    {
        const int slot = symbol->parameterSlots[k];
        switch (symbol->signature[k])
        {
        case 'F':
            std::memcpy(&frame.savedParameters[k], &variables.floats[slot], 4);
            variables.floats[slot] = floatRegisters[floatArgument++];
            break;
        case 'I':
            std::memcpy(&frame.savedParameters[k], &variables.ints[slot], 4);
            variables.ints[slot] = intRegisters[intArgument++];
            break;
        default:
            ZQ_STD::logPrintf("ERROR: unknown ObjFunc Attribute '%c' on execution\n", symbol->signature[k]);
            break;
        }
    }
    ip = symbol->value;
    return true;
}

// Undoes callFunction. The function leaves its result in register 0, which is copied to the call's
// register before the saved registers come back, because that restore may overwrite register 0.
// With b = 2, the result goes to register 2 and registers 0 and 1 are restored.
bool ZQ_MachineCompiler::returnFromFunction()
{
    if (callDepth == 0) return false; // outside a call the row is a no-op that ends the chain
    CallFrame& frame = frames[--callDepth];
    const ZQ_Symbol* symbol = frame.symbol;
    switch (symbol->signature[0])
    {
    case 'F':
        floatRegisters[frame.b] = floatRegisters[0];
        break;
    case 'I':
        intRegisters[frame.a] = intRegisters[0];
        break;
    default:
        ZQ_STD::logPrintf("ERROR: unknown ObjFunc Attribute '%c' on execution\n", symbol->signature[0]);
        break;
    }
    std::memcpy(floatRegisters, frame.savedFloats,
                sizeof(float) * std::min<int>(frame.b, ZQ_ScriptLimits::kRegisters));
    std::memcpy(intRegisters, frame.savedInts,
                sizeof(int32_t) * std::min<int>(frame.a, ZQ_ScriptLimits::kRegisters));
    for (int k = 1; k < symbol->signatureLength; ++k)
    {
        const int slot = symbol->parameterSlots[k];
        if (symbol->signature[k] == 'F')
            std::memcpy(&variables.floats[slot], &frame.savedParameters[k], 4);
        else if (symbol->signature[k] == 'I')
            std::memcpy(&variables.ints[slot], &frame.savedParameters[k], 4);
    }
    // Returning true keeps the chain going, so the rest of the caller's statement runs on from the
    // record behind the call.
    ip = frame.returnIp;
    return true;
}

float* ZQ_MachineCompiler::floatArray(int number, int& length)
{
    return arrayData(variables.floatArrays, number, length);
}

int32_t* ZQ_MachineCompiler::intArray(int number, int& length)
{
    return arrayData(variables.intArrays, number, length);
}

void ZQ_MachineCompiler::printVariables()
{
    variables.printVariables();
    keywords.clear();
    memory.reset();
    // Nothing compiled so far may run again: its accessors and functions are gone.
    codeSize = 0;
    // A blank record has no handler, so a run that started at 0 would stop at once.
    code[0] = ZQ_MachineInstruction{};
}

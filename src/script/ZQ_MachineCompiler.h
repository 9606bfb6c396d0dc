#pragma once
// The script machine of one state-text load: the code of all its script sections, the registers
// and variables the code works on, and the driver that runs a section. The parameter manager makes
// one at the first "<?" of a load, calls compileAndRun for each section, then printVariables, and
// deletes it. The statement compiler fills the code; the handlers (one per opcode) run it.
#include "script/ZQ_MachineInstruction.h"
#include "script/ZQ_MachineVariables.h"
#include "script/ZQ_ScriptLimits.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class KeyWordMan;

class ZQ_MachineCompiler
{
  public:
    explicit ZQ_MachineCompiler(KeyWordMan& keywords);
    ~ZQ_MachineCompiler();
    ZQ_MachineCompiler(const ZQ_MachineCompiler&) = delete;
    ZQ_MachineCompiler& operator=(const ZQ_MachineCompiler&) = delete;

    // Compiles the section that starts behind "<?" and, when it compiled, runs it. Returns the
    // characters consumed (the closing "?>" included); getLine gives the line reached.
    int compileAndRun(std::string_view section, int line);
    int getLine() const { return line; }
    // Logs every variable ("%s = %.2f" ...) and releases variables, accessors and symbols.
    void printVariables();

    ZQ_MachineVariable* declareVariable(std::string_view name, int type, int length);
    ZQ_MachineVariable* findVariable(std::string_view name) const;
    void enterScope();
    void leaveScope();
    int getScopeLevel() const { return variables.getLevel(); }
    KeyWordMan& getKeywords() { return keywords; }
    // Counts memory the code will keep (an accessor, a symbol) against the load's limit; past it
    // logs and throws code -78.
    void reserveMemory(std::size_t bytes);

    // ---- code, for the compiler
    int getCodeSize() const { return codeSize; }
    // Appends one finished record; past the usable code it throws code -76.
    int emit(int opcode, int b, int a, ZQ_MachineOperand operand, ZQ_MachineHandler handler);
    int emit(int opcode, int b = 0, int a = 0, int32_t operand = 0);
    int emit(int opcode, int b, int a, ZQ_MachineOperand operand);
    ZQ_MachineInstruction& record(int index) { return code[index]; }
    void setCurrentLine(int value) { line = value; }

    // ---- run-time view, for handlers, built-ins and module methods
    const ZQ_MachineInstruction& current() const { return code[ip]; }
    bool next()
    {
        ++ip;
        return true;
    }
    bool jumpBy(int distance)
    {
        ip += distance;
        return true;
    }
    float& freg(uint8_t r) { return floatRegisters[r]; }
    int32_t& ireg(uint8_t r) { return intRegisters[r]; }
    float& floatValue(int slot) { return variables.floats[slot]; }
    int32_t& intValue(int slot) { return variables.ints[slot]; }
    // A script array by number; null (length 0) for a number that names none.
    float* floatArray(int number, int& length);
    int32_t* intArray(int number, int& length);
    // The handlers of the call and return rows.
    bool callFunction();
    bool returnFromFunction();
    // Ends the run after the current chain, with an error line naming the script line.
    bool stopWithError(const char* reason);

  private:
    struct CallFrame
    {
        const ZQ_Symbol* symbol;
        int returnIp;
        uint8_t b, a;
        float savedFloats[ZQ_ScriptLimits::kRegisters];
        int32_t savedInts[ZQ_ScriptLimits::kRegisters];
        uint32_t savedParameters[ZQ_ScriptLimits::kMaxParameters + 1];
    };

    void resetForSection();
    void run(int start, int end);
    bool runChain();
    void logListing(int from, int to) const;

    KeyWordMan& keywords;
    ZQ_ScriptMemory memory;
    ZQ_MachineVariables variables;
    int ip = 0;
    int codeSize = 0; // records written, where the next one goes
    int chainCount = 0;
    int line = 0;
    bool stopRequested = false;
    std::array<ZQ_MachineInstruction, ZQ_ScriptLimits::kCodeCapacity> code{};
    std::array<int, ZQ_ScriptLimits::kCodeCapacity> codeLines{}; // script line of each record, for errors
    float floatRegisters[ZQ_ScriptLimits::kRegisterFile] = {};
    int32_t intRegisters[ZQ_ScriptLimits::kRegisterFile] = {};
    std::array<CallFrame, ZQ_ScriptLimits::kMaxCallDepth> frames;
    int callDepth = 0;
};

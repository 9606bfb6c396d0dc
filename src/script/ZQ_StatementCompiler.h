#pragma once
// Reads the text of one script section character by character and turns it into code records.
// Operands and operators of a statement are collected in the PreCode list and written by the
// expression writer at the end of the statement, parenthesis or list; control statements and
// calls are emitted directly. Each nested construct is one nested compile in a mode of its own;
// every error throws ZQ_ScriptError with the code the log reports.
#include "script/ZQ_ExpressionWriter.h"
#include "script/ZQ_MachineInstruction.h"
#include "script/ZQ_PreCode.h"

#include <cstdint>
#include <string>

class ZQ_MachineCompiler;
class ZQ_ScriptReader;
class ZQ_Symbol;
struct ZQ_MachineFunction;
struct ZQ_MachineVariable;

class ZQ_StatementCompiler
{
  public:
    ZQ_StatementCompiler(ZQ_MachineCompiler& machine, ZQ_ScriptReader& reader);

    // Compiles up to "?>" or the end of the text.
    void compileSection();

  private:
    enum Mode : int
    {
        SECTION = 0,
        STATEMENT = 1, // one statement, or one block
        PARAMETERS = 2,
        INDEX = 3,
        PARENTHESIS = 4,
        INITIALISER = 6,
        ARGUMENTS = 7,
    };

    // The state of one nested compile.
    struct Scope
    {
        int mode = SECTION;
        ZQ_ResultDescriptor* results = nullptr;
        int start = 0;      // first PreCode entry of this compile
        int startLevel = 0; // scope level at its start
        bool typeSeen = false;
        int declaredType = -1;
        bool elseAllowed = false;
        uint8_t elseRegister = 0;
        std::string pendingName;
        int count = 0; // elements of a list
        bool done = false;
    };

    int compileScope(int mode, ZQ_ResultDescriptor* results);
    int compileNested(int mode, ZQ_ResultDescriptor* results);
    void compileCharacter(Scope& s);
    void compileNumber(char first);
    void compileName(Scope& s, const std::string& name);
    void compileObjectName(Scope& s, const std::string& first);
    void compileMethodCall(const std::string& name, const uint8_t* indexRegisters);
    void compileFunctionCall(const ZQ_MachineFunction& function);
    void finishCall(char resultLetter, const ZQ_ResultDescriptor* arguments, int savedFloat, int savedInt,
                    int opcode, ZQ_MachineOperand operand, ZQ_MachineHandler handler);
    void compileTypeWord(Scope& s, int type);
    void compileVariable(Scope& s, ZQ_MachineVariable* variable);
    void compileDeclaration(Scope& s, const std::string& name);
    void compileInitialiser(ZQ_PreCodeEntry& entry);
    void defineFunction(Scope& s, const std::string& name);
    void compileParameters(ZQ_Symbol& symbol);
    void compileKeyword(Scope& s, const std::string& word);
    void compileIf(Scope& s);
    void compileElse(Scope& s);
    void compileFor(Scope& s);
    void compileBreak(Scope& s);
    void compileReturn(Scope& s);
    void compileBody();
    void finishCompound(Scope& s);

    void compileAssign(Scope& s);
    bool compileArithmetic(char next, int op, int assignment);
    void compileStep(int prefixOp, const char* log, int postfixOp);
    void compileOperator(int op);
    void compileCompound(int op);
    void compilePrefix(int op, const char* log);
    void compilePostfix(int op);
    void compileParenthesis();
    void endList(Scope& s);
    void endIndex(Scope& s);
    void endElement(Scope& s, bool last);
    void endStatement(Scope& s);
    void openBlock(Scope& s);
    void closeBlock(Scope& s);

    ZQ_PreCodeEntry& openEntry();
    bool statementBegun(const Scope& s) const;
    bool statementEnds(const Scope& s) const;
    int patchBranch(int at);
    bool prefixPending(const Scope& s) const;
    bool followedByParen() const;
    void consumeParen();
    void expectKeywordParen();
    bool looksLikeObject() const;
    int level() const;

    ZQ_MachineCompiler& machine;
    ZQ_ScriptReader& reader;
    ZQ_PreCodeList list;
    ZQ_ExpressionWriter writer;
    int nesting = 0;
    bool insideFunction = false;
    bool insideFor = false;
    bool functionInSection = false; // a section defines at most one function
    ZQ_ResultDescriptor functionResult[2];
};

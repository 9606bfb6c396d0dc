/*
 * Compiles a script section to machine records in one pass over the characters, apart from a
 * loop's step, which is revisited after the body. compileScope feeds compileCharacter until its
 * scope is done; operands gather in the entry list with the operator behind them, and at the end
 * of a statement or nested list the writer turns them into code. Parentheses, indexes, arguments
 * and initialisers go through compileNested, which runs compileScope again and hands back
 * registers in result descriptors. The list, its two register counters and the reader are shared
 * by these recursive calls. Errors leave as thrown ZQ_ScriptError values.
 */
#include "script/ZQ_StatementCompiler.h"

#include "foundation/ZQ_Log.h"
#include "script/KeyWordMan.h"
#include "script/ZQM_ObjectMethod.h"
#include "script/ZQM_ObjectProperty.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_MachineFunction.h"
#include "script/ZQ_MachineHandlers.h"
#include "script/ZQ_MachineOpcodes.h"
#include "script/ZQ_MachineVariable.h"
#include "script/ZQ_MachineVariables.h"
#include "script/ZQ_ScriptError.h"
#include "script/ZQ_ScriptReader.h"
#include "script/ZQ_Symbol.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace
{
using Code = ZQ_ScriptError;
namespace C = ZQ_ScriptCode;

enum TypeWord : int
{
    TYPE_FLOAT = 0,
    TYPE_INT = 1,
    TYPE_CONST = 2,
    TYPE_STRING = 3,
    NO_TYPE = -1,
};

int parseType(const std::string& name)
{
    if (name == "float") return TYPE_FLOAT;
    if (name == "int") return TYPE_INT;
    if (name == "const") return TYPE_CONST;
    if (name == "string") return TYPE_STRING;
    return NO_TYPE;
}

bool isKeyword(const std::string& name)
{
    return name == "return" || name == "else" || name == "if" || name == "for" || name == "break";
}

// The variable type a type word declares; "const" declares none and leaves `declared` as it was.
int declaredTypeOf(int typeWord, int declared)
{
    switch (typeWord)
    {
    case TYPE_FLOAT:
        return ZQ_MachineVariables::TYPE_FLOAT;
    case TYPE_INT:
        return ZQ_MachineVariables::TYPE_INT;
    case TYPE_STRING:
        return ZQ_MachineVariables::TYPE_STRING;
    default:
        return declared;
    }
}

// A string gives 'C', which argumentType does not accept and neither call path takes as a result
// letter.
char typeLetter(int declaredType)
{
    return declaredType == ZQ_MachineVariables::TYPE_FLOAT ? 'F'
           : declaredType == ZQ_MachineVariables::TYPE_INT ? 'I'
                                                           : 'C';
}

// Descriptor type of one signature letter, -1 when the letter is not allowed.
int argumentType(char letter, bool arraysAllowed)
{
    switch (letter)
    {
    case 'F':
        return ZQ_ResultDescriptor::FLOAT;
    case 'I':
        return ZQ_ResultDescriptor::INT;
    case 'f':
        return arraysAllowed ? ZQ_ResultDescriptor::FLOAT_ARRAY : -1;
    case 'i':
        return arraysAllowed ? ZQ_ResultDescriptor::INT_ARRAY : -1;
    default:
        return -1;
    }
}

// The descriptors of a signature's argument letters, behind its result letter.
void fillArgumentTypes(const char* signature, int length, bool arraysAllowed, ZQ_ResultDescriptor* arguments)
{
    // A signature "FIF" of length 3 fills arguments[0] with INT and arguments[1] with FLOAT.
    // Entries past the last letter stay at their default, where the loop in finishCall stops, so
    // the callers' arrays have room for at least one entry more than the longest argument list.
    for (int k = 1; k < length; ++k)
    {
        arguments[k - 1].type = argumentType(signature[k], arraysAllowed);
        if (arguments[k - 1].type < 0) throw Code(C::BadSignature);
    }
}

// Keeps the C++ stack bounded whatever the text nests.
class NestingGuard
{
  public:
    explicit NestingGuard(int& depth) : depth(depth)
    {
        if (++depth > ZQ_ScriptLimits::kMaxCompileNesting) throw Code(C::NestingTooDeep);
    }
    ~NestingGuard() { --depth; }

  private:
    int& depth;
};
} // namespace

ZQ_StatementCompiler::ZQ_StatementCompiler(ZQ_MachineCompiler& machine, ZQ_ScriptReader& reader)
    : machine(machine), reader(reader), writer(machine, list)
{
}

int ZQ_StatementCompiler::level() const
{
    return machine.getScopeLevel();
}

void ZQ_StatementCompiler::compileSection()
{
    compileScope(SECTION, nullptr);
}

int ZQ_StatementCompiler::compileScope(int mode, ZQ_ResultDescriptor* results)
{
    NestingGuard guard(nesting);
    Scope s;
    s.mode = mode;
    s.results = results;
    s.start = list.pointer;
    s.startLevel = level();
    while (!s.done)
    {
        // Only a section may simply run out of text. A body, a list or a condition that meets the
        // end is still unclosed and throws.
        if (reader.atEnd())
        {
            if (mode == SECTION) break;
            throw Code(C::SectionEndInList);
        }
        compileCharacter(s);
    }
    return s.count;
}

// A list (parenthesis, index, arguments, initialiser) behind the current entry.
int ZQ_StatementCompiler::compileNested(int mode, ZQ_ResultDescriptor* results)
{
    // The nested scope works from the entry behind the current one, so the outer expression keeps
    // its operands. compileParenthesis and compileVariable hold a reference to their entry across
    // this call, hence opening entries must not move those already in the list.
    const int saved = list.pointer;
    openEntry();
    const int count = compileScope(mode, results);
    // The upper bound is the pointer the nested scope left behind, so the reset has to come before
    // the pointer goes back.
    list.reset(saved + 1, list.pointer);
    list.pointer = saved;
    return count;
}

ZQ_PreCodeEntry& ZQ_StatementCompiler::openEntry()
{
    // The code limit is tested when an entry is opened, so a long text stops at the next operand
    // or operator once the code has grown past it.
    if (machine.getCodeSize() > ZQ_ScriptLimits::kMaxCodeRecords) throw Code(C::CodeFull);
    return list.open();
}

bool ZQ_StatementCompiler::statementBegun(const Scope& s) const
{
    // A moved pointer, an operand or an operator each count as a beginning. From then on type
    // words, braces and keywords are refused until endStatement has cleared the line.
    const ZQ_PreCodeEntry& entry = list.entries[list.pointer];
    return list.pointer != s.start || !entry.isEmpty() || entry.op != 0;
}

// A statement compile ends once it is back at the scope level it began in.
bool ZQ_StatementCompiler::statementEnds(const Scope& s) const
{
    // In "if (x) { a = 1; b = 2; }" the body begins at the outer level, so the semicolons inside
    // the braces, one level deeper, do not end it; the closing brace does. Without braces the
    // first semicolon is already at the starting level and ends the body.
    return s.mode == STATEMENT && level() == s.startLevel;
}

// Points the forward branch at `at` to the end of the code so far; the distance it jumps.
int ZQ_StatementCompiler::patchBranch(int at)
{
    // The distance counts from the branch record itself. A branch at 10 patched when the code size
    // is 14 gets 4 and lands on record 14, the next one to be emitted.
    const int distance = machine.getCodeSize() - at;
    machine.record(at).operand.i = distance;
    return distance;
}

bool ZQ_StatementCompiler::prefixPending(const Scope& s) const
{
    // The entry before the first one of this scope belongs to an enclosing expression and must not
    // be looked at. Negation and "!" are prefixes too but do not count here, just the two step
    // operators.
    if (list.pointer <= s.start) return false;
    const ZQ_PreCodeEntry& previous = list.entries[list.pointer - 1];
    return previous.kind == PK_PREFIX && (previous.op == OP_INC_F || previous.op == OP_DEC_F);
}

bool ZQ_StatementCompiler::followedByParen() const
{
    // At most one blank may stand between a name and its parenthesis, which matches the single
    // skipBlank in consumeParen: "f (" passes, two blanks do not.
    return reader.peek() == '(' || (reader.peek() == ' ' && reader.peek(1) == '(');
}

// Consumes "(" or " (" and refuses a second "(" right behind.
void ZQ_StatementCompiler::consumeParen()
{
    // The callers have already seen the parenthesis through followedByParen, so it is taken here
    // without a test.
    reader.skipBlank();
    reader.get();
    if (reader.peek() == '(') throw Code(C::BadCallParen);
}

void ZQ_StatementCompiler::expectKeywordParen()
{
    // Unlike consumeParen this tests for the parenthesis itself, since compileKeyword is reached
    // without a look at what follows the word. A condition cannot begin with a second "(" either.
    if (reader.skipBlank() != '(') throw Code(C::BadKeywordParen);
    reader.get();
    if (reader.peek() == '(') throw Code(C::BadKeywordParen);
}

// A name continues as an object name when "." follows, possibly behind one "[...]" index.
bool ZQ_StatementCompiler::looksLikeObject() const
{
    // Nothing is consumed, so the caller can still treat the name as something else. With
    // "[i].gain" next, the bracket closes at offset 2 and the point at offset 3 makes it an
    // object; with "[i] = 3" a blank stands there and the name is an ordinary array. The depth
    // count lets an index hold another index, as in "[b[1]].gain".
    int ahead = 0;
    if (reader.peek() == '[')
    {
        int depth = 0;
        for (;; ++ahead)
        {
            const char c = reader.peek(ahead);
            if (c == '\0') return false;
            if (c == '[')
                ++depth;
            else if (c == ']' && --depth == 0)
                break;
        }
        ++ahead;
    }
    return reader.peek(ahead) == '.';
}

void ZQ_StatementCompiler::compileCharacter(Scope& s)
{
    const char c = reader.get();
    const char n = reader.peek();
    const auto u = static_cast<unsigned char>(c);
    // The comparison uses the unsigned value because a plain char may be negative for bytes above
    // 127. Such a character is logged and skipped, and compiling goes on behind it.
    if ((u < 32 || u > 127) && c != '\t' && c != '\r' && c != '\n')
    {
        ZQ_STD::logPrintf("Ouch, read character %d on line %d\n", u, reader.getLine());
        return;
    }
    if (ZQ_ScriptReader::isNameStart(c))
    {
        compileName(s, reader.readName(c));
        return;
    }
    // A point starts a number when a digit follows. Points inside object names are consumed by
    // compileObjectName, so another one met in the switch below is an error.
    if (ZQ_ScriptReader::isDigit(c) || (c == '.' && ZQ_ScriptReader::isDigit(n)))
    {
        compileNumber(c);
        return;
    }
    ZQ_PreCodeEntry& entry = list.current();
    switch (c)
    {
    // A plus without a left operand is refused, whereas a minus there becomes the prefix OP_NEG_F:
    // "a - -b" compiles and "a + +b" throws.
    case '+':
        if (n == '+')
            compileStep(OP_INC_F, "PreInc!\n", OP_POSTINC_F);
        else if (!compileArithmetic(n, OP_ADD, OP_ADD_ASSIGN))
            throw Code(C::UnaryPlus);
        break;
    case '-':
        if (n == '-')
            compileStep(OP_DEC_F, "PreDec!\n", OP_POSTDEC_F);
        else if (!compileArithmetic(n, OP_SUB, OP_SUB_ASSIGN))
            compilePrefix(OP_NEG_F, "Negative!\n");
        break;
    case '*':
        if (!compileArithmetic(n, OP_MUL, OP_MUL_ASSIGN)) throw Code(C::MultiplyWithoutLeft);
        break;
    case '/':
        if (n == '/')
        {
            reader.get();
            reader.skipLineComment();
        }
        else if (n == '*')
        {
            reader.get();
            reader.skipBlockComment();
        }
        else if (!compileArithmetic(n, OP_DIV, OP_DIV_ASSIGN))
            throw Code(C::DivideWithoutLeft);
        break;
    case '!':
        // The pair "!=" is an operator behind an operand only. With nothing to its left, the "!"
        // alone is taken as a prefix.
        if (n == '=' && entry.isOperand())
        {
            reader.get();
            compileOperator(OP_NE);
        }
        else if (entry.isOperand())
            throw Code(C::NotAfterOperand);
        else
            compilePrefix(OP_NOT_F, "Not!\n");
        break;
    case '<':
        // n was peeked before the second character is consumed, so it still tells the three
        // operators apart on the next line.
        if (n == '<' || n == '=') reader.get();
        compileOperator(n == '<' ? OP_SHL : n == '=' ? OP_LE : OP_LT);
        break;
    case '>':
        if (n == '>' || n == '=') reader.get();
        compileOperator(n == '>' ? OP_SHR : n == '=' ? OP_GE : OP_GT);
        break;
    case '=':
        if (n == '=')
        {
            reader.get();
            compileOperator(OP_EQ);
        }
        else
            compileAssign(s);
        break;
    // Calls and keywords consume their own parenthesis, so this one is taken as grouping.
    case '(':
        compileParenthesis();
        break;
    case ')':
        if (s.mode != PARENTHESIS && s.mode != ARGUMENTS) throw Code(C::StrayCloseParen);
        endList(s);
        break;
    // An index is consumed together with the name it belongs to, so a bracket that arrives here
    // belongs to none.
    case '[':
        throw Code(C::StrayBracket);
    case ']':
        endIndex(s);
        break;
    // Commas between declared names are consumed by compileDeclaration and those between
    // parameters by compileParameters. One that arrives here has to separate arguments or array
    // elements.
    case ',':
        if (s.mode != INITIALISER && s.mode != ARGUMENTS) throw Code(C::StrayComma);
        if (!s.results) throw Code(C::CommaWithoutResult);
        endElement(s, false);
        break;
    case ';':
        if (s.mode != SECTION && s.mode != STATEMENT) throw Code(C::SemicolonInList);
        endStatement(s);
        break;
    case '{':
        openBlock(s);
        break;
    case '}':
        // The brace of an initialiser also completes its last element, which has no comma behind
        // it.
        if (s.mode == INITIALISER)
            endElement(s, true);
        else
            closeBlock(s);
        break;
    case '?':
        if (n == '>')
        {
            reader.get();
            if (s.mode != SECTION) throw Code(C::SectionEndInList);
            ZQ_STD::logPrintf("finished compile in Line %d\n", reader.getLine());
            s.done = true;
        }
        else
            ZQ_STD::logPrintf("Conditional Operator not yet implemented. Line %d\n", reader.getLine());
        break;
    case '.':
        throw Code(C::StrayPoint);
    case '\t':
        ZQ_STD::logPrintf("Bug: A tab came through!\n");
        break;
    case ' ':
    case '\n':
    case '\r':
        break;
    case '"':
        ZQ_STD::logPrintf("oh, a constant integer array");
        break;
    case '\'':
        ZQ_STD::logPrintf("oh, an integer constant");
        break;
    default:
        ZQ_STD::logPrintf("ERROR: Unknown instruction in Line %d: '%c'\n", reader.getLine(), c);
        break;
    }
}

void ZQ_StatementCompiler::compileNumber(char first)
{
    // ".5" is stored as "0.5", so there is at least one digit before the point, which the range
    // test below relies on when it compares positions.
    std::string digits = first == '.' ? "0." : std::string(1, first);
    bool point = first == '.';
    for (;;)
    {
        const char c = reader.peek();
        if (ZQ_ScriptReader::isDigit(c))
            digits += reader.get();
        else if (c == '.')
        {
            if (point) throw Code(C::SecondPoint);
            point = true;
            digits += reader.get();
        }
        else
            break;
    }
    // "1.5f" and "1.f" are accepted, "1f" is refused.
    if (reader.peek() == 'f')
    {
        reader.get();
        if (!point) throw Code(C::SuffixWithoutPoint);
    }
    ZQ_PreCodeEntry& entry = list.current();
    entry.variable = nullptr;
    entry.accessor = nullptr;
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    if (point)
    {
        float value = 0.0f;
        // Out of range can mean too large or too small, and the position of the first nonzero
        // digit decides. Fifty nines before the point have it left of the point and give
        // HUGE_VALF; "0." with sixty zeros and a 1 has it to the right and gives 0.
        if (std::from_chars(begin, end, value).ec == std::errc::result_out_of_range)
            value = digits.find_first_not_of("0.") < digits.find('.') ? HUGE_VALF : 0.0f;
        entry.kind = PK_FLOAT_CONST;
        entry.floatValue = value;
    }
    else
    {
        int32_t value = 0;
        // The digits carry no sign, as a minus is a prefix entry of its own, so just the upper
        // bound can be passed: 3000000000 becomes 2147483647.
        if (std::from_chars(begin, end, value).ec == std::errc::result_out_of_range) value = INT32_MAX;
        entry.kind = PK_INT_CONST;
        entry.intValue = value;
    }
}

void ZQ_StatementCompiler::compileName(Scope& s, const std::string& read)
{
    // An unresolved name stays pending and the next name read is appended to it.
    std::string name = s.pendingName + read;
    // The pending part and the new one may each be as long as the limit, so the joined name is cut
    // to it again.
    if (static_cast<int>(name.size()) > ZQ_ScriptLimits::kMaxScanName)
        name.resize(ZQ_ScriptLimits::kMaxScanName);
    s.pendingName.clear();

    // This test comes first because the characters behind the name decide: a variable with the
    // same name as the first part of a dotted name must not capture it.
    if (looksLikeObject())
    {
        compileObjectName(s, name);
        return;
    }
    if (const int type = parseType(name); type != NO_TYPE)
    {
        compileTypeWord(s, type);
        return;
    }
    // Variables are looked up before keywords, and keywords before a declaration is tried. "int
    // if" therefore ends in compileKeyword, which throws because a type was seen, and declares
    // nothing.
    if (ZQ_MachineVariable* variable = machine.findVariable(name))
    {
        compileVariable(s, variable);
        return;
    }
    if (isKeyword(name))
    {
        compileKeyword(s, name);
        return;
    }
    s.elseAllowed = false;
    if (followedByParen())
    {
        // A function that is already known is compiled as a call even behind a type word, so a
        // definition needs a name the keyword manager does not find.
        if (const ZQ_MachineFunction* found = machine.getKeywords().findFunction(name.c_str()))
        {
            const ZQ_MachineFunction function = *found; // the lookup record is reused
            compileFunctionCall(function);
        }
        else if (s.typeSeen)
            defineFunction(s, name);
        else
            throw Code(C::UnknownFunction);
        return;
    }
    if (s.typeSeen)
        compileDeclaration(s, name);
    else
        s.pendingName = name;
}

void ZQ_StatementCompiler::compileObjectName(Scope& s, const std::string& first)
{
    ZQ_STD::logPrintf("Object detected\n");
    if (s.typeSeen) throw Code(C::ObjectAfterType);
    std::string name = first;
    uint8_t indexRegisters[ZQ_ScriptLimits::kObjectParts] = {};
    int part = 0;
    // For "Osc[i].gain" the loop turns "Osc" into "Osc@", then "Osc@." and "Osc@.gain". The index
    // is known only when the script runs, so the name carries "@" in its place and the register
    // holding the value is noted under the current part: slot 0 behind the first name, slot 1
    // behind the first dotted part.
    for (;;)
    {
        const char c = reader.peek();
        if (c == '[')
        {
            reader.get();
            ZQ_ResultDescriptor index[2] = {{ZQ_ResultDescriptor::INT, 0}, {}};
            compileNested(INDEX, index);
            if (part < ZQ_ScriptLimits::kObjectParts)
                indexRegisters[part] = static_cast<uint8_t>(index[0].reg);
            name += '@';
        }
        else if (c == '.')
        {
            reader.get();
            name += '.';
            ++part;
            const char next = reader.peek();
            if (ZQ_ScriptReader::isDigit(next))
            {
                ZQ_STD::logPrintf("UGH! in '%s' read '%c' next '%c'\n", name.c_str(), next, reader.peek(1));
                throw Code(C::NumberAfterObjectPart);
            }
            if (next == '(') throw Code(C::ParenInObjectName);
            if (ZQ_ScriptReader::isNameStart(next)) name += reader.readName(reader.get());
        }
        else
            break;
    }
    if (part == 0) throw Code(C::ObjectWithoutMember);
    if (followedByParen())
    {
        compileMethodCall(name, indexRegisters);
        return;
    }
    // The lookup may create an accessor, so its memory is claimed beforehand; the limit then stops
    // a text full of dotted names before the object exists.
    machine.reserveMemory(ZQ_ScriptLimits::kAccessorBytes);
    ZQM_ObjectProperty* property = machine.getKeywords().findProperty(name.c_str());
    if (!property) throw Code(C::UnknownObject);
    for (int i = 0; i < ZQ_ScriptLimits::kObjectParts; ++i)
        property->indexRegisters[i] = indexRegisters[i];
    ZQ_PreCodeEntry& entry = list.current();
    entry.kind = property->intType ? PK_INT_PROPERTY : PK_FLOAT_PROPERTY;
    entry.accessor = property;
    entry.variable = nullptr;
}

void ZQ_StatementCompiler::compileMethodCall(const std::string& name, const uint8_t* indexRegisters)
{
    ZQ_STD::logPrintf("find '%s' for function\n", name.c_str());
    consumeParen();
    machine.reserveMemory(ZQ_ScriptLimits::kAccessorBytes);
    ZQM_ObjectMethod* method = machine.getKeywords().findMethod(name.c_str());
    if (!method) throw Code(C::UnknownObject);
    for (int i = 0; i < ZQ_ScriptLimits::kObjectParts; ++i)
        method->indexRegisters[i] = indexRegisters[i];
    const int length = method->signatureLength;
    // The first letter is the result and the others are arguments, so the length is bounded to
    // keep fillArgumentTypes inside the array below, with one entry left as its end.
    if (length < 1 || length > 1 + ZQ_ScriptLimits::kMethodArguments ||
        (method->signature[0] != 'F' && method->signature[0] != 'I'))
        throw Code(C::BadSignature);
    ZQ_ResultDescriptor arguments[ZQ_ScriptLimits::kMethodArguments + 1];
    fillArgumentTypes(method->signature, length, true, arguments);
    // The counters are noted before the arguments take registers, because finishCall goes back to
    // them.
    const int savedFloat = list.fIx;
    const int savedInt = list.iIx;
    // A signature of length 1 has no arguments, so ")" must follow, with blanks allowed before it.
    // Otherwise the number compiled has to match: "FI" needs exactly one argument.
    if (length < 2)
    {
        reader.skipBlanks();
        if (reader.get() != ')') throw Code(C::BadCallParen);
    }
    else if (compileNested(ARGUMENTS, arguments) != length - 1)
        throw Code(C::ArgumentCount);
    ZQ_MachineOperand operand;
    operand.accessor = method;
    finishCall(method->signature[0], arguments, savedFloat, savedInt,
               method->signature[0] == 'F' ? OP_CALL_OBJ_F : OP_CALL_OBJ_I, operand,
               ZQ_MachineHandlers::inst_objectFunc);
}

void ZQ_StatementCompiler::compileFunctionCall(const ZQ_MachineFunction& function)
{
    consumeParen();
    const int length = function.signatureLength;
    // A length of 16 means 15 arguments, which leaves the last descriptors of the array untouched
    // as the end mark.
    if (length < 1 || length > 16) throw Code(C::BadSignature);
    ZQ_ResultDescriptor arguments[17];
    fillArgumentTypes(function.signature, length, false, arguments);
    const int savedFloat = list.fIx;
    const int savedInt = list.iIx;
    const int count = compileNested(ARGUMENTS, arguments);
    ZQ_STD::logPrintf("NumArguments: %d - f_ix: %d, i_ix:%d\n", count, list.fIx, list.iIx);
    // "f()" gives a count of 0 through the empty case in endList, which fits a signature of length
    // 1.
    if (count != length - 1) throw Code(C::ArgumentCount);
    const char result = function.signature[0];
    if (result != 'F' && result != 'I') throw Code(C::BadSignature);
    ZQ_MachineOperand operand;
    operand.symbol = function.symbol;
    finishCall(result, arguments, savedFloat, savedInt, result == 'F' ? OP_CALL_F : OP_CALL_I, operand,
               function.handler);
}

// The call's registers b and a are its first float and int arguments; the result replaces them.
void ZQ_StatementCompiler::finishCall(char resultLetter, const ZQ_ResultDescriptor* arguments, int savedFloat,
                                      int savedInt, int opcode, ZQ_MachineOperand operand,
                                      ZQ_MachineHandler handler)
{
    // The counters go back to where they stood before the arguments, then on to the first argument
    // of each kind if there is one. With float arguments in registers 2 and 3, fIx becomes 2, so
    // the call gets b = 2 and the result is allocated from there. Array arguments count with the
    // ints, as the second test takes whatever is not FLOAT.
    list.fIx = savedFloat;
    list.iIx = savedInt;
    bool floatFound = false, intFound = false;
    for (const ZQ_ResultDescriptor* a = arguments; a->type != ZQ_ResultDescriptor::END; ++a)
    {
        if (a->type == ZQ_ResultDescriptor::FLOAT && !floatFound)
        {
            list.fIx = a->reg;
            floatFound = true;
        }
        else if (a->type != ZQ_ResultDescriptor::FLOAT && !intFound)
        {
            list.iIx = a->reg;
            intFound = true;
        }
    }
    // Both registers are read before the result is allocated, since allocating moves the counter.
    const int b = list.fIx;
    const int a = list.iIx;
    const uint8_t result = resultLetter == 'F' ? list.allocateFloat() : list.allocateInt();
    const int at = machine.emit(opcode, b, a, operand, handler);
    ZQ_STD::logPrintf("Creating %s f:%d, i:%d at code pos %d\n", opcodeName(opcode), b, a, at);
    ZQ_STD::logPrintf("result register: %d\n", result);
    // compileNested has put the pointer back to the entry where the call began, so the call now
    // stands there as an operand for the operator that follows.
    list.current().holdResult(resultLetter == 'F' ? PK_FLOAT_RESULT : PK_INT_RESULT, result);
}

void ZQ_StatementCompiler::compileTypeWord(Scope& s, int type)
{
    // A type word leaves the entry empty, so a second one may follow: "const int x" keeps the type
    // of "int" with x. After "const" alone the type is still -1, and compileDeclaration refuses
    // "const x".
    if ((s.mode != SECTION && s.mode != STATEMENT) || statementBegun(s)) throw Code(C::TypeNotAtStart);
    if (reader.peek() != ' ' && reader.peek() != '\t') throw Code(C::TypeWithoutBlank);
    s.declaredType = declaredTypeOf(type, s.declaredType);
    s.typeSeen = true;
}

void ZQ_StatementCompiler::compileVariable(Scope& s, ZQ_MachineVariable* variable)
{
    // A name behind a type word is meant as a new variable, so finding it among the visible ones
    // makes it a second declaration.
    if (s.typeSeen) throw Code(C::Redeclared);
    ZQ_PreCodeEntry& entry = list.current();
    entry.variable = variable;
    entry.accessor = nullptr;
    if (!variable->isArray())
    {
        entry.kind = variable->isInt() ? PK_INT_VAR : PK_FLOAT_VAR;
        return;
    }
    if (reader.peek() == '[')
    {
        reader.get();
        ZQ_ResultDescriptor index[2] = {{ZQ_ResultDescriptor::INT, 0}, {}};
        // The index is requested as an int, and the register it comes back in stays with the entry
        // until the writer handles the element.
        compileNested(INDEX, index);
        entry.kind = variable->isInt() ? PK_INT_ELEMENT : PK_FLOAT_ELEMENT;
        entry.indexRegister = static_cast<uint8_t>(index[0].reg);
        ZQ_STD::logPrintf("PrePointer after Arrayauswertung: %d, i_ix: %d r.Register: %d\n", list.pointer,
                          list.iIx, index[0].reg);
        return;
    }
    // A bare array name has no single value, so it is accepted as an argument and nowhere else.
    entry.kind = variable->isInt() ? PK_INT_ARRAY : PK_FLOAT_ARRAY;
    if (s.mode != ARGUMENTS) throw Code(C::WholeArray);
}

void ZQ_StatementCompiler::compileDeclaration(Scope& s, const std::string& name)
{
    if (prefixPending(s)) throw Code(C::DeclarationAfterPrefix);
    if (s.declaredType < 0) throw Code(C::NoType);
    int length = 0;
    if (reader.peek() == '[')
    {
        reader.get();
        reader.skipBlanks();
        std::string digits;
        // Eight digits at most keep std::stoi within range, since 99999999 fits an int. A ninth
        // digit is left unread and fails the test for "]".
        while (ZQ_ScriptReader::isDigit(reader.peek()) && digits.size() < 8)
            digits += reader.get();
        if (digits.empty()) throw Code(C::DeclarationFailed);
        if (reader.peek() != ']') throw Code(C::ArraySizeNotClosed);
        reader.get();
        length = std::stoi(digits);
        // Length 0 stands for a plain variable in this method, so "[0]" must not get through.
        if (length < 1) throw Code(C::BadArraySize);
    }
    ZQ_MachineVariable* variable = machine.declareVariable(name, s.declaredType, length);
    if (!variable) throw Code(C::DeclarationFailed);
    variable->level = level();
    ZQ_PreCodeEntry& entry = list.current();
    entry.variable = variable;
    entry.accessor = nullptr;
    entry.kind = length > 0 ? (variable->isInt() ? PK_INT_ARRAY : PK_FLOAT_ARRAY)
                            : (variable->isInt() ? PK_INT_VAR : PK_FLOAT_VAR);
    // This mark tells compileAssign that the entry is a fresh declaration, where an array may take
    // an initialiser list. It is also nonzero, so endStatement does not replace it with
    // OP_END_EXPR.
    entry.op = OP_DECLARED;
    const char next = reader.skipBlank();
    // typeSeen stays set over the comma, so in "int a, b;" the name b is declared with the same
    // type in an entry of its own. A semicolon or "=" is left for compileCharacter to read.
    if (next == ',')
    {
        reader.get();
        openEntry();
    }
    else if (next != ';' && next != '=')
        throw Code(C::BadDeclarator);
}

void ZQ_StatementCompiler::compileAssign(Scope& s)
{
    ZQ_PreCodeEntry& entry = list.current();
    const bool wholeArray = entry.kind == PK_FLOAT_ARRAY || entry.kind == PK_INT_ARRAY;
    // A list in braces is accepted right behind the declaration only. The type is dropped first so
    // that names among the elements are read as existing variables, not as redeclarations.
    if (wholeArray && entry.op == OP_DECLARED)
    {
        s.typeSeen = false;
        compileInitialiser(entry);
        return;
    }
    if (!entry.isOperand()) throw Code(C::AssignWithoutLeft);
    if (!entry.isAssignable()) throw Code(C::NotAssignable);
    if (entry.op == OP_DECLARED) s.typeSeen = false; // the initial value reads visible names
    compileOperator(OP_ASSIGN);
}

void ZQ_StatementCompiler::compileInitialiser(ZQ_PreCodeEntry& entry)
{
    ZQ_STD::logPrintf("it's a constant...\n");
    if (reader.skipBlanks() != '{') throw Code(C::NotAssignable);
    reader.get();
    ZQ_MachineVariable* array = entry.variable;
    const bool isFloat = entry.kind == PK_FLOAT_ARRAY;
    ZQ_ResultDescriptor elements[2] = {{isFloat ? ZQ_ResultDescriptor::FLOAT : ZQ_ResultDescriptor::INT, 0},
                                       {}};
    const int count = compileNested(INITIALISER, elements);
    ZQ_STD::logPrintf("NumArguments %d -> %s length %d\n", count, array->name, array->length);
    // Fewer elements than the array holds are accepted, and the loop below stores just those
    // given.
    if (count > array->length) throw Code(C::TooManyElements);
    ZQ_STD::logPrintf("Array init with %d arguments.... '%c' '%c'\n", count, reader.peek(), reader.peek(1));
    // The nested compile leaves the values in consecutive registers from elements[0].reg on. For
    // {1.5, 2.5} starting at register 0, the first pass loads index 0 and stores register 0, the
    // second loads index 1 and stores register 1.
    for (int k = 0; k < count; ++k)
    {
        const uint8_t index = list.allocateInt();
        machine.emit(OP_LOAD_CI, index, 0, k);
        machine.emit(isFloat ? OP_STORE_FA : OP_STORE_IA, elements[0].reg + k, index, array->slot);
    }
}

// After "+", "-", "*" or "/": with "=" behind, a compound assignment; else the operator between two
// operands. False when there is no left operand, which each character treats in its own way.
bool ZQ_StatementCompiler::compileArithmetic(char next, int op, int assignment)
{
    if (next == '=')
    {
        reader.get();
        compileCompound(assignment);
    }
    else if (list.current().isOperand())
        compileOperator(op);
    else
        return false;
    return true;
}

// "++" or "--": a prefix step before an operand still to come, a postfix one behind the one read.
void ZQ_StatementCompiler::compileStep(int prefixOp, const char* log, int postfixOp)
{
    reader.get();
    // Whether the current entry is empty decides the form. In "a+++b" the first two signs find a
    // and make a postfix step; the third finds the copy of a that compilePostfix opened and
    // becomes an addition.
    list.current().isEmpty() ? compilePrefix(prefixOp, log) : compilePostfix(postfixOp);
}

void ZQ_StatementCompiler::compileOperator(int op)
{
    // An operator is kept with the operand to its left, and the new entry waits for the right one.
    // "a + b;" thus becomes two entries, a with OP_ADD and b with OP_END_EXPR, the latter set by
    // endStatement.
    list.current().op = static_cast<uint8_t>(op);
    openEntry();
}

void ZQ_StatementCompiler::compileCompound(int op)
{
    if (!list.current().isAssignable()) throw Code(C::NotAssignable);
    compileOperator(op);
}

void ZQ_StatementCompiler::compilePrefix(int op, const char* log)
{
    ZQ_STD::logPrintf("%s", log);
    // A prefix takes an entry of its own without a value, so "-a * b" is three entries: the
    // negation, a with OP_MUL, and b.
    ZQ_PreCodeEntry& entry = list.current();
    entry.kind = PK_PREFIX;
    entry.op = static_cast<uint8_t>(op);
    openEntry();
}

// x++ is two entries for x: the first carries the step, the second the operator that follows.
void ZQ_StatementCompiler::compilePostfix(int op)
{
    ZQ_PreCodeEntry& entry = list.current();
    if (!entry.isAssignable()) throw Code(C::BadPostfix);
    // "x++ + y" becomes x with the step, x with OP_ADD, and y. The copy carries variable, accessor
    // and index register along, so an array element or property can be stepped the same way, and
    // its operator is cleared for the one still to come.
    ZQ_PreCodeEntry copy = entry;
    entry.op = static_cast<uint8_t>(op);
    ZQ_PreCodeEntry& second = openEntry();
    second = copy;
    second.op = 0;
}

void ZQ_StatementCompiler::compileParenthesis()
{
    ZQ_PreCodeEntry& entry = list.current();
    // A value directly before "(" has no operator between, as in "a (b)". When there was one,
    // compileOperator has already opened an empty entry, and the group goes there.
    if (entry.isOperand())
    {
        ZQ_STD::logPrintf("Parenthesis on ByteCodeType %d\n", entry.kind);
        throw Code(C::ParenAfterOperand);
    }
    if (entry.op != 0)
    {
        ZQ_STD::logPrintf("Err: PreCode[ %d ].opcode = %d - %s\n", list.pointer, entry.op,
                          opcodeName(entry.op));
        throw Code(C::ParenAfterOperator);
    }
    ZQ_STD::logPrintf("okay, going into Parens\n");
    // ANY leaves the type to the expression itself. The writer reports type and register through
    // the descriptor, and the entry then holds the group as a finished value.
    ZQ_ResultDescriptor result[2] = {{ZQ_ResultDescriptor::ANY, 0}, {}};
    if (compileNested(PARENTHESIS, result) == 0) throw Code(C::EmptyParenthesis);
    entry.holdResult(result[0].type == ZQ_ResultDescriptor::FLOAT ? PK_FLOAT_RESULT : PK_INT_RESULT,
                     static_cast<uint8_t>(result[0].reg));
}

void ZQ_StatementCompiler::endList(Scope& s)
{
    ZQ_PreCodeEntry& last = list.current();
    // An untouched first entry means nothing stood between the parentheses. A call without
    // arguments accepts the 0; grouping and "if" throw on it.
    if (list.pointer == s.start && last.isEmpty() && last.op == 0)
    {
        s.count = 0;
        s.done = true;
        return;
    }
    // Entries without a real operator get the end mark, the others keep theirs. In "f(a, b + c)"
    // the comma has already marked a, b keeps OP_ADD and c is marked here, which makes two marks
    // and so two arguments. In "(a + b)" only b is marked.
    const int marker = s.mode == ARGUMENTS ? OP_END_ARG : OP_END_EXPR;
    const int highest = s.mode == ARGUMENTS ? 1 : OP_DECLARED;
    int markers = 0;
    for (int k = s.start; k <= list.pointer; ++k)
    {
        if (list.entries[k].op <= highest) list.entries[k].op = static_cast<uint8_t>(marker);
        markers += list.entries[k].op == marker;
    }
    if (s.mode == ARGUMENTS)
        ZQ_STD::logPrintf("found %d x amm_AccTypeList\n", markers);
    else
        ZQ_STD::logPrintf("Compile_Parenthesis startPointer: %d PrePointer: %d IP: %d\n", s.start,
                          list.pointer, machine.getCodeSize());
    writer.writeLine(s.start, s.results);
    s.count = markers;
    s.done = true;
}

void ZQ_StatementCompiler::endIndex(Scope& s)
{
    if (s.mode != INDEX) throw Code(C::StrayCloseBracket);
    if (!s.results) throw Code(C::IndexWithoutResult);
    // As in endList, an entry without a real operator closes the expression, so in "[i + 1]" the i
    // keeps OP_ADD and the 1 gets the mark.
    for (int k = s.start; k <= list.pointer; ++k)
        if (list.entries[k].op <= OP_DECLARED) list.entries[k].op = OP_END_EXPR;
    writer.writeLine(s.start, s.results);
    s.count = 1;
    s.done = true;
}

// One element of an argument list or initialiser; `last` at the initialiser's "}".
void ZQ_StatementCompiler::endElement(Scope& s, bool last)
{
    ZQ_PreCodeEntry& entry = list.current();
    // Whole arrays are allowed as arguments but not as elements. For an initialiser, "{}" and a
    // comma before the closing brace are refused too, because the entry is empty.
    if (s.mode == ARGUMENTS)
        entry.op = OP_END_ARG;
    else
    {
        if (entry.isEmpty() || entry.kind == PK_FLOAT_ARRAY || entry.kind == PK_INT_ARRAY)
            throw Code(C::EmptyElement);
        entry.op = OP_END_EXPR;
    }
    // This count is final for an initialiser. For arguments, endList replaces it with the number
    // of marks it finds.
    ++s.count;
    if (!last)
    {
        // The line is written once, at the end of the list, so the values of earlier elements wait
        // as entries until then.
        openEntry();
        return;
    }
    writer.writeLine(s.start, s.results);
    s.done = true;
}

void ZQ_StatementCompiler::endStatement(Scope& s)
{
    ZQ_PreCodeEntry& entry = list.current();
    // A lone ";" produces no code. When a result is wanted, as for a loop condition or a return
    // value, the line goes to the writer even if it is empty.
    const bool empty = list.pointer == s.start && entry.isEmpty() && entry.op == 0;
    if (entry.op == 0) entry.op = OP_END_EXPR;
    if (empty && !s.results)
        ZQ_STD::logPrintf("nothing to write in Line %d\n", reader.getLine());
    else
    {
        writer.writeLine(s.start, s.results);
        machine.emit(OP_EOL, 0, 0, reader.getLine());
    }
    list.reset(s.start, list.pointer);
    list.pointer = s.start;
    // Registers are counted from 0 again for the next statement. A loop condition or return value
    // compiled this way is still intact, because compileFor and compileReturn emit the record that
    // reads it straight after.
    list.fIx = list.iIx = 0;
    s.typeSeen = false;
    s.declaredType = -1;
    if (statementEnds(s))
    {
        ZQ_STD::logPrintf("returning from Compile_Scope after ; in line %d\n", reader.getLine());
        s.done = true;
    }
}

void ZQ_StatementCompiler::openBlock(Scope& s)
{
    // A block may stand only where a statement could begin. Entering the scope raises the level,
    // which keeps statementEnds false until the matching brace.
    if ((s.mode != SECTION && s.mode != STATEMENT) || statementBegun(s) || s.typeSeen)
        throw Code(C::BraceInStatement);
    ZQ_STD::logPrintf("{ in line %d PrePointer %d\n", reader.getLine(), list.pointer);
    machine.enterScope();
}

void ZQ_StatementCompiler::closeBlock(Scope& s)
{
    // The level test refuses a brace that was not opened within this scope, such as one right
    // behind "if (x)".
    if ((s.mode != SECTION && s.mode != STATEMENT) || statementBegun(s) || s.typeSeen ||
        level() <= s.startLevel)
        throw Code(C::CloseBraceInStatement);
    ZQ_STD::logPrintf("} in line %d PrePointer %d\n", reader.getLine(), list.pointer);
    ZQ_STD::logPrintf("closing scope... line %d\n", reader.getLine());
    machine.leaveScope();
    if (statementEnds(s))
    {
        ZQ_STD::logPrintf("returning from Compile_Scope in line %d\n", reader.getLine());
        s.done = true;
    }
}

void ZQ_StatementCompiler::compileKeyword(Scope& s, const std::string& word)
{
    // "if" and "else" are left out here because compileIf and compileElse set the flag themselves,
    // and compileElse has to read it first.
    if (word == "for" || word == "break") s.elseAllowed = false;
    // A pending "++" or "--" would also count as a begun statement, so it is tested first to get
    // its own error code.
    if (prefixPending(s)) throw Code(C::KeywordAfterPrefix);
    if (statementBegun(s) || s.typeSeen) throw Code(C::KeywordInStatement);
    if (word == "if")
        compileIf(s);
    else if (word == "else")
        compileElse(s);
    else if (word == "for")
        compileFor(s);
    else if (word == "break")
        compileBreak(s);
    else
        compileReturn(s);
}

void ZQ_StatementCompiler::compileBody()
{
    // One statement or one braced block. statementEnds decides where it stops, by comparing with
    // the level at this call.
    compileScope(STATEMENT, nullptr);
}

// A statement that ends a mode-1 compile is complete unless an "else" may still follow.
void ZQ_StatementCompiler::finishCompound(Scope& s)
{
    // No value is needed beyond this point except the register an "else" tests, and compileElse
    // reads that one with the first record it emits.
    list.fIx = list.iIx = 0;
    if (!statementEnds(s)) return;
    // Staying open lets this scope read the "else", so in "if (a) if (b) x = 1; else x = 2;" it
    // belongs to the inner "if". The look ahead passes blanks, line ends and comments without
    // consuming them.
    if (s.elseAllowed && reader.wordAt(reader.skipSpaceAhead(), "else")) return;
    s.done = true;
}

void ZQ_StatementCompiler::compileIf(Scope& s)
{
    expectKeywordParen();
    ZQ_ResultDescriptor condition[2] = {{ZQ_ResultDescriptor::INT, 0}, {}};
    if (compileNested(PARENTHESIS, condition) == 0) throw Code(C::EmptyParenthesis);
    if (condition[0].type != ZQ_ResultDescriptor::INT) throw Code(C::ConditionNotInt);
    const uint8_t r = static_cast<uint8_t>(condition[0].reg);
    // The distance is unknown until the body is compiled. With the branch at 10, the body in 11 to
    // 14 and the load at 15, patchBranch stores 6. A false condition jumps over the load, so r
    // still holds 0 and an "else" runs. A true one runs the body, which may reuse r for its own
    // values, and the load then sets it to 1.
    const int branch = machine.emit(OP_BRANCH_FALSE, r);
    compileBody();
    machine.emit(OP_LOAD_CI, r, 0, 1); // the body ran: an "else" must not
    const int distance = patchBranch(branch);
    ZQ_STD::logPrintf("if not taken branches %d ByteCodes to to %d\n", distance, machine.getCodeSize());
    s.elseAllowed = true;
    s.elseRegister = r;
    finishCompound(s);
}

void ZQ_StatementCompiler::compileElse(Scope& s)
{
    if (!s.elseAllowed) throw Code(C::ElseWithoutIf);
    s.elseAllowed = false;
    // The register is 1 if the body of the "if" ran and 0 if it was skipped, so this branch passes
    // over the else part in the first case.
    const int branch = machine.emit(OP_BRANCH_TRUE, s.elseRegister);
    compileBody();
    const int distance = patchBranch(branch);
    ZQ_STD::logPrintf("if taken branches else %d ByteCodes to to %d\n", distance, machine.getCodeSize());
    finishCompound(s);
}

void ZQ_StatementCompiler::compileFor(Scope& s)
{
    expectKeywordParen();
    // The former value is put back at the end, so that a "break" behind an inner loop still counts
    // as inside the outer one.
    const bool wasInsideFor = insideFor;
    insideFor = true;
    // The scope is entered before the head is compiled, so a variable declared there lives through
    // condition, body and step and goes with the loop.
    machine.enterScope();
    compileBody(); // initialisation, up to ";"
    // The records are laid out as initialisation, condition, exit branch, body, step and jump
    // back. The jump returns to this position, so the initialisation runs once and the condition
    // before each round.
    const int top = machine.getCodeSize();
    ZQ_ResultDescriptor condition[2] = {{ZQ_ResultDescriptor::INT, 0}, {}};
    compileScope(STATEMENT, condition);
    const int exitBranch = machine.emit(OP_BRANCH_FALSE, condition[0].reg);

    // The step is compiled after the body, reading the head's closing ")" as ";".
    const int stepStart = reader.getPosition();
    const int stepLine = reader.getLine();
    // The step is only scanned for now. Counting parentheses finds the one that closes the head,
    // so in "i = f(i))" the first ")" belongs to the call and the second ends the scan. Reading
    // with get keeps the line count right.
    for (int depth = 0;;)
    {
        if (reader.atEnd()) throw Code(C::SectionEndInList);
        if (reader.getPosition() - stepStart > ZQ_ScriptLimits::kMaxForStep) throw Code(C::StepTooLong);
        const char c = reader.peek();
        if (c == ')' && depth == 0) break;
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        reader.get();
    }
    if (reader.getPosition() - stepStart > ZQ_ScriptLimits::kMaxForStep) throw Code(C::StepTooLong);
    const int stepEnd = reader.getPosition();
    reader.get();
    ZQ_STD::logPrintf("Starting FOR in line %d\n", reader.getLine());
    compileBody();
    ZQ_STD::logPrintf("Finished FOR in line %d\n", reader.getLine());
    const int bodyEnd = reader.getPosition();
    const int bodyEndLine = reader.getLine();
    // The reader goes back to the step with its own line number, so errors and line records name
    // the line it stands in. The pushed position makes the closing ")" end the statement, and an
    // empty step is then an empty statement. Afterwards the reader continues behind the body.
    reader.setPosition(stepStart);
    reader.setLine(stepLine);
    reader.pushSemicolon(stepEnd);
    compileBody();
    reader.popSemicolon();
    reader.setPosition(bodyEnd);
    reader.setLine(bodyEndLine);

    const int back = machine.emit(OP_BRANCH);
    // The distance is negative: with top at 5 and this record at 20 it is -15.
    machine.record(back).operand.i = top - back;
    const int end = machine.getCodeSize();
    // The exit lands behind the jump back, so end has to be taken after that record was emitted.
    machine.record(exitBranch).operand.i = end - exitBranch;
    // Open breaks in the body get their distance now: one at 12 with the end at 21 jumps 9. Inner
    // loops have already marked theirs as finished, so those still open belong to this loop.
    for (int k = exitBranch; k < end; ++k)
    {
        ZQ_MachineInstruction& r = machine.record(k);
        if (r.kind == ZQ_MachineInstruction::kOpenBreak && r.opcode == OP_BRANCH)
        {
            r.kind = ZQ_MachineInstruction::kFinished;
            r.operand.i = end - k;
        }
    }
    machine.leaveScope();
    insideFor = wasInsideFor;
    finishCompound(s);
}

void ZQ_StatementCompiler::compileBreak(Scope& s)
{
    if (!insideFor) throw Code(C::BreakOutsideLoop);
    if (s.mode != STATEMENT) throw Code(C::BreakInExpression);
    // The semicolon is consumed here, so endStatement does not see it and finishCompound has to
    // end the scope instead.
    if (reader.skipBlank() != ';') throw Code(C::BreakWithoutSemicolon);
    reader.get();
    // The operand is a placeholder. The mark on the record lets compileFor find it once the end of
    // the loop is known.
    const int at = machine.emit(OP_BRANCH, 0, 0, 1);
    machine.record(at).kind = ZQ_MachineInstruction::kOpenBreak;
    finishCompound(s);
}

void ZQ_StatementCompiler::compileReturn(Scope& s)
{
    if (!insideFunction) throw Code(C::ReturnOutsideFunction);
    if (functionResult[0].type == ZQ_ResultDescriptor::END) throw Code(C::ReturnWithoutResult);
    list.current() = ZQ_PreCodeEntry{};
    // The expression is compiled up to its semicolon for the function's result type, and the
    // descriptor then names the register holding the value.
    compileScope(STATEMENT, functionResult);
    // The caller takes register 0; an expression with a call in it leaves its value higher up.
    if (functionResult[0].reg != 0)
        machine.emit(functionResult[0].type == ZQ_ResultDescriptor::INT ? OP_MOVE_II : OP_MOVE_FF, 0,
                     functionResult[0].reg);
    machine.emit(OP_RTS);
    // The nested compile consumed the semicolon for its own scope, so the scope around the return
    // has to be ended separately.
    if (statementEnds(s))
    {
        ZQ_STD::logPrintf("returning from Compile_Scope after RETURN(); in line %d\n", reader.getLine());
        s.done = true;
    }
}

void ZQ_StatementCompiler::defineFunction(Scope& s, const std::string& name)
{
    // A section may define one function, and a function cannot contain another.
    if (functionInSection || insideFunction) throw Code(C::SecondFunction);
    if (s.declaredType < 0) throw Code(C::NoType);
    if (static_cast<int>(name.size()) > ZQ_ScriptLimits::kMaxNameLength) throw Code(C::DeclarationFailed);
    functionInSection = true;
    ZQ_STD::logPrintf("entering Function definition for '%s'", name.c_str());
    // The body lies in the middle of the section's code, so the section needs a branch around it.
    // It is patched after the closing return.
    const int skip = machine.emit(OP_BRANCH);
    machine.reserveMemory(sizeof(ZQ_Symbol));
    // The code position is taken after the branch was emitted, so the symbol points at the first
    // record of the body: with the branch at 8 it holds 9.
    auto symbol = std::make_unique<ZQ_Symbol>(name.c_str(), machine.getCodeSize());
    symbol->addLetter(typeLetter(s.declaredType));
    // The scope is entered before the parameters are read, so they are declared at the function's
    // level and go when it is left.
    machine.enterScope();
    ZQ_STD::logPrintf("gonna Compile_FunctionArgs\n");
    consumeParen();
    compileParameters(*symbol);
    ZQ_STD::logPrintf("Okay, Symbol '%s' has %d Arguments: %s\n", symbol->name, symbol->signatureLength - 1,
                      std::string(symbol->signature, symbol->signatureLength).c_str());
    // release gives the symbol up to the keyword manager, and the reference keeps its signature
    // readable below. It is handed over once the signature is complete and before the body is
    // compiled.
    ZQ_Symbol& defined = *symbol;
    machine.getKeywords().addSymbol(symbol.release());

    const bool wasInsideFor = insideFor;
    insideFor = false; // a break in the body may not leave a loop around the definition
    insideFunction = true;
    list.fIx = list.iIx = 0;
    const char result = defined.signature[0];
    // A string function gets a descriptor no move serves; calling it is refused anyway.
    const int resultType = result == 'F'   ? int{ZQ_ResultDescriptor::FLOAT}
                           : result == 'I' ? int{ZQ_ResultDescriptor::INT}
                                           : int{ZQ_MachineVariables::TYPE_STRING};
    functionResult[0] = {resultType, 0};
    functionResult[1] = {};
    compileBody();
    insideFunction = false;
    insideFor = wasInsideFor;
    machine.leaveScope();
    // A body need not end with a return. After "if (a) return 1;" the last record is the load from
    // compileIf, so a return is added behind it.
    if (machine.record(machine.getCodeSize() - 1).opcode != OP_RTS) machine.emit(OP_RTS);
    patchBranch(skip);

    list.fIx = list.iIx = 0;
    s.typeSeen = false;
    s.declaredType = -1;
    if (statementEnds(s)) s.done = true;
}

void ZQ_StatementCompiler::compileParameters(ZQ_Symbol& symbol)
{
    bool typeSeen = false;
    int declaredType = -1;
    for (;;)
    {
        // Blanks, tabs and line ends may stand before each type or name, so a list can run over
        // several lines.
        while (reader.peek() == ' ' || reader.peek() == '\t' || reader.peek() == '\n' ||
               reader.peek() == '\r')
            reader.get();
        if (reader.atEnd()) throw Code(C::SectionEndInList);
        const char c = reader.get();
        // The closing parenthesis is no name start, so an empty list is refused and a function has
        // at least one parameter.
        if (!ZQ_ScriptReader::isNameStart(c))
        {
            ZQ_STD::logPrintf("parsing into Compile_FunctionArgs: '%c' '%c'\n", c, reader.peek());
            throw Code(C::BadParameterList);
        }
        const std::string name = reader.readName(c);
        if (const int type = parseType(name); type != NO_TYPE)
        {
            if (reader.peek() != ' ' && reader.peek() != '\t') throw Code(C::TypeWithoutBlank);
            declaredType = declaredTypeOf(type, declaredType);
            typeSeen = true;
            ZQ_STD::logPrintf("found function Arg %d\n", symbol.signatureLength);
            continue;
        }
        if (!typeSeen) throw Code(C::BadParameterList);
        // A parameter may not repeat a name that is already visible, be it an outer variable or an
        // earlier parameter.
        if (machine.findVariable(name)) throw Code(C::Redeclared);
        if (reader.peek() == '[') throw Code(C::BadParameterList);
        if (declaredType < 0) throw Code(C::NoType);
        ZQ_MachineVariable* variable = machine.declareVariable(name, declaredType, 0);
        if (!variable) throw Code(C::DeclarationFailed);
        variable->level = level();
        if (!symbol.addLetter(variable->isInt() ? 'I' : 'F')) throw Code(C::BadParameterList);
        // The result letter holds index 0, so after adding a letter the last index is that of this
        // parameter. For "float f(int n, float x)" the signature is "FIF", with the slot of n at
        // index 1 and that of x at index 2.
        symbol.parameterSlots[symbol.signatureLength - 1] = variable->slot;

        const char next = reader.skipBlank();
        if (next == ',')
        {
            reader.get();
            // The type does not carry over the comma: "int a, b" is refused, and each parameter
            // needs its own type word.
            typeSeen = false;
            declaredType = -1;
            continue;
        }
        if (next == ')')
        {
            reader.get();
            ZQ_STD::logPrintf("returning from Compile_Scope in line %d\n", reader.getLine());
            return;
        }
        ZQ_STD::logPrintf("ugh, strange end of FunctionArgs definition: '%c' '%c' in line %d\n", next,
                          reader.peek(1), reader.getLine());
        throw Code(C::BadParameterList);
    }
}

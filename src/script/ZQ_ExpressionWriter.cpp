/*
 * Compiles a stretch of the PreCode list into machine records in fixed phases. An entry pairs an
 * operand with the operator that follows it, so joining two entries means computing into the left
 * one's register and handing it the right one's operator. The opcode table steers this through
 * each operator's precedence and operand class. The phase order decides which reads see which side
 * effects, so phases cannot be swapped freely.
 */
#include "script/ZQ_ExpressionWriter.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_MachineOpcodes.h"
#include "script/ZQ_MachineVariable.h"
#include "script/ZQ_ScriptConvert.h"

namespace
{
// Precedence classes of the opcode table; a smaller number binds tighter. Markers rank behind the
// binary classes, so joining stops at the end of an expression or argument.
constexpr int kPostfixClass = 1;
constexpr int kPrefixClass = 4;
constexpr int kFirstBinaryClass = 5;
constexpr int kLastBinaryClass = 12;
constexpr int kMarkerClass = 13;

int precedenceOf(int op)
{
    return opcodeInfo(op).precedence;
}

int operandClassOf(int op)
{
    return opcodeInfo(op).a;
}

// Steps such as ++ also write back, but they have a class of their own and are handled apart from
// assignments.
bool isAssignment(int op)
{
    const int a = operandClassOf(op);
    return precedenceOf(op) == kLastBinaryClass && (a == ZQ_CLASS_STORES || a == ZQ_CLASS_COMPOUND);
}

// Arrays are tested first, because the last line would pass them off as single values.
int resultTypeOf(const ZQ_PreCodeEntry& entry)
{
    if (entry.kind == PK_FLOAT_ARRAY) return ZQ_ResultDescriptor::FLOAT_ARRAY;
    if (entry.kind == PK_INT_ARRAY) return ZQ_ResultDescriptor::INT_ARRAY;
    return entry.holdsInt() ? ZQ_ResultDescriptor::INT : ZQ_ResultDescriptor::FLOAT;
}

// In the opcode names the target's type comes first: OP_MOVE_IF puts a float value into an int
// register.
int moveOpcode(bool targetInt, bool valueInt)
{
    if (targetInt) return valueInt ? OP_MOVE_II : OP_MOVE_IF;
    return valueInt ? OP_MOVE_FI : OP_MOVE_FF;
}

const char* nameOf(const ZQ_PreCodeEntry& entry)
{
    return entry.variable ? entry.variable->name : "";
}
} // namespace

// An accessor wins over a variable; with neither, the operand stays 0.
int ZQ_ExpressionWriter::emitOperand(int opcode, int b, int a, const ZQ_PreCodeEntry& entry)
{
    ZQ_MachineOperand operand;
    operand.i = 0;
    if (entry.accessor)
        operand.accessor = entry.accessor;
    else if (entry.variable)
        operand.i = entry.variable->slot;
    return machine.emit(opcode, b, a, operand);
}

void ZQ_ExpressionWriter::writeLine(int first, ZQ_ResultDescriptor* results)
{
    const int last = list.pointer;
    ZQ_PreCodeEntry* e = list.entries;
    ZQ_STD::logPrintf("Writing Line %d from %d to %d \t\t f_ix=%d, i_ix=%d\n", machine.getLine(), first, last,
                      list.fIx, list.iIx);

    // Phase 0: prefix slots describe the operand behind them; reserve the result registers.
    const int firstFloat = list.fIx;
    const int firstInt = list.iIx;
    // Runs backwards so that chained prefixes copy an entry that is already filled: in -~x the
    // slot of ~ takes x first, and the slot of - then copies it from there. Each slot keeps its
    // own operator.
    for (int k = last; k >= first; --k)
    {
        if (e[k].kind == PK_PREFIX && k < last)
        {
            const uint8_t op = e[k].op;
            e[k] = e[k + 1];
            e[k].op = op;
        }
        // Rewritten before the marker test, so that a declaration gets result registers like any
        // other expression end.
        if (e[k].op == OP_DECLARED) e[k].op = OP_END_EXPR;
        if (precedenceOf(e[k].op) == kMarkerClass)
        {
            // Both banks are reserved because the result type is not looked at yet. With two
            // markers and counters at 4 and 2, floats 4 and 5 and ints 2 and 3 are set aside;
            // operands start at 6 and 4.
            list.allocateFloat();
            list.allocateInt();
        }
    }

    // Phase 1: every operand into a register of its own.
    for (int k = first; k <= last; ++k)
    {
        // Prefix slots are not loaded themselves; applyPrefixes reaches them from their operand.
        if (precedenceOf(e[k].op) == kPrefixClass) continue;
        const int a = operandClassOf(e[k].op);
        // The target of a plain assignment needs a register but not its old value, so no load is
        // written. Compound targets do need the old value.
        if (a == ZQ_CLASS_STORES)
            e[k].valueRegister = e[k].holdsInt() ? list.allocateInt() : list.allocateFloat();
        else if (a == ZQ_CLASS_READS || a == ZQ_CLASS_COMPOUND || a == ZQ_CLASS_STEP)
        {
            // The prefixes must follow their load at once, because constant folding patches the
            // last record written.
            load(e[k]);
            applyPrefixes(first, k);
        }
    }

    // Phase 2: binary operators, tightest class first, left to right within a class.
    for (int precedence = kFirstBinaryClass; precedence <= kLastBinaryClass; ++precedence)
        applyBinaryClass(first, last, precedence);

    // Phase 3: postfix steps, after everything else has seen the old value.
    for (int k = first; k <= last; ++k)
    {
        if (precedenceOf(e[k].op) != kPostfixClass || !e[k].isAssignable()) continue;
        // The int form of an opcode directly follows its float form.
        machine.emit(e[k].op + (e[k].holdsInt() ? 1 : 0), e[k].valueRegister);
        store(e[k]);
    }

    // Phase 4: the values the caller asked for.
    if (results)
    {
        // Rewinding makes writeResults hand out the registers reserved in phase 0. No operand
        // loaded in phase 1 occupies them, so moving one result cannot overwrite another that is
        // still waiting.
        list.fIx = firstFloat;
        list.iIx = firstInt;
        writeResults(first, last, results);
    }

    // Phase 5: assignments that found no right operand still store.
    for (int k = first; k <= last; ++k)
        if (isAssignment(e[k].op)) store(e[k]);
    // Entries before first are left alone, so an enclosing expression can keep its own part of the
    // list.
    list.reset(first, last);
    list.pointer = first;
}

void ZQ_ExpressionWriter::load(ZQ_PreCodeEntry& entry)
{
    const int at = machine.getCodeSize();
    uint8_t r = 0;
    ZQ_MachineOperand constant;
    switch (entry.kind)
    {
    case PK_FLOAT_VAR:
        r = list.allocateFloat();
        ZQ_STD::logPrintf("> %d: Loading float %s -> %d\n", at, nameOf(entry), r);
        emitOperand(OP_LOAD_F, r, 0, entry);
        break;
    case PK_INT_VAR:
        r = list.allocateInt();
        emitOperand(OP_LOAD_I, r, 0, entry);
        break;
    case PK_FLOAT_ELEMENT:
        r = list.allocateFloat();
        ZQ_STD::logPrintf("> %d: Loading float %s[] %d -> %d\n", at, nameOf(entry), entry.indexRegister, r);
        emitOperand(OP_LOAD_FA, r, entry.indexRegister, entry);
        break;
    case PK_INT_ELEMENT:
        r = list.allocateInt();
        ZQ_STD::logPrintf("> %d: Loading int %s[] %d -> %d\n", at, nameOf(entry), entry.indexRegister, r);
        emitOperand(OP_LOAD_IA, r, entry.indexRegister, entry);
        break;
    case PK_FLOAT_ARRAY:
    case PK_INT_ARRAY: // a whole array is passed as its number
        r = list.allocateInt();
        machine.emit(OP_LOAD_CI, r, 0, entry.variable ? entry.variable->slot : 0);
        break;
    case PK_FLOAT_CONST:
        r = list.allocateFloat();
        ZQ_STD::logPrintf("> %d: Loading %.2f -> %d\n", at, static_cast<double>(entry.floatValue), r);
        constant.f = entry.floatValue;
        machine.emit(OP_LOAD_CF, r, 0, constant);
        break;
    case PK_INT_CONST:
        r = list.allocateInt();
        ZQ_STD::logPrintf("> %d: Loading %d -> %d\n", at, entry.intValue, r);
        machine.emit(OP_LOAD_CI, r, 0, entry.intValue);
        break;
    case PK_FLOAT_PROPERTY:
        r = list.allocateFloat();
        ZQ_STD::logPrintf("> %d: Loading Object -> f %d\n", at, r);
        emitOperand(OP_LOAD_OBJ_F, r, 0, entry);
        break;
    case PK_INT_PROPERTY:
        r = list.allocateInt();
        ZQ_STD::logPrintf("> %d: Loading Object -> i %d\n", at, r);
        emitOperand(OP_LOAD_OBJ_I, r, 0, entry);
        break;
    default: // results are in their register already
        ZQ_STD::logPrintf("BUG: Can't load specified type %d\n", entry.kind);
        // Returning here keeps the register already noted in the entry.
        return;
    }
    entry.valueRegister = r;
}

// Works outward from the operand, so the nearest prefix acts first: -~5 gives -6 and then 6. A
// step is stored before the next operand is loaded: with x = 3, ++x + x adds 4 and 4, while x +
// ++x adds 3 and 4.
void ZQ_ExpressionWriter::applyPrefixes(int first, int k)
{
    ZQ_PreCodeEntry* e = list.entries;
    ZQ_PreCodeEntry& operand = e[k];
    for (int j = k - 1; j >= first && precedenceOf(e[j].op) == kPrefixClass; --j)
    {
        ZQ_STD::logPrintf("found Prefix\n");
        ZQ_STD::logPrintf("Prefixing!\n");
        const int op = e[j].op;
        // Only the load record is patched, not the entry's own constant, so a further prefix
        // carries on from the patched number.
        if (operand.kind == PK_INT_CONST || operand.kind == PK_FLOAT_CONST)
        {
            // Folded into the constant of the load just written.
            ZQ_MachineOperand& value = machine.record(machine.getCodeSize() - 1).operand;
            if (operand.kind == PK_INT_CONST)
            {
                // The 64-bit arithmetic can hold the negation of -2147483648 until scriptWrap
                // brings it back to 32 bits.
                const int32_t v = value.i;
                value.i = op == OP_INC_F   ? scriptWrap(int64_t{v} + 1)
                          : op == OP_DEC_F ? scriptWrap(int64_t{v} - 1)
                          : op == OP_NEG_F ? scriptWrap(-int64_t{v})
                          : op == OP_NOT_F ? (v == 0 ? 1 : 0)
                                           : ~v;
            }
            else
            {
                const float v = value.f;
                value.f = op == OP_INC_F   ? v + 1.0f
                          : op == OP_DEC_F ? v - 1.0f
                          : op == OP_NEG_F ? -v
                          : op == OP_NOT_F ? (v != 0.0f ? 1.0f : 0.0f)
                                           : static_cast<float>(~scriptTruncate(v));
            }
        }
        else if (operand.isValue() || operand.kind == PK_FLOAT_PROPERTY || operand.kind == PK_INT_PROPERTY)
        {
            machine.emit(op + (operand.holdsInt() ? 1 : 0), operand.valueRegister);
            if (operandClassOf(op) == ZQ_CLASS_STEP && operand.isAssignable()) store(operand);
        }
        else
            ZQ_STD::logPrintf("WARNING: Prefixing non-Value Type in Line %d\n", machine.getLine());
    }
}

// Joins each operator of one class with the operand to its right. The left entry keeps the value
// and takes over the right one's operator, so it is tried again at once: 10 - 4 - 3 becomes 6 - 3
// and then 3.
void ZQ_ExpressionWriter::applyBinaryClass(int first, int last, int precedence)
{
    ZQ_PreCodeEntry* e = list.entries;
    for (int k = first; k <= last; ++k)
    {
        while (precedenceOf(e[k].op) == precedence)
        {
            // Entries of tighter classes, such as prefix slots, are stepped over to find the right
            // operand.
            int j = k + 1;
            while (j <= last && precedenceOf(e[j].op) < precedence)
                ++j;
            // Without a right operand the operator stays in place, which is how phase 5 finds an
            // unfinished assignment.
            if (j > last) break;
            ZQ_PreCodeEntry& left = e[k];
            ZQ_PreCodeEntry& right = e[j];
            if (left.isValue())
            {
                // The left type picks the form, and a table column b of 1 marks operators with
                // mixed forms. From base n: float with float is n, int with int n + 1, float with
                // int n + 2, int with float n + 3.
                int opcode = left.op + (left.holdsInt() ? 1 : 0);
                if (opcodeInfo(left.op).b == 1 && left.holdsInt() != right.holdsInt())
                {
                    ZQ_STD::logPrintf("type cast!\n");
                    opcode += 2;
                }
                ZQ_STD::logPrintf("%d performing %d: %d -> %s -> %d: %d\n", machine.getCodeSize(), opcode,
                                  left.valueRegister, opcodeName(opcode), right.valueRegister, j);
                machine.emit(opcode, left.valueRegister, right.valueRegister);
            }
            // The store has to come first: it needs the left entry's own operator and index
            // register, which the next lines replace.
            if (isAssignment(left.op)) store(left);
            left.op = right.op;
            left.indexRegister = right.indexRegister;
            right.op = OP_DONE;
        }
    }
}

// Elements are stored through the index register noted in the entry, so the index expression is
// not evaluated a second time.
void ZQ_ExpressionWriter::store(const ZQ_PreCodeEntry& entry)
{
    switch (entry.kind)
    {
    case PK_FLOAT_VAR:
        emitOperand(OP_STORE_F, entry.valueRegister, 0, entry);
        break;
    case PK_INT_VAR:
        emitOperand(OP_STORE_I, entry.valueRegister, 0, entry);
        break;
    case PK_FLOAT_ELEMENT:
        emitOperand(OP_STORE_FA, entry.valueRegister, entry.indexRegister, entry);
        break;
    case PK_INT_ELEMENT:
        emitOperand(OP_STORE_IA, entry.valueRegister, entry.indexRegister, entry);
        break;
    case PK_FLOAT_PROPERTY:
        emitOperand(OP_STORE_OBJ_F, entry.valueRegister, 0, entry);
        break;
    case PK_INT_PROPERTY:
        emitOperand(OP_STORE_OBJ_I, entry.valueRegister, 0, entry);
        break;
    case PK_FLOAT_RESULT:
    case PK_INT_RESULT:
        ZQ_STD::logPrintf("WARNING: Can't store a Result Code\n");
        break;
    // Constants and whole arrays end here without a record.
    default:
        break;
    }
}

void ZQ_ExpressionWriter::writeResults(int first, int last, ZQ_ResultDescriptor* results)
{
    ZQ_PreCodeEntry* e = list.entries;
    ZQ_ResultDescriptor* result = results;
    // The first entry may be a prefix slot; its kind is right because phase 0 copied the operand
    // into it.
    if (result->type == ZQ_ResultDescriptor::ANY)
    {
        result->type = resultTypeOf(e[first]);
        ZQ_STD::logPrintf("switched result->RegisterType to %d\n", result->type);
    }
    // This is the next register to be handed out. A list closed by OP_END_EXPR relies on it, since
    // only OP_END_ARG sets the register again below.
    result->reg = result->type == ZQ_ResultDescriptor::FLOAT ? list.fIx : list.iIx;
    for (int k = first; k <= last; ++k)
    {
        const int op = e[k].op;
        // Joined entries have passed their marker to the left, so the entry that carries it holds
        // the finished value.
        if (op != OP_END_EXPR && op != OP_END_ARG) continue;
        int target = 0;
        bool targetInt = true;
        switch (result->type)
        {
        case ZQ_ResultDescriptor::FLOAT:
            target = list.allocateFloat();
            targetInt = false;
            break;
        case ZQ_ResultDescriptor::INT:
            target = list.allocateInt();
            break;
        case ZQ_ResultDescriptor::FLOAT_ARRAY:
            if (e[k].kind != PK_FLOAT_ARRAY) ZQ_STD::logPrintf("WARNING: expected float[]\n");
            target = list.allocateInt();
            break;
        case ZQ_ResultDescriptor::INT_ARRAY:
            if (e[k].kind != PK_INT_ARRAY) ZQ_STD::logPrintf("WARNING: expected int[]\n");
            target = list.allocateInt();
            break;
        default:
            targetInt = false;
            break;
        }
        const bool valueInt = e[k].holdsInt();
        // Float 3 and int 3 are different registers, so number and bank must both match before the
        // move can be left out.
        if (e[k].valueRegister != target || valueInt != targetInt)
            machine.emit(moveOpcode(targetInt, valueInt), target, e[k].valueRegister);
        if (op == OP_END_ARG)
        {
            result->reg = target;
            ZQ_STD::logPrintf("result[ %d ].Register = %d\n", static_cast<int>(result - results), target);
            // Stops at the last descriptor before END, so surplus arguments share its type and
            // overwrite its register number.
            if (result[1].type != ZQ_ResultDescriptor::END) ++result;
        }
    }
}

/*
 * Implements the rows of the opcode table as small functions and builds, at compile time, the
 * table that maps each opcode to its function. emit asks forOpcode for the handler and stores it
 * in the record, so running code needs no lookup. A handler reads its operands from the current
 * record, works on the machine's registers or variables, and returns through next or jumpBy to
 * continue the chain, or false to end it. Arithmetic rows come in families of four operand-type
 * pairs, generated from one operation struct by binary and setFamily.
 */
#include "script/ZQ_MachineHandlers.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQM_ObjectMethod.h"
#include "script/ZQM_ObjectProperty.h"
#include "script/ZQ_MachineCompiler.h"
#include "script/ZQ_MachineOpcodes.h"
#include "script/ZQ_ScriptConvert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

namespace
{
using M = ZQ_MachineCompiler;

// Does not move ip; runChain steps past the record after the chain has ended.
bool endChain(M&)
{
    return false;
}

bool nop(M& m)
{
    return m.next();
}

// The distance counts from the jump's own record, not from the one behind it: distance 1 is the
// next record, and 0 would repeat the jump until the chain limit stops the run.
bool jump(M& m)
{
    return m.jumpBy(m.current().operand.i);
}

// The condition is taken from an int register, so a float condition has to be moved to one first.
bool branchTrue(M& m)
{
    const auto& r = m.current();
    return m.ireg(r.b) != 0 ? m.jumpBy(r.operand.i) : m.next();
}

bool branchFalse(M& m)
{
    const auto& r = m.current();
    return m.ireg(r.b) == 0 ? m.jumpBy(r.operand.i) : m.next();
}

bool callFunction(M& m)
{
    return m.callFunction();
}

// Inside a call this returns true with ip already behind the call record; outside one it returns
// false and merely ends the chain.
bool returnFromFunction(M& m)
{
    return m.returnFromFunction();
}

// ---- loads and stores, in the row's type: float or int32_t

template <typename T> constexpr bool isFloat = std::is_same_v<T, float>;

// Hands out a reference, so the same helper serves as source and as target in the load and store
// templates below.
template <typename T> T& reg(M& m, uint8_t r)
{
    if constexpr (isFloat<T>)
        return m.freg(r);
    else
        return m.ireg(r);
}

template <typename T> T& variable(M& m, int slot)
{
    if constexpr (isFloat<T>)
        return m.floatValue(slot);
    else
        return m.intValue(slot);
}

template <typename T> T* arrayOf(M& m, int number, int& length)
{
    if constexpr (isFloat<T>)
        return m.floatArray(number, length);
    else
        return m.intArray(number, length);
}

// The slot is used without a range check, unlike an array index: the compiler must emit only slots
// it got from a declaration.
template <typename T> bool loadVariable(M& m)
{
    reg<T>(m, m.current().b) = variable<T>(m, m.current().operand.i);
    return m.next();
}

template <typename T> bool storeVariable(M& m)
{
    variable<T>(m, m.current().operand.i) = reg<T>(m, m.current().b);
    return m.next();
}

// The element register a indexes, null outside the array: a load then reads 0 and a store writes nothing.
template <typename T> T* element(M& m)
{
    const auto& r = m.current();
    // Set by the array lookup in every case. An undeclared array reports length 0, so the index
    // test fails before data is used. With length 4, indexes -1 and 4 both give null.
    int length;
    T* data = arrayOf<T>(m, r.operand.i, length);
    const int32_t index = m.ireg(r.a);
    return index >= 0 && index < length ? data + index : nullptr;
}

template <typename T> bool loadElement(M& m)
{
    const T* found = element<T>(m);
    reg<T>(m, m.current().b) = found ? *found : T{};
    return m.next();
}

template <typename T> bool storeElement(M& m)
{
    if (T* found = element<T>(m)) *found = reg<T>(m, m.current().b);
    return m.next();
}

template <typename T> bool loadConstant(M& m)
{
    const ZQ_MachineOperand& operand = m.current().operand;
    // The operand is a union, so the member read here must be the one the compiler stored for this
    // opcode.
    if constexpr (isFloat<T>)
        reg<T>(m, m.current().b) = operand.f;
    else
        reg<T>(m, m.current().b) = operand.i;
    return m.next();
}

// Fetches the record's accessor and loads its index values on each access, before the value is
// read or written, since the registers behind them may have changed since the last run of this
// record. The cast is unchecked: property opcodes must carry a ZQM_ObjectProperty.
ZQM_ObjectProperty& property(M& m)
{
    auto* accessor = static_cast<ZQM_ObjectProperty*>(m.current().operand.accessor);
    accessor->loadIndexValues(m);
    return *accessor;
}

template <typename T> bool loadProperty(M& m)
{
    ZQM_ObjectProperty& from = property(m);
    if constexpr (isFloat<T>)
        reg<T>(m, m.current().b) = from.getFloat();
    else
        reg<T>(m, m.current().b) = from.getInt();
    return m.next();
}

template <typename T> bool storeProperty(M& m)
{
    ZQM_ObjectProperty& to = property(m);
    if constexpr (isFloat<T>)
        to.setFloat(reg<T>(m, m.current().b));
    else
        to.setInt(reg<T>(m, m.current().b));
    return m.next();
}

// ---- unary rows on register b

template <int Step> bool stepFloat(M& m)
{
    // From 2^24 on a float can no longer count by ones: 16777216 plus 1 stays 16777216.
    m.freg(m.current().b) += static_cast<float>(Step);
    return m.next();
}

template <int Step> bool stepInt(M& m)
{
    int32_t& value = m.ireg(m.current().b);
    // Adding in 64 bits avoids signed overflow, which C++ leaves undefined: 2147483647 + 1 is
    // formed exactly and then wraps to -2147483648.
    value = scriptWrap(int64_t{value} + Step);
    return m.next();
}

bool negateFloat(M& m)
{
    float& value = m.freg(m.current().b);
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Flips only the sign bit, so 0.0 becomes -0.0. The copies through memcpy give access to the
    // bits without breaking the aliasing rules.
    bits ^= 0x80000000u;
    std::memcpy(&value, &bits, 4);
    return m.next();
}

bool negateInt(M& m)
{
    int32_t& value = m.ireg(m.current().b);
    // Widened first, because the negative of INT_MIN does not fit in 32 bits; it wraps back to
    // INT_MIN.
    value = scriptWrap(-int64_t{value});
    return m.next();
}

bool notFloat(M& m)
{
    float& value = m.freg(m.current().b);
    value = value != 0.0f ? 1.0f : 0.0f;
    return m.next();
}

bool notInt(M& m)
{
    int32_t& value = m.ireg(m.current().b);
    value = value == 0 ? 1 : 0;
    return m.next();
}

// Goes through an int, as floats have no bitwise operators: 5.0 becomes 5, then -6, then -6.0.
bool complementFloat(M& m)
{
    float& value = m.freg(m.current().b);
    value = static_cast<float>(~scriptTruncate(value));
    return m.next();
}

bool complementInt(M& m)
{
    int32_t& value = m.ireg(m.current().b);
    value = ~value;
    return m.next();
}

// ---- moves: register b := register a

bool moveFloatFloat(M& m)
{
    m.freg(m.current().b) = m.freg(m.current().a);
    return m.next();
}

bool moveIntInt(M& m)
{
    // Through a 32-bit float, so ints beyond 2^24 lose their low bits.
    m.ireg(m.current().b) = scriptTruncate(static_cast<float>(m.ireg(m.current().a)));
    return m.next();
}

bool moveFloatInt(M& m)
{
    m.freg(m.current().b) = static_cast<float>(m.ireg(m.current().a));
    return m.next();
}

bool moveIntFloat(M& m)
{
    m.ireg(m.current().b) = scriptTruncate(m.freg(m.current().a));
    return m.next();
}

// ---- binary families: register b (left) op= register a (right), in the left operand's type

struct Multiply
{
    // The product of two 32-bit ints always fits in 64 bits; 65536 * 65536 is formed exactly and
    // then wraps to 0.
    static int32_t onInt(int32_t x, int32_t y) { return scriptWrap(int64_t{x} * y); }
    static float onFloat(float x, float y) { return x * y; }
};
struct Divide
{
    // Division by zero gives 0 and INT_MIN / -1 wraps to INT_MIN: the hardware would trap.
    static int32_t onInt(int32_t x, int32_t y) { return y == 0 ? 0 : scriptWrap(int64_t{x} / y); }
    // No test for zero is needed here: IEEE floats give an infinity or NaN instead of trapping.
    static float onFloat(float x, float y) { return x / y; }
};
struct Modulo
{
    // The result takes the sign of the left operand, so -7 % 3 is -1. Widening to 64 bits keeps
    // INT_MIN % -1 from trapping, and the remainder always fits back into 32 bits.
    static int32_t onInt(int32_t x, int32_t y) { return y == 0 ? 0 : static_cast<int32_t>(int64_t{x} % y); }
    static float onFloat(float x, float y)
    {
        // Works on the int parts, so a right operand of 0.5 counts as 0 and gives 0.0.
        return static_cast<float>(onInt(scriptTruncate(x), scriptTruncate(y)));
    }
};
struct Add
{
    static int32_t onInt(int32_t x, int32_t y) { return scriptWrap(int64_t{x} + y); }
    static float onFloat(float x, float y) { return x + y; }
};
struct Subtract
{
    static int32_t onInt(int32_t x, int32_t y) { return scriptWrap(int64_t{x} - y); }
    static float onFloat(float x, float y) { return x - y; }
};
struct ShiftLeft
{
    static int32_t onInt(int32_t x, int32_t y)
    {
        // Shifting as unsigned avoids undefined results for negative or overflowing values. The
        // mask keeps the count within 0 to 31, as a shift by 32 or more is undefined too: a count
        // of 33 shifts by 1.
        return static_cast<int32_t>(static_cast<uint32_t>(x) << (y & 31));
    }
    static float onFloat(float x, float y)
    {
        return static_cast<float>(onInt(scriptTruncate(x), scriptTruncate(y)));
    }
};
struct ShiftRight
{
    // A negative left operand keeps its sign: -8 >> 1 is -4.
    static int32_t onInt(int32_t x, int32_t y) { return x >> (y & 31); }
    static float onFloat(float x, float y)
    {
        return static_cast<float>(onInt(scriptTruncate(x), scriptTruncate(y)));
    }
};
// The result replaces the left operand in its own type, so comparing floats leaves 1.0 or 0.0 in a
// float register, not an int.
template <class Compare> struct Comparison
{
    static int32_t onInt(int32_t x, int32_t y) { return Compare{}(x, y) ? 1 : 0; }
    static float onFloat(float x, float y) { return Compare{}(x, y) ? 1.0f : 0.0f; }
};
template <class Bits> struct Bitwise
{
    static int32_t onInt(int32_t x, int32_t y) { return Bits{}(x, y); }
    static float onFloat(float x, float y)
    {
        // Both operands pass through int: 6.0 & 3.0 gives 2.0. Results beyond 2^24 may be rounded
        // on the way back to float.
        return static_cast<float>(Bits{}(scriptTruncate(x), scriptTruncate(y)));
    }
};
// Both operands have already been computed into registers when this row runs, so the row itself
// skips no evaluation.
struct LogicalAnd
{
    static int32_t onInt(int32_t x, int32_t y) { return x != 0 && y != 0; }
    static float onFloat(float x, float y) { return x != 0.0f && y != 0.0f ? 1.0f : 0.0f; }
};
struct LogicalOr
{
    static int32_t onInt(int32_t x, int32_t y) { return x != 0 || y != 0; }
    static float onFloat(float x, float y) { return x != 0.0f || y != 0.0f ? 1.0f : 0.0f; }
};

// Converts the right operand to the left one's type before the operation. For Divide, int 7 by
// float 2.5 becomes 7 / 2 and leaves 3, while float 7.0 by int 2 leaves 3.5.
template <class Op, bool LeftInt, bool RightInt> bool binary(M& m)
{
    const auto& r = m.current();
    if constexpr (LeftInt)
    {
        const int32_t right = RightInt ? m.ireg(r.a) : scriptTruncate(m.freg(r.a));
        m.ireg(r.b) = Op::onInt(m.ireg(r.b), right);
    }
    else
    {
        const float right = RightInt ? static_cast<float>(m.ireg(r.a)) : m.freg(r.a);
        m.freg(r.b) = Op::onFloat(m.freg(r.b), right);
    }
    return m.next();
}

using Table = std::array<ZQ_MachineHandler, OP_COUNT>;

// Relies on the opcode table listing each family in this order: float-float, int-int, float-int,
// int-float, the left operand named first. Reordering the opcodes without this function would run
// handlers on the wrong register file.
template <class Op> constexpr void setFamily(Table& table, int first)
{
    table[first] = binary<Op, false, false>;
    table[first + 1] = binary<Op, true, true>;
    table[first + 2] = binary<Op, false, true>;
    table[first + 3] = binary<Op, true, false>;
}

// The assignment rows change only register b; writing the result back to a variable, array or
// property takes a store row.
template <class Op> constexpr void setFamilyAndAssignment(Table& table, int first, int assignment)
{
    setFamily<Op>(table, first);
    setFamily<Op>(table, assignment); // "f += f" adds like "f+f"
}

// Follows the same type order as setFamily, with the destination first: the third row moves an int
// into a float register.
constexpr void setMoves(Table& table, int first)
{
    table[first] = moveFloatFloat;
    table[first + 1] = moveIntInt;
    table[first + 2] = moveFloatInt;
    table[first + 3] = moveIntFloat;
}

constexpr Table makeHandlers()
{
    Table t{};
    // Must run before the assignments below, which overwrite it. An opcode added without its own
    // line here therefore ends the chain silently.
    for (auto& handler : t)
        handler = endChain; // the marker rows: no-op, ending the chain
    t[OP_STOP] = nullptr;
    t[OP_NOP] = nop;
    t[OP_JUMP] = jump;
    t[OP_BRANCH] = jump;
    t[OP_BRANCH_TRUE] = branchTrue;
    t[OP_BRANCH_FALSE] = branchFalse;
    t[OP_JSR] = callFunction;
    t[OP_RTS] = returnFromFunction;
    t[OP_LOAD_F] = loadVariable<float>;
    t[OP_LOAD_I] = loadVariable<int32_t>;
    t[OP_LOAD_FA] = loadElement<float>;
    t[OP_LOAD_IA] = loadElement<int32_t>;
    t[OP_LOAD_CF] = loadConstant<float>;
    t[OP_LOAD_CI] = loadConstant<int32_t>;
    t[OP_LOAD_OBJ_F] = loadProperty<float>;
    t[OP_LOAD_OBJ_I] = loadProperty<int32_t>;
    t[OP_STORE_F] = storeVariable<float>;
    t[OP_STORE_I] = storeVariable<int32_t>;
    t[OP_STORE_FA] = storeElement<float>;
    t[OP_STORE_IA] = storeElement<int32_t>;
    t[OP_STORE_OBJ_F] = storeProperty<float>;
    t[OP_STORE_OBJ_I] = storeProperty<int32_t>;
    t[OP_INC_F] = t[OP_POSTINC_F] = stepFloat<1>;
    t[OP_INC_I] = t[OP_POSTINC_I] = stepInt<1>;
    t[OP_DEC_F] = t[OP_POSTDEC_F] = stepFloat<-1>;
    t[OP_DEC_I] = t[OP_POSTDEC_I] = stepInt<-1>;
    t[OP_NEG_F] = negateFloat;
    t[OP_NEG_I] = negateInt;
    t[OP_NOT_F] = notFloat;
    t[OP_NOT_I] = notInt;
    t[OP_CPL_F] = complementFloat;
    t[OP_CPL_I] = complementInt;
    setMoves(t, OP_MOVE_FF);
    setMoves(t, OP_ASSIGN); // "f = f" is "f<-f"
    setFamilyAndAssignment<Multiply>(t, OP_MUL, OP_MUL_ASSIGN);
    setFamilyAndAssignment<Divide>(t, OP_DIV, OP_DIV_ASSIGN);
    setFamilyAndAssignment<Modulo>(t, OP_MOD, OP_MOD_ASSIGN);
    setFamilyAndAssignment<Add>(t, OP_ADD, OP_ADD_ASSIGN);
    setFamilyAndAssignment<Subtract>(t, OP_SUB, OP_SUB_ASSIGN);
    setFamilyAndAssignment<ShiftLeft>(t, OP_SHL, OP_SHL_ASSIGN);
    setFamilyAndAssignment<ShiftRight>(t, OP_SHR, OP_SHR_ASSIGN);
    setFamily<Comparison<std::less<>>>(t, OP_LT);
    setFamily<Comparison<std::less_equal<>>>(t, OP_LE);
    setFamily<Comparison<std::greater<>>>(t, OP_GT);
    setFamily<Comparison<std::greater_equal<>>>(t, OP_GE);
    setFamily<Comparison<std::equal_to<>>>(t, OP_EQ);
    setFamily<Comparison<std::not_equal_to<>>>(t, OP_NE);
    setFamilyAndAssignment<Bitwise<std::bit_and<>>>(t, OP_AND, OP_AND_ASSIGN);
    setFamilyAndAssignment<Bitwise<std::bit_xor<>>>(t, OP_XOR, OP_XOR_ASSIGN);
    setFamilyAndAssignment<Bitwise<std::bit_or<>>>(t, OP_OR, OP_OR_ASSIGN);
    setFamily<LogicalAnd>(t, OP_LAND);
    setFamily<LogicalOr>(t, OP_LOR);
    // One handler serves both rows, because it picks the result type from the method's signature
    // and not from the opcode.
    t[OP_CALL_OBJ_F] = t[OP_CALL_OBJ_I] = ZQ_MachineHandlers::inst_objectFunc;
    return t;
}

// Being constexpr, the table is ready before any start-up code runs and can be checked by the
// assertions below.
constexpr Table kHandlers = makeHandlers();
static_assert(kHandlers.size() == OP_COUNT, "one handler per opcode row");
static_assert(kHandlers[OP_STOP] == nullptr && kHandlers[OP_EOL] == endChain, "only stop lacks a handler");
} // namespace

namespace ZQ_MachineHandlers
{
// An opcode outside the table also gives null. runChain treats a record with a null handler as the
// end of the function, or of the run at the outer level.
ZQ_MachineHandler forOpcode(int opcode)
{
    return opcode >= 0 && opcode < OP_COUNT ? kHandlers[opcode] : nullptr;
}

bool callScriptFunction(ZQ_MachineCompiler& machine)
{
    return machine.callFunction();
}

// Calls a module method with arguments taken from consecutive registers, floats from b upward and
// ints from a upward. With signature "FFIF", b = 2 and a = 1, the arguments come from float
// register 2, int register 1 and float register 3, and the result goes to float register 2.
bool inst_objectFunc(ZQ_MachineCompiler& m)
{
    const auto& r = m.current();
    auto* method = static_cast<ZQM_ObjectMethod*>(r.operand.accessor);
    method->loadIndexValues(m);
    uint8_t floatRegister = r.b;
    uint8_t intRegister = r.a;
    // signatureLength includes the result letter, hence the minus one; the cap keeps the loop
    // inside the accessor's argument array.
    const int count = std::min(method->signatureLength - 1, ZQ_ScriptLimits::kMethodArguments);
    for (int k = 0; k < count; ++k)
    {
        const char letter = method->signature[k + 1];
        if (letter == 'F')
            method->arguments[k].f = m.freg(floatRegister++);
        else if (letter == 'I' || letter == 'f' || letter == 'i')
            method->arguments[k].i = m.ireg(intRegister++);
        else
            ZQ_STD::logPrintf("ERROR: unknown ObjFunc Attribute '%c' on execution\n", letter);
    }
    ZQ_STD::logPrintf("exectuting inst_objectFunc f: %d, i: %d, mode = '%c'\n", r.b, r.a,
                      method->signature[0]);
    // The result overwrites the first argument register of its type, which is free again by now.
    // With any other result letter the method is not called and the registers stay as they are.
    if (method->signature[0] == 'F')
        m.freg(r.b) = method->callFloat(m);
    else if (method->signature[0] == 'I')
        m.ireg(r.a) = method->callInt(m);
    return m.next();
}
} // namespace ZQ_MachineHandlers

#pragma once
// The compiler's flat list for one statement: each entry is an operand followed by the operator
// that comes after it in the text.
#include <cstdint>

struct ZQ_MachineVariable;
class ZQM_ObjectAccessor;

enum ZQ_PreKind : uint8_t
{
    PK_FLOAT_VAR = 0,
    PK_INT_VAR = 1,
    PK_FLOAT_ELEMENT = 2,
    PK_INT_ELEMENT = 3,
    PK_FLOAT_ARRAY = 4,
    PK_INT_ARRAY = 5,
    PK_FLOAT_CONST = 6,
    PK_INT_CONST = 7,
    PK_FLOAT_PROPERTY = 8,
    PK_INT_PROPERTY = 9,
    PK_FLOAT_RESULT = 14,
    PK_INT_RESULT = 15,
    PK_PREFIX = 17,
    PK_EMPTY = 25,
};

struct ZQ_PreCodeEntry
{
    uint8_t kind = PK_EMPTY;
    uint8_t indexRegister = 0;
    uint8_t valueRegister = 0;
    uint8_t op = 0; // opcode of the following operator, as the float-float row of its family
    ZQ_MachineVariable* variable = nullptr;
    ZQM_ObjectAccessor* accessor = nullptr;
    int32_t intValue = 0;
    float floatValue = 0.0f;

    bool isEmpty() const { return kind == PK_EMPTY; }
    // The entry now stands for a value computed into register `reg`.
    void holdResult(uint8_t resultKind, uint8_t reg)
    {
        kind = resultKind;
        valueRegister = reg;
        variable = nullptr;
        accessor = nullptr;
    }
    // Whole arrays travel as their number in an int register.
    bool holdsInt() const { return kind == PK_FLOAT_ARRAY || kind == PK_INT_ARRAY || (kind & 1) != 0; }
    bool isOperand() const { return kind != PK_EMPTY && kind != PK_PREFIX; }
    bool isAssignable() const
    {
        return kind <= PK_INT_ELEMENT || kind == PK_FLOAT_PROPERTY || kind == PK_INT_PROPERTY;
    }
    bool isValue() const
    {
        return kind <= PK_INT_ELEMENT || (kind >= PK_FLOAT_CONST && kind <= PK_INT_RESULT);
    }
};

// What the caller of a nested compile wants back: register type 0 float, 1 int, 2 float array,
// 3 int array, -1 the expression's own type, -2 ends an array of descriptors.
struct ZQ_ResultDescriptor
{
    enum : int
    {
        FLOAT = 0,
        INT = 1,
        FLOAT_ARRAY = 2,
        INT_ARRAY = 3,
        ANY = -1,
        END = -2,
    };
    int type = END;
    int reg = 0;
};

// The PreCode list with the register counters of the statement being compiled.
struct ZQ_PreCodeList
{
    static constexpr int kCapacity = 128;

    ZQ_PreCodeEntry entries[kCapacity];
    int pointer = 0; // the entry being filled
    int fIx = 0;     // next free float register
    int iIx = 0;     // next free int register

    ZQ_PreCodeEntry& current() { return entries[pointer]; }
    // Opens a new empty entry behind the current one; throws code -34 when the list is full.
    ZQ_PreCodeEntry& open();
    // Throw codes -36 and -35 when a statement needs more than 128 registers of a kind.
    uint8_t allocateFloat();
    uint8_t allocateInt();
    void reset(int from, int to);
};

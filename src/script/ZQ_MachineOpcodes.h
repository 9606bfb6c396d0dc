#pragma once
// The instruction set of the script machine: the opcode numbers and the one property table.
// Binary families have four rows in the order float-float, int-int, float-int, int-float; the
// result always has the type of the left operand. The handlers (ZQ_MachineHandlers.cpp) follow
// this enum ("ORDER OP") and are checked against its count.
#include <cstdint>

enum ZQ_Op : uint8_t
{
    OP_EOL = 0,          // ends an instruction chain
    OP_STOP = 1,         // behind a section's code; has no handler
    OP_NOP = 2,          // continues
    OP_JUMP = 3,         // ip += operand
    OP_BRANCH = 4,       // ip += operand
    OP_BRANCH_TRUE = 5,  // int b != 0: ip += operand
    OP_BRANCH_FALSE = 6, // int b == 0: ip += operand
    OP_JSR = 7,          // script function call
    OP_RTS = 8,          // end of a function body
    OP_LOAD_F = 9,       // b := float variable
    OP_LOAD_I = 10,
    OP_LOAD_FA = 11, // b := float array[operand][int a]
    OP_LOAD_IA = 12,
    OP_LOAD_CF = 13, // b := constant
    OP_LOAD_CI = 14,
    OP_LOAD_OBJ_F = 15, // b := property
    OP_LOAD_OBJ_I = 16,
    OP_STORE_F = 17, // variable := b
    OP_STORE_I = 18,
    OP_STORE_FA = 19, // array[operand][int a] := b
    OP_STORE_IA = 20,
    OP_STORE_OBJ_F = 21, // property := b
    OP_STORE_OBJ_I = 22,
    OP_END_EXPR = 23, // compiler marker: end of an expression
    OP_END_ARG = 24,  // compiler marker: end of one list element
    OP_INC_F = 25,
    OP_INC_I = 26,
    OP_DEC_F = 27,
    OP_DEC_I = 28,
    OP_NEG_F = 29,
    OP_NEG_I = 30,
    OP_NOT_F = 31,
    OP_NOT_I = 32,
    OP_CPL_F = 33,
    OP_CPL_I = 34,
    OP_ADDR_F = 35, // markers
    OP_ADDR_I = 36,
    OP_MOVE_FF = 37, // b := a with conversion
    OP_MOVE_II = 38,
    OP_MOVE_FI = 39,
    OP_MOVE_IF = 40,
    OP_MUL = 41,
    OP_DIV = 45,
    OP_MOD = 49,
    OP_ADD = 53,
    OP_SUB = 57,
    OP_SHL = 61,
    OP_SHR = 65,
    OP_LT = 69,
    OP_LE = 73,
    OP_GT = 77,
    OP_GE = 81,
    OP_EQ = 85,
    OP_NE = 89,
    OP_AND = 93,
    OP_XOR = 97,
    OP_OR = 101,
    OP_LAND = 105,
    OP_LOR = 109,
    OP_COND = 113, // "?" and ":" rows: never written as code
    OP_ELSE = 117,
    OP_POSTINC_F = 121,
    OP_POSTINC_I = 122,
    OP_POSTDEC_F = 123,
    OP_POSTDEC_I = 124,
    OP_ASSIGN = 125,
    OP_ADD_ASSIGN = 129,
    OP_SUB_ASSIGN = 133,
    OP_MUL_ASSIGN = 137,
    OP_DIV_ASSIGN = 141,
    OP_MOD_ASSIGN = 145,
    OP_AND_ASSIGN = 149,
    OP_OR_ASSIGN = 153,
    OP_XOR_ASSIGN = 157,
    OP_SHL_ASSIGN = 161,
    OP_SHR_ASSIGN = 165,
    OP_CALL_F = 169, // built-in or script function call, handler from the function
    OP_CALL_I = 170,
    OP_CALL_OBJ_F = 171, // module method call
    OP_CALL_OBJ_I = 172,
    OP_DONE = 173, // compiler marker: entry consumed
    OP_COUNT = 174,

    // The compiler's "declared" mark behind a fresh variable shares the number of "nop".
    OP_DECLARED = OP_NOP,
};

// Operand classes (column a).
enum ZQ_OperandClass : int8_t
{
    ZQ_CLASS_CONTROL = 0,
    ZQ_CLASS_READS = 1,
    ZQ_CLASS_STORES = 2,
    ZQ_CLASS_COMPOUND = 3,
    ZQ_CLASS_STEP = 4,
};

struct ZQ_MachineOpcode
{
    int16_t opcode;
    int8_t a;          // operand class
    int8_t b;          // 1 for two-operand rows
    int8_t precedence; // 1 postfix, 4 prefix, 5 to 12 binary classes, 13 end markers
    const char* name;
};

const ZQ_MachineOpcode& opcodeInfo(int opcode);
const char* opcodeName(int opcode);

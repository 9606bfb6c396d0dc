#pragma once
// One declared script variable or array.
#include <memory>

struct ZQ_MachineVariable
{
    enum Kind : int
    {
        FLOAT = 0,
        INT = 1,
        FLOAT_ARRAY = 2,
        INT_ARRAY = 3,
    };

    char name[32] = {};
    int slot = 0;
    int kind = FLOAT;
    int length = 0; // 0 for a plain variable
    int reserved = 0;
    int level = 0;                            // scope level of the declaration
    std::unique_ptr<ZQ_MachineVariable> next; // next record of the same chain

    bool isArray() const { return kind >= FLOAT_ARRAY; }
    bool isInt() const { return kind == INT || kind == INT_ARRAY; }
};

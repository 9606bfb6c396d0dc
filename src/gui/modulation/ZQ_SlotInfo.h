#pragma once
// One colour or graphic slot of an element inside a composite control: the slot's name, and where the
// element keeps the index the owning control gives that name in its own colour or graphic list.
#include <cstdint>

struct ZQ_SlotInfo
{
    static constexpr int32_t nameSize = 32;

    char name[nameSize];
    int32_t* index;
};

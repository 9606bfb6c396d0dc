#pragma once
// The compact binary state: records of (u16 size, u16 parameter index, payload padded to 4 bytes)
// in the machine's byte order, led by a version record (index 0xFFFF) and ended by a zero size.
// Indexes 0xFFF1-0xFFFE are reserved and skipped. Used where many states are kept at once.
#include <cstdint>

class ZQ_ParaMan;

class ZQ_BinaryState
{
  public:
    static constexpr uint16_t versionIndex = 0xFFFF;
    static constexpr uint16_t firstReserved = 0xFFF1;

    // Builds the state in the manager's text buffer, within its capacity count; null without one.
    static const char* write(ZQ_ParaMan& manager, int32_t* outLength);
    // Applies a state; reads no further than `length` bytes.
    static void read(ZQ_ParaMan& manager, const char* data, int64_t length);
};

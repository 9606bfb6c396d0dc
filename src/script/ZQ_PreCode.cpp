/*
 * Hands out entries and registers for one statement, throwing before a counter passes its limit.
 */
#include "script/ZQ_PreCode.h"

#include "script/ZQ_ScriptError.h"
#include "script/ZQ_ScriptLimits.h"

ZQ_PreCodeEntry& ZQ_PreCodeList::open()
{
    // Entry 0 is current before the first call, so open can succeed 127 times, up to index 127.
    if (pointer + 1 >= kCapacity) throw ZQ_ScriptError(ZQ_ScriptCode::TooManyEntries);
    entries[++pointer] = ZQ_PreCodeEntry{};
    return entries[pointer];
}

uint8_t ZQ_PreCodeList::allocateFloat()
{
    if (fIx >= ZQ_ScriptLimits::kRegisters) throw ZQ_ScriptError(ZQ_ScriptCode::TooManyFloatRegisters);
    return static_cast<uint8_t>(fIx++);
}

uint8_t ZQ_PreCodeList::allocateInt()
{
    if (iIx >= ZQ_ScriptLimits::kRegisters) throw ZQ_ScriptError(ZQ_ScriptCode::TooManyIntRegisters);
    return static_cast<uint8_t>(iIx++);
}

void ZQ_PreCodeList::reset(int from, int to)
{
    // Both ends are included; pointer and register counters stay unchanged.
    for (int k = from; k <= to && k < kCapacity; ++k)
        entries[k] = ZQ_PreCodeEntry{};
}

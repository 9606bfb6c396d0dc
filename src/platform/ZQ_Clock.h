#pragma once
// The system's tick count and high-resolution counter, as the editor's timing reads them: from the
// steady clock, or from a time a test sets and advances (the clock then stands still in between).
#include <cstdint>

namespace ZQ_Clock
{
// Milliseconds since an arbitrary start; wraps around like a 32-bit tick count.
uint32_t getTickCount();
// Nanoseconds since the same start.
int64_t getNanoseconds();

// Tests: the clock reads `nanoseconds` until advanced or set again.
void setManualTime(int64_t nanoseconds);
void advanceMilliseconds(int64_t milliseconds);
// Back to the steady clock.
void useSteadyClock();
} // namespace ZQ_Clock

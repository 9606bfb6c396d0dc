#pragma once
// Repeating main-thread timers, as the host's run loop would deliver them. Nothing fires on its own:
// an adapter's run loop (or a test) calls advance() with the time that has passed, or tick() for one
// timer, and every due timer's procedure runs on the calling thread.
#include <cstdint>

namespace ZQ_Timer
{
using Proc = void (*)(uintptr_t id);

// A new timer of `intervalMs` (at least 1); its identifier is never 0.
uintptr_t start(uint32_t intervalMs, Proc proc);
// False when no such timer runs. A timer may be stopped from inside its own procedure.
bool stop(uintptr_t id);
bool isRunning(uintptr_t id);
// Lets `elapsedMs` pass: each timer fires once per whole interval completed, in start order.
void advance(uint32_t elapsedMs);
// Lets the time pass that went by since the last call, on a monotonic clock (nothing at the first).
// The main-thread timers of every instance share one run loop: whichever instance's host loop calls
// this, no timer runs faster with more instances.
void advanceToNow();
// Fires one timer now, whatever its interval; false when it does not run.
bool tick(uintptr_t id);
} // namespace ZQ_Timer

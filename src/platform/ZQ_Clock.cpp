#include "platform/ZQ_Clock.h"

#include <atomic>
#include <chrono>

namespace
{
std::atomic<bool> manual{false};
std::atomic<int64_t> manualNanoseconds{0};
} // namespace

namespace ZQ_Clock
{
int64_t getNanoseconds()
{
    if (manual.load(std::memory_order_acquire)) return manualNanoseconds.load(std::memory_order_relaxed);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t getTickCount()
{
    return uint32_t(uint64_t(getNanoseconds() / 1000000));
}

void setManualTime(int64_t nanoseconds)
{
    manualNanoseconds.store(nanoseconds, std::memory_order_relaxed);
    manual.store(true, std::memory_order_release);
}

void advanceMilliseconds(int64_t milliseconds)
{
    manualNanoseconds.fetch_add(milliseconds * 1000000, std::memory_order_relaxed);
}

void useSteadyClock()
{
    manual.store(false, std::memory_order_release);
}
} // namespace ZQ_Clock

#include "foundation/ZQ_LogRing.h"

#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cstring>

namespace ZQ_STD
{
namespace
{
constexpr const char* kDropFormat = "%d log messages of the audio thread dropped: its log ring was full";

// Initial-exec: a library that a host loads at run time must not have its first access allocate.
__attribute__((tls_model("initial-exec"))) thread_local LogRing* currentRing = nullptr;
} // namespace

LogRing::Scope::Scope(LogRing& ring) : previous(currentRing)
{
    currentRing = &ring;
}

LogRing::Scope::~Scope()
{
    currentRing = previous;
}

LogRing* LogRing::current()
{
    return currentRing;
}

bool LogRing::store(const char* text, std::size_t length)
{
    const std::uint32_t w = written.load(std::memory_order_relaxed);
    if (w - read.load(std::memory_order_acquire) >= slotCount) return false;
    Slot& slot = slots[w % slotCount];
    slot.length = std::uint32_t(std::min(length, slotSize));
    std::memcpy(slot.text, text, slot.length);
    written.store(w + 1, std::memory_order_release);
    return true;
}

bool LogRing::storeDropCount(std::int32_t count)
{
    char text[96];
    const std::int32_t length = ZQ_STD::sprintf(text, kDropFormat, count);
    return store(text, std::size_t(length));
}

bool LogRing::push(const char* text, std::size_t length)
{
    // Messages lost before this one are reported in their place, when there is room for both.
    const std::uint32_t used = written.load(std::memory_order_relaxed) - read.load(std::memory_order_acquire);
    if (dropped.load(std::memory_order_relaxed) > 0 && used + 2 <= slotCount)
    {
        const std::int32_t lost = dropped.exchange(0, std::memory_order_relaxed);
        if (lost > 0) storeDropCount(lost);
    }
    if (store(text, length)) return true;
    dropped.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void LogRing::drain()
{
    const std::uint32_t end = written.load(std::memory_order_acquire);
    for (std::uint32_t r = read.load(std::memory_order_relaxed); r != end; ++r)
    {
        const Slot& slot = slots[r % slotCount];
        writeLogText(slot.text, slot.length);
        read.store(r + 1, std::memory_order_release);
    }
    if (const std::int32_t lost = dropped.exchange(0, std::memory_order_relaxed); lost > 0)
        logPrintf(kDropFormat, lost);
}

bool LogRing::isEmpty() const
{
    return written.load(std::memory_order_acquire) == read.load(std::memory_order_acquire);
}
} // namespace ZQ_STD

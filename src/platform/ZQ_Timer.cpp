#include "platform/ZQ_Timer.h"

#include "platform/ZQ_UnloadStatic.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace
{
struct Timer
{
    uint32_t interval;
    uint32_t pending; // milliseconds since the last firing
    ZQ_Timer::Proc proc;
};

// Procedures run outside the lock, so they may start and stop timers.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

// Instances deleted from a host's static objects stop their timers here (see ZQ_UnloadStatic).
std::map<uintptr_t, Timer>& timers()
{
    static ZQ_UnloadStatic<std::map<uintptr_t, Timer>> map;
    return *map;
}

uintptr_t nextID = 1;

ZQ_Timer::Proc procOf(uintptr_t id)
{
    std::lock_guard guard(lock());
    auto found = timers().find(id);
    return found == timers().end() ? nullptr : found->second.proc;
}
} // namespace

namespace ZQ_Timer
{
uintptr_t start(uint32_t intervalMs, Proc proc)
{
    std::lock_guard guard(lock());
    uintptr_t id = nextID++;
    timers()[id] = Timer{intervalMs ? intervalMs : 1, 0, proc};
    return id;
}

bool stop(uintptr_t id)
{
    std::lock_guard guard(lock());
    return timers().erase(id) != 0;
}

bool isRunning(uintptr_t id)
{
    std::lock_guard guard(lock());
    return timers().count(id) != 0;
}

void advance(uint32_t elapsedMs)
{
    std::vector<uintptr_t> due;
    {
        std::lock_guard guard(lock());
        for (auto& [id, timer] : timers())
        {
            uint64_t total = uint64_t(timer.pending) + elapsedMs;
            for (uint64_t n = total / timer.interval; n > 0; --n)
                due.push_back(id);
            timer.pending = uint32_t(total % timer.interval);
        }
    }
    for (uintptr_t id : due)
        if (Proc proc = procOf(id)) proc(id);
}

void advanceToNow()
{
    using namespace std::chrono;
    static std::mutex lastLock;
    static int64_t last = -1;
    const int64_t now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    int64_t elapsed = 0;
    {
        std::lock_guard guard(lastLock);
        if (last >= 0 && now > last) elapsed = now - last;
        last = std::max(last, now);
    }
    if (elapsed > 0) advance(uint32_t(std::min<int64_t>(elapsed, UINT32_MAX)));
}

bool tick(uintptr_t id)
{
    Proc proc = procOf(id);
    if (!proc) return false;
    proc(id);
    return true;
}
} // namespace ZQ_Timer

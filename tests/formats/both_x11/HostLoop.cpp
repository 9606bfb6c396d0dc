#include "HostLoop.h"

#include "X11User.h"

#include <poll.h>

#include <algorithm>

namespace
{
int64_t nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(HostLoop::Clock::now().time_since_epoch())
        .count();
}
} // namespace

HostLoop::HostLoop() : guard([this] { watchdog(); }) {}

HostLoop::~HostLoop()
{
    {
        std::lock_guard lock(stopLock);
        stopping = true;
    }
    stopped.notify_all();
    guard.join();
}

uint32_t HostLoop::addTimer(uint32_t periodMs, Call call)
{
    const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
    timers.push_back({nextTimer, period, Clock::now() + period, std::move(call)});
    return nextTimer++;
}

bool HostLoop::removeTimer(uint32_t id)
{
    return std::erase_if(timers, [id](const Timer& timer) { return timer.id == id; }) > 0;
}

bool HostLoop::watch(int fd, Call call)
{
    if (fd < 0 || std::any_of(watched.begin(), watched.end(), [fd](const Watched& w) { return w.fd == fd; }))
        return false;
    watched.push_back({fd, std::move(call)});
    return true;
}

bool HostLoop::unwatch(int fd)
{
    return std::erase_if(watched, [fd](const Watched& w) { return w.fd == fd; }) > 0;
}

void HostLoop::call(const Call& into)
{
    const Clock::time_point start = Clock::now();
    callStarted = nanosecondsNow();
    into();
    callStarted = 0;
    longest = std::max(longest, Clock::now() - start);
}

void HostLoop::run(int32_t milliseconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
    {
        Clock::time_point wake = std::min(end, now + std::chrono::milliseconds(5));
        for (const Timer& timer : timers)
            wake = std::min(wake, timer.due);
        std::vector<pollfd> fds;
        for (const Watched& entry : watched)
            fds.push_back({entry.fd, POLLIN, 0});
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        if (poll(fds.data(), nfds_t(fds.size()), int(std::max<int64_t>(wait, 0))) > 0)
            for (const pollfd& ready : fds)
            {
                // Copied: the call may stop watching.
                auto entry = std::find_if(watched.begin(), watched.end(),
                                          [&](const Watched& w) { return w.fd == ready.fd; });
                if (ready.revents && entry != watched.end()) call(Call(entry->call));
            }
        windows.dispatchEvents();
        // Copied: a timer may go while others fire.
        const std::vector<Timer> due = timers;
        for (const Timer& timer : due)
        {
            auto live =
                std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.id == timer.id; });
            if (live == timers.end() || live->due > Clock::now()) continue;
            live->due = std::max(live->due + live->period, Clock::now());
            call(Call(live->call));
        }
    }
}

HostLoop::Clock::duration HostLoop::takeLongestCall()
{
    return std::exchange(longest, Clock::duration{});
}

void HostLoop::watchdog()
{
    X11User user;
    std::unique_lock lock(stopLock);
    while (!stopped.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; }))
    {
        const int64_t started = callStarted.load();
        const auto waited = std::chrono::nanoseconds(nanosecondsNow() - started);
        if (started == 0 || waited < rescueAfter || !user.connected()) continue;
        if (user.dismissMenus()) ++rescues;
    }
}

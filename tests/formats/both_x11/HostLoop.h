#pragma once
// The main thread of a host that runs several plug-in instances, as a DAW does: one loop for every
// instance's timers and descriptors and for the host's own X11 windows. Each call into a plug-in is
// timed; a call that does not come back in time has the menus on the screen dismissed from another
// thread, as a user would click them away, so that a plug-in that waits inside a call shows as a slow
// call instead of a test that never ends.
#include "platform/ZQ_X11Windows.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HostLoop
{
  public:
    using Call = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    // How long a call may last before its menus are dismissed: a call that waits for its menu lasts until
    // then, longer than a draw lasts under the sanitizers on a busy machine.
    static constexpr std::chrono::milliseconds rescueAfter{5000};

    HostLoop();
    ~HostLoop();
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    // A timer of the host, firing every period from now on; its identifier is never 0.
    uint32_t addTimer(uint32_t periodMs, Call call);
    bool removeTimer(uint32_t id);
    // A descriptor the loop watches for reading.
    bool watch(int fd, Call call);
    bool unwatch(int fd);

    // One call into a plug-in, timed.
    void call(const Call& into);
    // Runs the loop for that long (timers, readable descriptors, the host's window events).
    void run(int32_t milliseconds);
    // The longest call since the last time it was taken, and how often menus had to be dismissed.
    Clock::duration takeLongestCall();
    int32_t getRescues() const { return rescues.load(); }

    // The host's own windows.
    ZQ_X11Windows windows;

  private:
    struct Timer
    {
        uint32_t id;
        Clock::duration period;
        Clock::time_point due;
        Call call;
    };
    struct Watched
    {
        int fd;
        Call call;
    };
    void watchdog();

    std::vector<Timer> timers;
    std::vector<Watched> watched;
    uint32_t nextTimer = 1;
    Clock::duration longest{};
    // Nanoseconds of the steady clock at which the call under way began, 0 between calls.
    std::atomic<int64_t> callStarted{0};
    std::atomic<int32_t> rescues{0};
    std::mutex stopLock;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread guard;
};

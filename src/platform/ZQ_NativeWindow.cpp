#include "platform/ZQ_NativeWindow.h"

#include "platform/ZQ_Timer.h"

#include <algorithm>

namespace
{
// Every running window timer, so a tick finds its window.
struct RunningTimer
{
    uintptr_t id;
    ZQ_NativeWindow* window;
    uint32_t number;
};
std::vector<RunningTimer>& runningTimers()
{
    static std::vector<RunningTimer> timers;
    return timers;
}
} // namespace

ZQ_NativeWindow::~ZQ_NativeWindow()
{
    stopTimers();
}

bool ZQ_NativeWindow::startTimer(uint32_t number, uint32_t intervalMs)
{
    uintptr_t id = ZQ_Timer::start(intervalMs, &ZQ_NativeWindow::timerProc);
    if (id == 0) return false;
    timers.push_back({id, number});
    runningTimers().push_back({id, this, number});
    return true;
}

void ZQ_NativeWindow::stopTimers()
{
    auto& running = runningTimers();
    for (const TimerEntry& timer : timers)
    {
        ZQ_Timer::stop(timer.id);
        running.erase(std::remove_if(running.begin(), running.end(),
                                     [&](const RunningTimer& entry) { return entry.id == timer.id; }),
                      running.end());
    }
    timers.clear();
}

void ZQ_NativeWindow::timerProc(uintptr_t id)
{
    for (const RunningTimer& timer : runningTimers())
        if (timer.id == id)
        {
            ZQ_WindowEvent event;
            event.type = ZQ_WindowEvent::Timer;
            event.key = timer.number;
            timer.window->dispatch(event);
            return;
        }
}

intptr_t ZQ_NativeWindow::dispatch(const ZQ_WindowEvent& event)
{
    intptr_t result = proc ? proc(this, event) : defaultProcedure(event);
    if (event.type == ZQ_WindowEvent::KeyDown && result == keyNotTaken) passKeyToParent(event);
    return result;
}

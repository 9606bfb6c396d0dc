#include "platform/ZQ_NativeWindow.h"

#include "platform/ZQ_Timer.h"
#include "platform/ZQ_UnloadStatic.h"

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
// Editors closed from a host's static objects stop their timers here (see ZQ_UnloadStatic).
std::vector<RunningTimer>& runningTimers()
{
    static ZQ_UnloadStatic<std::vector<RunningTimer>> timers;
    return *timers;
}
} // namespace

bool ZQ_NativeWindow::clipPresent(int32_t mapWidth, int32_t mapHeight, int32_t windowWidth,
                                  int32_t windowHeight, int32_t& x, int32_t& y, int32_t& width,
                                  int32_t& height, int32_t& windowX, int32_t& windowY)
{
    // One edge at a time: whatever is cut from the source is cut from the window, and back.
    auto cutStart = [](int32_t& source, int32_t& target, int32_t& length)
    {
        const int32_t cut = std::max({0, -source, -target});
        source += cut;
        target += cut;
        length -= cut;
    };
    cutStart(x, windowX, width);
    cutStart(y, windowY, height);
    width = std::min({width, mapWidth - x, windowWidth - windowX});
    height = std::min({height, mapHeight - y, windowHeight - windowY});
    return width > 0 && height > 0;
}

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

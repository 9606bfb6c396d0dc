#include "ClapEditorLoop.h"

#include "HostError.h"
#include "HostWindowCapture.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace
{
ClapEditorLoop* theLoop = nullptr;
constexpr int32_t initialWidth = 800;
constexpr int32_t initialHeight = 590;
} // namespace

ClapEditorLoop::ClapEditorLoop()
{
    topLevel = windows.createTopLevel(initialWidth, initialHeight);
    if (!topLevel) throw HostError("no X display");
    hostGui.request_resize = requestResize;
    hostGui.resize_hints_changed = [](const clap_host*) {};
    hostGui.request_show = hostGui.request_hide = [](const clap_host*) { return true; };
    hostGui.closed = [](const clap_host*, bool) {};
    hostTimers = {registerTimer, unregisterTimer};
    hostFds = {registerFd, modifyFd, unregisterFd};
    theLoop = this;
}

ClapEditorLoop::~ClapEditorLoop()
{
    close();
    windows.destroyWindow(topLevel);
    theLoop = nullptr;
}

ClapEditorLoop& ClapEditorLoop::of(const clap_host*)
{
    return *theLoop;
}

const void* ClapEditorLoop::extension(const char* id) const
{
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &hostGui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &hostTimers;
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &hostFds;
    return nullptr;
}

void ClapEditorLoop::open(const clap_plugin* opened, double scale)
{
    gui = static_cast<const clap_plugin_gui*>(opened->get_extension(opened, CLAP_EXT_GUI));
    if (!gui || !gui->is_api_supported(opened, CLAP_WINDOW_API_X11, false))
        throw HostError("the CLAP plug-in has no embedded X11 editor");
    if (!gui->create(opened, CLAP_WINDOW_API_X11, false)) throw HostError("the CLAP plug-in refused its editor");
    plugin = opened;
    if (scale != 1.0 && !gui->set_scale(plugin, scale)) throw HostError("the CLAP editor refused the scale");
    clap_window parent{CLAP_WINDOW_API_X11, {}};
    parent.x11 = clap_xwnd(topLevel);
    if (!gui->set_parent(plugin, &parent)) throw HostError("the CLAP editor did not open in the window");
    fitWindow();
    gui->show(plugin);
}

void ClapEditorLoop::fitWindow()
{
    uint32_t width = 0, height = 0;
    if (gui->get_size(plugin, &width, &height) && width > 0 && height > 0)
        windows.resize(topLevel, int32_t(width), int32_t(height));
}

void ClapEditorLoop::close()
{
    if (!plugin) return;
    gui->destroy(plugin);
    plugin = nullptr;
}

void ClapEditorLoop::run(int32_t milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    const auto* timerCalls = static_cast<const clap_plugin_timer_support*>(
        plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto* fdCalls = static_cast<const clap_plugin_posix_fd_support*>(
        plugin->get_extension(plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    // Kept across the wake-ups, which then allocate nothing.
    std::vector<pollfd> watched;
    std::vector<Timer> due;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
    {
        Clock::time_point wake = end;
        for (const Timer& timer : timers)
            wake = std::min(wake, timer.due);
        watched.clear();
        for (int fd : fds)
            watched.push_back({fd, POLLIN, 0});
        // Rounded up: a wait rounded down wakes before the timer is due and spins until it is.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        if (poll(watched.data(), nfds_t(watched.size()), int(std::max<int64_t>(wait, 0))) > 0)
            for (const pollfd& entry : watched)
                if (entry.revents && fdCalls)
                    fdCalls->on_fd(plugin, entry.fd,
                                   (entry.revents & POLLIN ? CLAP_POSIX_FD_READ : 0u) |
                                       (entry.revents & (POLLERR | POLLHUP) ? CLAP_POSIX_FD_ERROR : 0u));
        windows.dispatchEvents();
        // Copied: a timer may go while others fire.
        due.assign(timers.begin(), timers.end());
        for (const Timer& timer : due)
        {
            auto live = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.id == timer.id; });
            if (live == timers.end() || live->due > Clock::now()) continue;
            live->due += live->period;
            if (timerCalls) timerCalls->on_timer(plugin, timer.id);
        }
    }
}

std::vector<uint32_t> ClapEditorLoop::capture(int32_t& width, int32_t& height)
{
    return captureWindow(windows, topLevel, width, height);
}

bool ClapEditorLoop::requestResize(const clap_host* host, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    of(host).windows.resize(of(host).topLevel, int32_t(width), int32_t(height));
    return true;
}

bool ClapEditorLoop::registerTimer(const clap_host* host, uint32_t period, clap_id* id)
{
    ClapEditorLoop& loop = of(host);
    const auto every = std::chrono::milliseconds(std::max<uint32_t>(period, 1));
    *id = loop.nextTimerId++;
    loop.timers.push_back({*id, every, std::chrono::steady_clock::now() + every});
    return true;
}

bool ClapEditorLoop::unregisterTimer(const clap_host* host, clap_id id)
{
    auto& timers = of(host).timers;
    const auto gone = std::remove_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
    const bool found = gone != timers.end();
    timers.erase(gone, timers.end());
    return found;
}

bool ClapEditorLoop::registerFd(const clap_host* host, int fd, clap_posix_fd_flags)
{
    auto& fds = of(host).fds;
    if (fd < 0 || std::find(fds.begin(), fds.end(), fd) != fds.end()) return false;
    fds.push_back(fd);
    return true;
}

bool ClapEditorLoop::modifyFd(const clap_host* host, int fd, clap_posix_fd_flags)
{
    const auto& fds = of(host).fds;
    return std::find(fds.begin(), fds.end(), fd) != fds.end();
}

bool ClapEditorLoop::unregisterFd(const clap_host* host, int fd)
{
    auto& fds = of(host).fds;
    const auto gone = std::remove(fds.begin(), fds.end(), fd);
    const bool found = gone != fds.end();
    fds.erase(gone, fds.end());
    return found;
}

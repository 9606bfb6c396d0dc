#pragma once
// The host side of a CLAP plug-in's editor on X11: a top-level window of the host's own, which the
// editor is embedded in and whose size follows the editor's, and one run loop for the plug-in's timers
// and descriptors. zof2-host hosts a single plug-in, so the host records' callbacks find the one loop.
#include "formats/clap/abi/ClapExtensions.h"
#include "platform/ZQ_X11Windows.h"

#include <chrono>
#include <cstdint>
#include <vector>

class ClapEditorLoop
{
  public:
    // Throws HostError "no X display" when the display cannot be opened.
    ClapEditorLoop();
    ~ClapEditorLoop();
    ClapEditorLoop(const ClapEditorLoop&) = delete;
    ClapEditorLoop& operator=(const ClapEditorLoop&) = delete;

    // The host's gui, timer-support and posix-fd-support records; null for any other id.
    const void* extension(const char* id) const;

    // Embeds the plug-in's editor in the window, at that scale; throws HostError when it refuses.
    void open(const clap_plugin* plugin, double scale);
    // Lets the plug-in's timers and descriptors run for that long.
    void run(int32_t milliseconds);
    // The window's pixels as the server shows them, opaque 0xAARRGGBB.
    std::vector<uint32_t> capture(int32_t& width, int32_t& height);
    void close();

  private:
    struct Timer
    {
        clap_id id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
    };
    static ClapEditorLoop& of(const clap_host*);
    static bool requestResize(const clap_host* host, uint32_t width, uint32_t height);
    static bool registerTimer(const clap_host* host, uint32_t period, clap_id* id);
    static bool unregisterTimer(const clap_host* host, clap_id id);
    static bool registerFd(const clap_host* host, int fd, clap_posix_fd_flags flags);
    static bool modifyFd(const clap_host* host, int fd, clap_posix_fd_flags flags);
    static bool unregisterFd(const clap_host* host, int fd);
    void fitWindow();

    ZQ_X11Windows windows;
    uintptr_t topLevel = 0;
    const clap_plugin* plugin = nullptr;
    const clap_plugin_gui* gui = nullptr;
    std::vector<Timer> timers;
    clap_id nextTimerId = 1;
    std::vector<int> fds;
    clap_host_gui hostGui{};
    clap_host_timer_support hostTimers{};
    clap_host_posix_fd_support hostFds{};
};

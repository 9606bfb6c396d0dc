#pragma once
// A scriptable CLAP host for tests: loads the built bundle once per process, offers the host
// extensions a test switches on, records log lines and calls, and says which thread a call is on.
#include "ClapEventLists.h"
#include "formats/clap/abi/ClapExtensions.h"

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ClapTestHost
{
    struct Options
    {
        clap_version_t version = {1, 2, 0};
        bool log = true;
        bool threadCheck = true;
        bool params = true;
        bool state = true;
        bool latency = true;
        bool tail = true;
        // 0 none, 1 register only, 2 both
        int timerSupport = 2;
        bool gui = true;
        bool resizeAccepted = true;
        bool fdSupport = true;
    };

    struct LogLine
    {
        clap_log_severity severity;
        std::string text;
    };

    ClapTestHost();
    explicit ClapTestHost(Options options);

    // The bundle's entry, initialised once for the test program.
    static const clap_plugin_entry& entry();
    static const clap_plugin_factory& factory();

    // A plug-in of the first descriptor, created and initialised; null when refused.
    const clap_plugin* create(const char* id = "com.q-vo.ZOF2");
    // The same, made by the adapter linked into the test program, so that the test shares its window
    // back end (ZQ_WindowBackend::setCurrent) and can look inside.
    const clap_plugin* createInProcess();
    // Host time passes: every registered timer fires on the plug-in once per whole period.
    void runTimers(const clap_plugin* plugin, uint32_t milliseconds);
    template <typename T> const T* extension(const clap_plugin* plugin, const char* id) const
    {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    bool logged(const std::string& text) const;

    Options options;
    clap_host record{};
    // The thread check's answer: the audio thread while onAudioThread is set, and on audioThread.
    bool onAudioThread = false;
    std::thread::id audioThread;
    bool isAudioThread() const { return onAudioThread || std::this_thread::get_id() == audioThread; }
    std::vector<LogLine> lines;
    int flushRequests = 0;
    int rescans = 0;
    int dirtyMarks = 0;
    int tailChanges = 0;
    // What the plug-in's latency extension answered at each latency.changed (when a test gave both).
    std::vector<uint32_t> latencyChanges;
    const clap_plugin_latency* latencyExtension = nullptr;
    const clap_plugin* latencyPlugin = nullptr;
    int restartRequests = 0;
    std::vector<uint32_t> registeredTimers;
    std::vector<clap_id> unregisteredTimers;
    struct Timer
    {
        clap_id id;
        uint32_t period;
        uint32_t pending;
    };
    std::vector<Timer> liveTimers;
    clap_id nextTimerId = 7;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::vector<int> registeredFds;
    std::vector<int> unregisteredFds;

  private:
    clap_host_log log{};
    clap_host_thread_check threadCheck{};
    clap_host_params params{};
    clap_host_state state{};
    clap_host_latency latency{};
    clap_host_tail tail{};
    clap_host_timer_support timers{};
    clap_host_gui gui{};
    clap_host_posix_fd_support fds{};
};

#pragma once
// A scriptable CLAP host for tests: loads the built bundle once per process, offers the host
// extensions a test switches on, records log lines and calls, and says which thread a call is on.
#include "ClapEventLists.h"
#include "formats/clap/abi/ClapExtensions.h"

#include <cstdint>
#include <string>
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
    template <typename T> const T* extension(const clap_plugin* plugin, const char* id) const
    {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    bool logged(const std::string& text) const;

    Options options;
    clap_host record{};
    bool onAudioThread = false;
    std::vector<LogLine> lines;
    int flushRequests = 0;
    int rescans = 0;
    int dirtyMarks = 0;
    int tailChanges = 0;
    std::vector<uint32_t> registeredTimers;
    std::vector<clap_id> unregisteredTimers;

  private:
    clap_host_log log{};
    clap_host_thread_check threadCheck{};
    clap_host_params params{};
    clap_host_state state{};
    clap_host_latency latency{};
    clap_host_tail tail{};
    clap_host_timer_support timers{};
};

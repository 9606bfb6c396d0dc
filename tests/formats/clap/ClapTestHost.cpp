#include "ClapTestHost.h"
#include "support/BuildPaths.h"

#include <dlfcn.h>

#include <algorithm>

#include <cstring>
#include <stdexcept>

namespace
{
ClapTestHost& of(const clap_host* host)
{
    return *static_cast<ClapTestHost*>(host->host_data);
}
} // namespace

ClapTestHost::ClapTestHost() : ClapTestHost(Options{}) {}

ClapTestHost::ClapTestHost(Options chosen) : options(chosen)
{
    log.log = [](const clap_host* h, clap_log_severity s, const char* text) {
        of(h).lines.push_back({s, text});
    };
    threadCheck.is_main_thread = [](const clap_host* h) { return !of(h).isAudioThread(); };
    threadCheck.is_audio_thread = [](const clap_host* h) { return of(h).isAudioThread(); };
    params.rescan = [](const clap_host* h, clap_param_rescan_flags) { ++of(h).rescans; };
    params.clear = [](const clap_host*, clap_id, clap_param_clear_flags) {};
    params.request_flush = [](const clap_host* h) { ++of(h).flushRequests; };
    state.mark_dirty = [](const clap_host* h) { ++of(h).dirtyMarks; };
    latency.changed = [](const clap_host* h)
    {
        ClapTestHost& self = of(h);
        self.latencyChanges.push_back(self.latencyExtension ? self.latencyExtension->get(self.latencyPlugin)
                                                            : 0);
    };
    tail.changed = [](const clap_host* h) { ++of(h).tailChanges; };
    timers.register_timer = [](const clap_host* h, uint32_t period, clap_id* id)
    {
        ClapTestHost& self = of(h);
        self.registeredTimers.push_back(period);
        *id = self.nextTimerId++;
        self.liveTimers.push_back({*id, period, 0});
        return true;
    };
    if (options.timerSupport == 2)
        timers.unregister_timer = [](const clap_host* h, clap_id id)
        {
            ClapTestHost& self = of(h);
            self.unregisteredTimers.push_back(id);
            auto& live = self.liveTimers;
            live.erase(std::remove_if(live.begin(), live.end(), [id](const Timer& t) { return t.id == id; }),
                       live.end());
            return true;
        };
    gui.request_resize = [](const clap_host* h, uint32_t width, uint32_t height)
    {
        of(h).resizeRequests.push_back({width, height});
        return of(h).options.resizeAccepted;
    };
    fds.register_fd = [](const clap_host* h, int fd, clap_posix_fd_flags)
    {
        of(h).registeredFds.push_back(fd);
        return true;
    };
    fds.modify_fd = [](const clap_host*, int, clap_posix_fd_flags) { return true; };
    fds.unregister_fd = [](const clap_host* h, int fd)
    {
        of(h).unregisteredFds.push_back(fd);
        return true;
    };
    const auto getExtension = [](const clap_host* h, const char* id) -> const void*
    {
        ClapTestHost& self = of(h);
        const Options& o = self.options;
        if (o.log && std::strcmp(id, CLAP_EXT_LOG) == 0) return &self.log;
        if (o.threadCheck && std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &self.threadCheck;
        if (o.params && std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &self.params;
        if (o.state && std::strcmp(id, CLAP_EXT_STATE) == 0) return &self.state;
        if (o.latency && std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &self.latency;
        if (o.tail && std::strcmp(id, CLAP_EXT_TAIL) == 0) return &self.tail;
        if (o.timerSupport > 0 && std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self.timers;
        if (o.gui && std::strcmp(id, CLAP_EXT_GUI) == 0) return &self.gui;
        if (o.fdSupport && std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &self.fds;
        return nullptr;
    };
    const auto nothing = [](const clap_host*) {};
    const auto restart = [](const clap_host* h) { ++of(h).restartRequests; };
    record = {options.version, this, "test host", "tests", "", "1", getExtension, restart, nothing, nothing};
}

const clap_plugin_entry& ClapTestHost::entry()
{
    static const clap_plugin_entry* loaded = []
    {
        void* library = dlopen(zqBuiltClapBundle(), RTLD_NOW | RTLD_LOCAL);
        if (!library) throw std::runtime_error(dlerror());
        auto* e = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
        if (!e || !e->init(zqBuiltClapBundle())) throw std::runtime_error("no usable clap_entry");
        return e;
    }();
    return *loaded;
}

const clap_plugin_factory& ClapTestHost::factory()
{
    return *static_cast<const clap_plugin_factory*>(entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
}

const clap_plugin* ClapTestHost::create(const char* id)
{
    const clap_plugin* plugin = factory().create_plugin(&factory(), &record, id);
    if (plugin && !plugin->init(plugin))
    {
        plugin->destroy(plugin);
        return nullptr;
    }
    return plugin;
}

void ClapTestHost::runTimers(const clap_plugin* plugin, uint32_t milliseconds)
{
    const auto* support =
        static_cast<const clap_plugin_timer_support*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    for (uint32_t ms = 0; ms < milliseconds; ++ms)
    {
        // Copied: a timer may go while the ones before it fire.
        const std::vector<Timer> now = liveTimers;
        for (const Timer& timer : now)
        {
            auto live = std::find_if(liveTimers.begin(), liveTimers.end(),
                                     [&](const Timer& t) { return t.id == timer.id; });
            if (live == liveTimers.end() || ++live->pending < live->period) continue;
            live->pending = 0;
            support->on_timer(plugin, timer.id);
        }
    }
}

bool ClapTestHost::logged(const std::string& text) const
{
    for (const LogLine& line : lines)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

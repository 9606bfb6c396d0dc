#include "formats/clap/abi/ZQ_ClapPluginBase.h"

#include <cstdio>
#include <cstring>

// The C entry points of every call and extension; each finds its object and forwards.
struct ZQ_ClapPluginBase::Tables
{
    static bool init(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        if (s.initialized)
        {
            s.hostMisbehaving("clap_plugin.init called twice");
            return true;
        }
        s.hostLog = s.hostExtension<clap_host_log>(CLAP_EXT_LOG);
        s.hostThreadCheck = s.hostExtension<clap_host_thread_check>(CLAP_EXT_THREAD_CHECK);
        s.checkThread(Thread::Main, "clap_plugin.init");
        s.hostThreadPool = s.hostExtension<clap_host_thread_pool>(CLAP_EXT_THREAD_POOL);
        s.hostLatency = s.hostExtension<clap_host_latency>(CLAP_EXT_LATENCY);
        s.hostTail = s.hostExtension<clap_host_tail>(CLAP_EXT_TAIL);
        s.hostTimerSupport = s.hostExtension<clap_host_timer_support>(CLAP_EXT_TIMER_SUPPORT);
        s.hostParams = s.hostExtension<clap_host_params>(CLAP_EXT_PARAMS);
        s.hostState = s.hostExtension<clap_host_state>(CLAP_EXT_STATE);
        s.hostGui = s.hostExtension<clap_host_gui>(CLAP_EXT_GUI);
        s.hostPosixFdSupport = s.hostExtension<clap_host_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT);
        s.initialized = s.init();
        return s.initialized;
    }
    static void destroy(const clap_plugin* p)
    {
        ZQ_ClapPluginBase* s = &self(p);
        s->checkThread(Thread::Main, "clap_plugin.destroy");
        if (s->active) s->hostMisbehaving("clap_plugin.destroy called while the plug-in is active");
        if (s->guiCreated) s->hostMisbehaving("clap_plugin.destroy called while the editor exists");
        delete s;
    }
    static bool activate(const clap_plugin* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin.activate");
        if (!s.initialized)
        {
            s.hostMisbehaving("clap_plugin.activate called before clap_plugin.init");
            return false;
        }
        if (s.active)
        {
            s.hostMisbehaving("clap_plugin.activate called while the plug-in is already active");
            return false;
        }
        if (!(rate > 0.0))
        {
            s.hostMisbehaving("clap_plugin.activate called with a sample rate that is not above 0");
            return false;
        }
        s.active = s.activate(rate, minFrames, maxFrames);
        return s.active;
    }
    static void deactivate(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin.deactivate");
        if (!s.active)
        {
            s.hostMisbehaving("clap_plugin.deactivate called while the plug-in is not active");
            return;
        }
        if (s.processing) s.hostMisbehaving("clap_plugin.deactivate called while processing");
        s.deactivate();
        s.active = s.processing = false;
    }
    static bool startProcessing(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Audio, "clap_plugin.start_processing");
        if (!s.active)
        {
            s.hostMisbehaving("clap_plugin.start_processing called while the plug-in is not active");
            return false;
        }
        if (s.processing) return true;
        s.processing = s.startProcessing();
        return s.processing;
    }
    static void stopProcessing(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Audio, "clap_plugin.stop_processing");
        if (!s.processing)
        {
            s.hostMisbehaving("clap_plugin.stop_processing called while not processing");
            return;
        }
        s.stopProcessing();
        s.processing = false;
    }
    static void reset(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Audio, "clap_plugin.reset");
        if (s.active) s.reset();
    }
    static clap_process_status process(const clap_plugin* p, const clap_process* record)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Audio, "clap_plugin.process");
        if (!s.active || !record)
        {
            s.hostMisbehaving(record ? "clap_plugin.process called while the plug-in is not active"
                                     : "clap_plugin.process called without a process record");
            return CLAP_PROCESS_ERROR;
        }
        if (!s.processing) s.hostMisbehaving("clap_plugin.process called without start_processing");
        return s.process(record);
    }
    static const void* getExtension(const clap_plugin* p, const char* id)
    {
        return id ? self(p).extension(id) : nullptr;
    }
    static void onMainThread(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin.on_main_thread");
        s.onMainThread();
    }

    static uint32_t latencyGet(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_latency.get");
        return s.latencyGet();
    }
    // Asked on the main thread and the audio thread alike.
    static uint32_t tailGet(const clap_plugin* p) { return self(p).tailGet(); }
    static bool renderHardRealtime(const clap_plugin* p)
    {
        return self(p).renderHasHardRealtimeRequirement();
    }
    static bool renderSet(const clap_plugin* p, clap_plugin_render_mode mode)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_render.set");
        return s.renderSetMode(mode);
    }
    static void threadPoolExec(const clap_plugin* p, uint32_t task) { self(p).threadPoolExec(task); }
    static bool stateSave(const clap_plugin* p, const clap_ostream* stream)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_state.save");
        if (!stream || !stream->write)
        {
            s.hostMisbehaving("clap_plugin_state.save called without a stream");
            return false;
        }
        return s.stateSave(stream);
    }
    static bool stateLoad(const clap_plugin* p, const clap_istream* stream)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_state.load");
        if (!stream || !stream->read)
        {
            s.hostMisbehaving("clap_plugin_state.load called without a stream");
            return false;
        }
        return s.stateLoad(stream);
    }
    static uint32_t audioPortsCount(const clap_plugin* p, bool input)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_audio_ports.count");
        return s.audioPortsCount(input);
    }
    static bool audioPortsGet(const clap_plugin* p, uint32_t index, bool input, clap_audio_port_info* info)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_audio_ports.get");
        return info && s.audioPortsInfo(index, input, info);
    }
    static uint32_t notePortsCount(const clap_plugin* p, bool input)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_note_ports.count");
        return s.notePortsCount(input);
    }
    static bool notePortsGet(const clap_plugin* p, uint32_t index, bool input, clap_note_port_info* info)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_note_ports.get");
        return info && s.notePortsInfo(index, input, info);
    }
    static uint32_t paramsCount(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_params.count");
        return s.paramsCount();
    }
    static bool paramsInfo(const clap_plugin* p, uint32_t index, clap_param_info* info)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_params.get_info");
        return info && s.paramsInfo(index, info);
    }
    static bool paramsValue(const clap_plugin* p, clap_id id, double* value)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_params.get_value");
        return value && s.isValidParamId(id) && s.paramsValue(id, value);
    }
    static bool paramsValueToText(const clap_plugin* p, clap_id id, double value, char* buffer, uint32_t size)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_params.value_to_text");
        return s.isValidParamId(id) && s.paramsValueToText(id, value, buffer, size);
    }
    static bool paramsTextToValue(const clap_plugin* p, clap_id id, const char* text, double* value)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_params.text_to_value");
        return text && value && s.isValidParamId(id) && s.paramsTextToValue(id, text, value);
    }
    static void paramsFlush(const clap_plugin* p, const clap_input_events* in, const clap_output_events* out)
    {
        ZQ_ClapPluginBase& s = self(p);
        // While active the host flushes from the audio thread, otherwise from the main thread.
        s.checkThread(s.active ? Thread::Audio : Thread::Main, "clap_plugin_params.flush");
        s.paramsFlush(in, out);
    }
    static uint32_t remoteControlsCount(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_remote_controls.count");
        return s.remoteControlsCount();
    }
    static bool remoteControlsGet(const clap_plugin* p, uint32_t index, clap_remote_controls_page* page)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_remote_controls.get");
        return page && s.remoteControlsGet(index, page);
    }
    static void onTimer(const clap_plugin* p, clap_id id)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_timer_support.on_timer");
        s.onTimer(id);
    }
    static void onFd(const clap_plugin* p, int fd, clap_posix_fd_flags flags)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, "clap_plugin_posix_fd_support.on_fd");
        s.onFd(fd, flags);
    }

    // The editor's calls, all on the main thread.
    static ZQ_ClapPluginBase& gui(const clap_plugin* p, const char* call)
    {
        ZQ_ClapPluginBase& s = self(p);
        s.checkThread(Thread::Main, call);
        return s;
    }
    // False, with the report, before create.
    static bool guiReady(ZQ_ClapPluginBase& s, const char* call)
    {
        if (s.guiCreated) return true;
        char message[128];
        std::snprintf(message, sizeof message, "%s called before clap_plugin_gui.create", call);
        s.hostMisbehaving(message);
        return false;
    }
    static bool guiIsApiSupported(const clap_plugin* p, const char* api, bool floating)
    {
        return api && gui(p, "clap_plugin_gui.is_api_supported").guiIsApiSupported(api, floating);
    }
    static bool guiGetPreferredApi(const clap_plugin* p, const char** api, bool* floating)
    {
        return api && floating && gui(p, "clap_plugin_gui.get_preferred_api").guiGetPreferredApi(api, floating);
    }
    static bool guiCreate(const clap_plugin* p, const char* api, bool floating)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.create");
        if (s.guiCreated)
        {
            s.hostMisbehaving("clap_plugin_gui.create called while the editor exists");
            return false;
        }
        s.guiCreated = api && s.guiCreate(api, floating);
        return s.guiCreated;
    }
    static void guiDestroy(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.destroy");
        if (!guiReady(s, "clap_plugin_gui.destroy")) return;
        s.guiDestroy();
        s.guiCreated = false;
    }
    static bool guiSetScale(const clap_plugin* p, double scale)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.set_scale");
        return guiReady(s, "clap_plugin_gui.set_scale") && scale > 0.0 && s.guiSetScale(scale);
    }
    static bool guiGetSize(const clap_plugin* p, uint32_t* width, uint32_t* height)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.get_size");
        return width && height && s.guiGetSize(width, height);
    }
    static bool guiCanResize(const clap_plugin* p) { return gui(p, "clap_plugin_gui.can_resize").guiCanResize(); }
    static bool guiGetResizeHints(const clap_plugin* p, clap_gui_resize_hints* hints)
    {
        return hints && gui(p, "clap_plugin_gui.get_resize_hints").guiGetResizeHints(hints);
    }
    static bool guiAdjustSize(const clap_plugin* p, uint32_t* width, uint32_t* height)
    {
        return width && height && gui(p, "clap_plugin_gui.adjust_size").guiAdjustSize(width, height);
    }
    static bool guiSetSize(const clap_plugin* p, uint32_t width, uint32_t height)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.set_size");
        return guiReady(s, "clap_plugin_gui.set_size") && s.guiSetSize(width, height);
    }
    static bool guiSetParent(const clap_plugin* p, const clap_window* window)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.set_parent");
        return guiReady(s, "clap_plugin_gui.set_parent") && window && window->api && s.guiSetParent(window);
    }
    static bool guiSetTransient(const clap_plugin* p, const clap_window* window)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.set_transient");
        return guiReady(s, "clap_plugin_gui.set_transient") && window && s.guiSetTransient(window);
    }
    static void guiSuggestTitle(const clap_plugin* p, const char* title)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.suggest_title");
        if (guiReady(s, "clap_plugin_gui.suggest_title") && title) s.guiSuggestTitle(title);
    }
    static bool guiShow(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.show");
        return guiReady(s, "clap_plugin_gui.show") && s.guiShow();
    }
    static bool guiHide(const clap_plugin* p)
    {
        ZQ_ClapPluginBase& s = gui(p, "clap_plugin_gui.hide");
        return guiReady(s, "clap_plugin_gui.hide") && s.guiHide();
    }

    static constexpr clap_plugin_latency latency = {latencyGet};
    static constexpr clap_plugin_tail tail = {tailGet};
    static constexpr clap_plugin_render render = {renderHardRealtime, renderSet};
    static constexpr clap_plugin_thread_pool threadPool = {threadPoolExec};
    static constexpr clap_plugin_state state = {stateSave, stateLoad};
    static constexpr clap_plugin_audio_ports audioPorts = {audioPortsCount, audioPortsGet};
    static constexpr clap_plugin_note_ports notePorts = {notePortsCount, notePortsGet};
    static constexpr clap_plugin_params params = {paramsCount,       paramsInfo,        paramsValue,
                                                  paramsValueToText, paramsTextToValue, paramsFlush};
    static constexpr clap_plugin_remote_controls remoteControls = {remoteControlsCount, remoteControlsGet};
    static constexpr clap_plugin_timer_support timerSupport = {onTimer};
    static constexpr clap_plugin_posix_fd_support posixFdSupport = {onFd};
    static constexpr clap_plugin_gui guiTable = {
        guiIsApiSupported, guiGetPreferredApi, guiCreate,    guiDestroy,        guiSetScale,
        guiGetSize,        guiCanResize,       guiGetResizeHints, guiAdjustSize, guiSetSize,
        guiSetParent,      guiSetTransient,    guiSuggestTitle,   guiShow,       guiHide};
};

ZQ_ClapPluginBase::ZQ_ClapPluginBase(const clap_plugin_descriptor* descriptor, const clap_host* host)
    : host(host), plugin{descriptor,
                         this,
                         Tables::init,
                         Tables::destroy,
                         Tables::activate,
                         Tables::deactivate,
                         Tables::startProcessing,
                         Tables::stopProcessing,
                         Tables::reset,
                         Tables::process,
                         Tables::getExtension,
                         Tables::onMainThread}
{
}

ZQ_ClapPluginBase& ZQ_ClapPluginBase::self(const clap_plugin* plugin)
{
    return *static_cast<ZQ_ClapPluginBase*>(plugin->plugin_data);
}

template <typename T> const T* ZQ_ClapPluginBase::hostExtension(const char* id) const
{
    if (!host || !host->get_extension) return nullptr;
    return static_cast<const T*>(host->get_extension(host, id));
}

const void* ZQ_ClapPluginBase::extension(const char* id) const
{
    struct Offer
    {
        const char* id;
        bool (ZQ_ClapPluginBase::*implemented)() const;
        const void* table;
    };
    static constexpr Offer offers[] = {
        {CLAP_EXT_LATENCY, &ZQ_ClapPluginBase::implementsLatency, &Tables::latency},
        {CLAP_EXT_TAIL, &ZQ_ClapPluginBase::implementsTail, &Tables::tail},
        {CLAP_EXT_RENDER, &ZQ_ClapPluginBase::implementsRender, &Tables::render},
        {CLAP_EXT_THREAD_POOL, &ZQ_ClapPluginBase::implementsThreadPool, &Tables::threadPool},
        {CLAP_EXT_STATE, &ZQ_ClapPluginBase::implementsState, &Tables::state},
        {CLAP_EXT_AUDIO_PORTS, &ZQ_ClapPluginBase::implementsAudioPorts, &Tables::audioPorts},
        {CLAP_EXT_NOTE_PORTS, &ZQ_ClapPluginBase::implementsNotePorts, &Tables::notePorts},
        {CLAP_EXT_PARAMS, &ZQ_ClapPluginBase::implementsParams, &Tables::params},
        {CLAP_EXT_REMOTE_CONTROLS, &ZQ_ClapPluginBase::implementsRemoteControls, &Tables::remoteControls},
        {CLAP_EXT_TIMER_SUPPORT, &ZQ_ClapPluginBase::implementsTimerSupport, &Tables::timerSupport},
        {CLAP_EXT_POSIX_FD_SUPPORT, &ZQ_ClapPluginBase::implementsPosixFdSupport, &Tables::posixFdSupport},
        {CLAP_EXT_GUI, &ZQ_ClapPluginBase::implementsGui, &Tables::guiTable},
    };
    for (const Offer& offer : offers)
        if (std::strcmp(id, offer.id) == 0) return (this->*offer.implemented)() ? offer.table : nullptr;
    return nullptr;
}

void ZQ_ClapPluginBase::log(clap_log_severity severity, const char* message) const
{
    if (hostLog && hostLog->log)
        hostLog->log(host, severity, message);
    else
    {
        std::fputs(message, stderr);
        std::fputc('\n', stderr);
    }
}

bool ZQ_ClapPluginBase::hostConfirmsAudioThread() const
{
    return hostThreadCheck && hostThreadCheck->is_audio_thread && hostThreadCheck->is_audio_thread(host);
}

void ZQ_ClapPluginBase::checkThread(Thread expected, const char* call) const
{
    if (!hostThreadCheck) return;
    const bool right = expected == Thread::Main
                           ? (!hostThreadCheck->is_main_thread || hostThreadCheck->is_main_thread(host))
                           : (!hostThreadCheck->is_audio_thread || hostThreadCheck->is_audio_thread(host));
    if (right) return;
    // No allocation: the audio thread may be the one reporting.
    char message[160];
    std::snprintf(message, sizeof message, "host called %s on the wrong thread; it belongs on the %s thread",
                  call, expected == Thread::Main ? "main" : "audio");
    hostMisbehaving(message);
}

#pragma once
// The C++ face of one CLAP plug-in instance: turns each call of the C interface into a virtual call,
// offers an extension only when the subclass implements it, finds the host's extensions at init,
// checks the calling thread and the call order, and reports host misbehaviour to the host's log.
#include "formats/clap/abi/ClapExtensions.h"

class ZQ_ClapPluginBase
{
  public:
    ZQ_ClapPluginBase(const clap_plugin_descriptor* descriptor, const clap_host* host);
    virtual ~ZQ_ClapPluginBase() = default;
    ZQ_ClapPluginBase(const ZQ_ClapPluginBase&) = delete;
    ZQ_ClapPluginBase& operator=(const ZQ_ClapPluginBase&) = delete;

    // The record handed to the host; `destroy` deletes this object.
    const clap_plugin* clapPlugin() const { return &plugin; }

    // Host log with the severity, or standard error (with a line end) when the host has no log.
    void log(clap_log_severity severity, const char* message) const;
    void hostMisbehaving(const char* message) const { log(CLAP_LOG_HOST_MISBEHAVING, message); }

  protected:
    virtual bool init() { return true; }
    virtual bool activate(double, uint32_t, uint32_t) { return true; }
    virtual void deactivate() {}
    virtual bool startProcessing() { return true; }
    virtual void stopProcessing() {}
    virtual void reset() {}
    virtual clap_process_status process(const clap_process*) { return CLAP_PROCESS_SLEEP; }
    virtual void onMainThread() {}

    virtual bool implementsLatency() const { return false; }
    virtual uint32_t latencyGet() { return 0; }

    virtual bool implementsTail() const { return false; }
    virtual uint32_t tailGet() { return 0; }

    virtual bool implementsRender() const { return false; }
    virtual bool renderHasHardRealtimeRequirement() { return false; }
    virtual bool renderSetMode(clap_plugin_render_mode) { return false; }

    virtual bool implementsThreadPool() const { return false; }
    virtual void threadPoolExec(uint32_t) {}

    virtual bool implementsState() const { return false; }
    virtual bool stateSave(const clap_ostream*) { return false; }
    virtual bool stateLoad(const clap_istream*) { return false; }

    virtual bool implementsAudioPorts() const { return false; }
    virtual uint32_t audioPortsCount(bool) { return 0; }
    virtual bool audioPortsInfo(uint32_t, bool, clap_audio_port_info*) { return false; }

    virtual bool implementsNotePorts() const { return false; }
    virtual uint32_t notePortsCount(bool) { return 0; }
    virtual bool notePortsInfo(uint32_t, bool, clap_note_port_info*) { return false; }

    virtual bool implementsParams() const { return false; }
    virtual uint32_t paramsCount() { return 0; }
    virtual bool paramsInfo(uint32_t, clap_param_info*) { return false; }
    virtual bool paramsValue(clap_id, double*) { return false; }
    virtual bool paramsValueToText(clap_id, double, char*, uint32_t) { return false; }
    virtual bool paramsTextToValue(clap_id, const char*, double*) { return false; }
    virtual void paramsFlush(const clap_input_events*, const clap_output_events*) {}
    // Ids of the value calls are checked against it before the subclass sees them.
    virtual bool isValidParamId(clap_id) { return false; }

    virtual bool implementsRemoteControls() const { return false; }
    virtual uint32_t remoteControlsCount() { return 0; }
    virtual bool remoteControlsGet(uint32_t, clap_remote_controls_page*) { return false; }

    virtual bool implementsTimerSupport() const { return false; }
    virtual void onTimer(clap_id) {}

    virtual bool implementsPosixFdSupport() const { return false; }
    virtual void onFd(int, clap_posix_fd_flags) {}

    // The editor. The base checks that create comes first and answers the other calls false (or
    // ignores them) until it has.
    virtual bool implementsGui() const { return false; }
    virtual bool guiIsApiSupported(const char*, bool) { return false; }
    virtual bool guiGetPreferredApi(const char**, bool*) { return false; }
    virtual bool guiCreate(const char*, bool) { return false; }
    virtual void guiDestroy() {}
    virtual bool guiSetScale(double) { return false; }
    virtual bool guiGetSize(uint32_t*, uint32_t*) { return false; }
    virtual bool guiCanResize() { return false; }
    virtual bool guiGetResizeHints(clap_gui_resize_hints*) { return false; }
    virtual bool guiAdjustSize(uint32_t*, uint32_t*) { return false; }
    virtual bool guiSetSize(uint32_t, uint32_t) { return false; }
    virtual bool guiSetParent(const clap_window*) { return false; }
    virtual bool guiSetTransient(const clap_window*) { return false; }
    virtual void guiSuggestTitle(const char*) {}
    virtual bool guiShow() { return false; }
    virtual bool guiHide() { return false; }

    // True only when the host's thread check says so; false without one.
    bool hostConfirmsAudioThread() const;
    bool isActive() const { return active; }
    bool isProcessing() const { return processing; }

    const clap_host* const host;
    // The host's extensions, found at init; null where the host has none.
    const clap_host_log* hostLog = nullptr;
    const clap_host_thread_check* hostThreadCheck = nullptr;
    const clap_host_thread_pool* hostThreadPool = nullptr;
    const clap_host_latency* hostLatency = nullptr;
    const clap_host_tail* hostTail = nullptr;
    const clap_host_timer_support* hostTimerSupport = nullptr;
    const clap_host_params* hostParams = nullptr;
    const clap_host_state* hostState = nullptr;
    const clap_host_gui* hostGui = nullptr;
    const clap_host_posix_fd_support* hostPosixFdSupport = nullptr;

  private:
    enum class Thread
    {
        Main,
        Audio
    };
    // Reports a call from the wrong thread; a host without thread check is trusted.
    void checkThread(Thread expected, const char* call) const;
    template <typename T> const T* hostExtension(const char* id) const;
    const void* extension(const char* id) const;
    static ZQ_ClapPluginBase& self(const clap_plugin* plugin);

    struct Tables;
    friend struct Tables;

    clap_plugin plugin;
    bool initialized = false;
    bool active = false;
    bool processing = false;
    bool guiCreated = false;
};

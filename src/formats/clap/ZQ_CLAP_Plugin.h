#pragma once
// One CLAP instance of the product: owns its ZOF2_AudioMan, feeds it audio, notes, MIDI, transport and
// automation, reports parameter, latency and state changes to the host, and saves and loads the state
// text. The editor is not offered (no gui extension).
#include "formats/clap/ZQ_CLAP_ParameterRing.h"
#include "formats/clap/abi/ZQ_ClapPluginBase.h"
#include "params/ZQ_ParameterTable.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZOF2_AudioMan;
struct ZQ_PluginDefinition;
struct ZQ_RenderContext;

class ZQ_CLAP_Plugin : public ZQ_ClapPluginBase, public ZQ_ParameterChangeListener
{
  public:
    static constexpr uint32_t timerPeriodMs = 33;
    static constexpr int64_t projectLoadWindowMs = 2000;
    static constexpr uint32_t stateReadChunk = 4096;
    static constexpr uint32_t maxListenerChanges = 256;
    static constexpr double tempoWithoutTransport = 110.0;

    ZQ_CLAP_Plugin(const clap_host* host, int32_t definitionIndex, const clap_plugin_descriptor* descriptor);
    ~ZQ_CLAP_Plugin() override;

    // ZQ_ParameterChangeListener: meter changes while rendering, reported after the block.
    void parameterChanged(int32_t internalIndex, float value) override;

    // Main thread: queues an edit or gesture of the editor for the audio thread. A full ring asks the
    // host to flush and refuses the entry at once, so the caller never waits.
    bool queueEditorChange(const ZQ_CLAP_ParameterRing::Entry& entry);

    ZOF2_AudioMan* getAudioMan() const { return audioMan.get(); }

  protected:
    bool init() override;
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) override;
    void deactivate() override;
    clap_process_status process(const clap_process* process) override;
    void onMainThread() override;

    bool implementsLatency() const override { return true; }
    uint32_t latencyGet() override;
    bool implementsTail() const override { return true; }
    uint32_t tailGet() override;
    bool implementsRender() const override { return true; }
    bool renderSetMode(clap_plugin_render_mode mode) override;
    bool implementsThreadPool() const override { return true; }
    void threadPoolExec(uint32_t task) override;
    bool implementsState() const override { return true; }
    bool stateSave(const clap_ostream* stream) override;
    bool stateLoad(const clap_istream* stream) override;
    bool implementsAudioPorts() const override { return true; }
    uint32_t audioPortsCount(bool input) override;
    bool audioPortsInfo(uint32_t index, bool input, clap_audio_port_info* info) override;
    bool implementsNotePorts() const override { return true; }
    uint32_t notePortsCount(bool input) override;
    bool notePortsInfo(uint32_t index, bool input, clap_note_port_info* info) override;
    bool implementsParams() const override { return true; }
    uint32_t paramsCount() override;
    bool paramsInfo(uint32_t index, clap_param_info* info) override;
    bool paramsValue(clap_id id, double* value) override;
    bool paramsValueToText(clap_id id, double value, char* buffer, uint32_t size) override;
    bool paramsTextToValue(clap_id, const char*, double*) override { return false; }
    void paramsFlush(const clap_input_events* in, const clap_output_events* out) override;
    bool isValidParamId(clap_id id) override;
    bool implementsRemoteControls() const override { return true; }
    uint32_t remoteControlsCount() override { return 0; }
    bool remoteControlsGet(uint32_t, clap_remote_controls_page*) override { return false; }
    bool implementsTimerSupport() const override { return true; }
    void onTimer(clap_id timer) override;
    bool implementsPosixFdSupport() const override { return true; }
    void onFd(int, clap_posix_fd_flags) override {}

  private:
    // Host notifications that CLAP allows only on the main thread wait here for on_main_thread.
    enum PendingNotice : uint32_t
    {
        NoticeValuesChanged = 1,
        NoticeLatencyChanged = 2,
    };

    static int32_t hostCallback(int32_t code, int32_t value, void* context);
    static bool requestTasks(int32_t count, void* context);
    void parameterChangedInEngine(int32_t internalIndex);
    void notifyOnMainThread(PendingNotice notice);
    void deliverNotices(uint32_t notices);
    void partiallyImplemented(const char* extension) const;

    void applyTransport(const clap_event_transport& transport);
    void handleInputEvent(const clap_event_header& event);
    void handleMidi(const clap_event_midi& event);
    void setFromHost(const clap_event_param_value& event);
    void drainEditorChanges(const clap_output_events* out);
    void reportListenerChanges(const clap_output_events* out);
    void pushValue(const clap_output_events* out, int32_t publishedIndex, double value);
    void connectAudio(const clap_process& process);

    const ZQ_PluginDefinition* definition() const;
    bool hostParamsComplete() const;

    std::unique_ptr<ZOF2_AudioMan> audioMan;
    ZQ_CLAP_ParameterRing guiParameterRing;
    struct ListenerChange
    {
        int32_t internalIndex;
        float value;
    };
    // Filled and emptied on the audio thread; fixed room so that rendering never allocates.
    ListenerChange listenerChanges[maxListenerChanges] = {};
    uint32_t listenerChangeCount = 0;
    // The host's output list of the process or flush call in progress; null outside them.
    const clap_output_events* processOutEvents = nullptr;
    clap_id timerId = CLAP_INVALID_ID;
    bool timerRegistered = false;
    int64_t initTickCount = 0;
    std::atomic<uint32_t> pendingNotices{0};
};

#pragma once
// One CLAP instance of the product: owns its ZOF2_AudioMan, feeds it audio, notes, MIDI, transport and
// automation, reports parameter, latency and state changes to the host, and saves and loads the state
// text, and opens the editor embedded in the host's X11 window.
#include "formats/clap/ZQ_CLAP_EditorBacklog.h"
#include "formats/clap/ZQ_CLAP_ParameterRing.h"
#include "formats/clap/abi/ZQ_ClapPluginBase.h"
#include "formats/common/ZQ_ChangedParameterSet.h"
#include "formats/editor/ZQ_EditorSession.h"
#include "params/ZQ_ParameterTable.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZOF2_AudioMan;
class ZQ_AGG_ViewMan;
class ZQ_CLAP_View_Interface;
class ZQ_WindowsWindow;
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

    // Main thread: queues an edit or gesture of the editor for the audio thread; true when it went into
    // the ring. While the ring is full (or entries wait already) it waits in the backlog and the host is
    // asked to flush; the caller never waits.
    bool queueEditorChange(const ZQ_CLAP_ParameterRing::Entry& entry);

    ZOF2_AudioMan* getAudioMan() const { return audioMan.get(); }
    // The open editor's parts, null while it is closed; the view interface stays after closing.
    ZQ_CLAP_View_Interface* getViewInterface() const { return viewInterface.get(); }
    ZQ_AGG_ViewMan* getViewMan() const { return editor.getEditor(); }
    ZQ_WindowsWindow* getWindow() const { return editor.getWindow(); }
    size_t getEditorBacklogSize() const { return editorBacklog.size(); }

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
    void onFd(int fd, clap_posix_fd_flags flags) override;
    // The X server ended under the editor: its timer and descriptor stop troubling the host.
    void windowSystemGone();
    bool implementsGui() const override { return true; }
    bool guiIsApiSupported(const char* api, bool floating) override;
    bool guiGetPreferredApi(const char** api, bool* floating) override;
    bool guiCreate(const char* api, bool floating) override;
    void guiDestroy() override;
    bool guiSetScale(double scale) override;
    bool guiGetSize(uint32_t* width, uint32_t* height) override;
    // The editor has the sizes it chooses (its GUI-size switch); a host cannot resize it.
    bool guiAdjustSize(uint32_t* width, uint32_t* height) override { return guiGetSize(width, height); }
    // True only for the size the editor has.
    bool guiSetSize(uint32_t width, uint32_t height) override;
    bool guiSetParent(const clap_window* parent) override;
    bool guiSetTransient(const clap_window*) override { return false; }
    bool guiShow() override { return true; }
    bool guiHide() override { return true; }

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
    bool hostHasTimers() const;
    // Registers or releases the plug-in's own timer as the activation and the editor's timer ask.
    void updateRunLoopTimer();

    // The editor (ZQ_CLAP_PluginEditor.cpp).
    friend class ZQ_CLAP_View_Interface;
    bool openEditor(uintptr_t parent);
    void connectEditorToHost();
    // Closes the editor; the plug-in's own timer takes over from the editor's.
    void closeEditor();
    void releaseEditor();
    // True when the host's window has that size now: it had it already, or it agreed to the request.
    bool hostTakesEditorSize(uint32_t width, uint32_t height);
    // One 25 ms step: the window system's events without a watched descriptor, the backlog, what the
    // audio thread changed, then the view manager's timer; the process's timers follow it.
    void editorTimerStep();
    void moveEditorBacklog();
    void requestEditorFlush();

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
    // The host timer that runs the process's main-thread timers (ZQ_Timer) between activate and
    // deactivate while no editor timer does.
    clap_id timerId = CLAP_INVALID_ID;
    bool timerRegistered = false;
    bool active = false;
    int64_t initTickCount = 0;
    std::atomic<uint32_t> pendingNotices{0};
    // A latency the host has not been told of: CLAP takes latency.changed only inside activate, so an
    // active plug-in asks for a restart and tells it in the activate that follows.
    bool latencyOwed = false;

    // The editor, all on the main thread but for the two marks the audio thread leaves for it.
    std::unique_ptr<ZQ_CLAP_View_Interface> viewInterface;
    ZQ_EditorSession editor;
    clap_id editorTimerId = CLAP_INVALID_ID;
    bool editorTimerRegistered = false;
    int editorFd = -1;
    // The size the host was told last (get_size, or a request it agreed to); 0 x 0 for none.
    uint32_t hostEditorWidth = 0, hostEditorHeight = 0;
    ZQ_CLAP_EditorBacklog editorBacklog;
    // Internal indices whose values the audio thread set, and a program change it made.
    ZQ_ChangedParameterSet changedOnAudioThread;
    std::atomic<bool> programChangedOnAudioThread{false};
};

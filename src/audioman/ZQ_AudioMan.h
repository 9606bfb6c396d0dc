#pragma once
// The root object of one plug-in instance on the engine side. A format adapter creates the product's
// subclass, names the host and interface, registers its host callback and engages it once; engage
// builds the parameter manager "PCore", InterCom, the product's modules and the one engine block,
// and starts the 50 ms idle timer that reports latency changes to the host.
#include "audioman/ProcessDescription.h"
#include "audioman/ZQ_MidiEventFifo.h"
#include "audioman/ZQ_MultiChannelRenderer.h"
#include "audioman/ZQ_TreeGate.h"
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ControllerLayout.h"
#include "engine/ZQ_FFT.h"
#include "engine/ZQ_GateEventChain.h"
#include "engine/ZQ_InstanceRandom.h"
#include "engine/ZQ_MidiEventChain.h"
#include "engine/ZQ_ValueNames.h"
#include "foundation/ZQ_LogRing.h"
#include "foundation/ZQ_Object.h"
#include "params/MidiAssignMap.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

class ZQ_AudioObject;
class ZQ_InterComObject;
class ZQ_MainLoopCircuit;
class ZQ_ObjectHost;
class ZQ_ParaMan;
class ZQ_ParameterInterface;
class ZQ_SampleDelay;
class ZQ_StopWatch;
struct ZQ_InstanceRec;
struct ZQ_MidiProgram;
struct ZQ_ModuleInfo;
struct ZQ_ModuleRunEntry;
struct ZQ_ParameterInfo;
struct ZQ_RenderContext;

class ZQ_AudioMan : public ZQ_Object,
                    public ZQ_MidiEventChain,
                    public ZQ_GateEventChain,
                    public ZQ_AudioManServices,
                    public ZQ_FFT
{
  public:
    // (code, value, context) -> result
    using HostCallback = int32_t (*)(int32_t code, int32_t value, void* context);

    enum EngageState : int32_t
    {
        Constructed = 0,
        Engaging = 1,
        Engaged = 2
    };

    // Bits of the notification mode: when the idle tick reports a latency change.
    enum NotifyMode : int32_t
    {
        NotifyEveryTick = 1,
        NotifyEverySecond = 2,
        NotifyOnEvent1 = 8,
        NotifyOnEvent2 = 16,
    };

    static constexpr int textSize = 128;
    static constexpr int numOverrides = 32;
    static constexpr uint32_t idleIntervalMs = 50;
    static constexpr int32_t ticksPerSecond = 20;
    static constexpr int64_t watchdogNanoseconds = 2000000000;
    static constexpr int maxChannels = 16;
    static constexpr int32_t baseLatencySamples = 16;
    static constexpr int32_t bypassDelayLength = 4096;

    // Stages of the preset-change fade.
    enum PresetFadeStage : int32_t
    {
        presetFade_Loading = 0,
        presetFade_Start = 1,
        presetFade_Reset = 2,
        presetFade_Settle = 3,
        presetFade_FadeIn = 4,
    };

    // Without a host, the manager creates "AudioHost" (capacity 256) and owns it.
    ZQ_AudioMan(ZQ_ObjectHost* objectHost, int32_t channels);
    ~ZQ_AudioMan() override;
    ZQ_AudioMan(const ZQ_AudioMan&) = delete;
    ZQ_AudioMan& operator=(const ZQ_AudioMan&) = delete;

    // ZQ_Object
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    const char* getName() const override { return "AudioMan"; }

    // Lifecycle and identity
    virtual void beforeDelete();
    virtual void setHostCallback(HostCallback callback, void* context);
    virtual void loadInitState(const char* author);
    virtual void createModules();
    virtual void setupParameterAttributes() override;
    virtual void afterModulesPrepared();
    virtual void setInitialState();
    void setOverride(int32_t number, int32_t value) override;
    int32_t getOverride(int32_t number) override;
    virtual ZQ_InstanceRec* getInstanceRec();
    virtual void loadPreferences();
    virtual int32_t addModule(ZQ_AudioObject* module);
    virtual void engage();
    ZQ_RenderContext* getRenderContext() override { return renderContext; }
    virtual const ProcessDescription* getInstanceInfo() const { return &description; }
    void setInSong(bool on) { description.inSong = on ? 1 : 0; }
    virtual void setLatency(int32_t samples);
    virtual int32_t getInstanceCount();
    virtual int32_t setPluginID(int32_t id);
    virtual int32_t getPluginID() const { return pluginID; }
    virtual void setHostName(const char* name);
    const char* getHostName() override { return hostName; }
    virtual void setPluginAPI(const char* name);
    const char* getPluginAPI() override { return pluginAPI; }
    virtual void setStandAloneSource(void* source) { standAloneSource = source; }
    virtual void setMetaTargetLayout(int32_t rows, int32_t targetsPerRow);
    virtual void setRenderMode(int32_t mode);
    virtual int32_t getRenderMode() const { return renderMode; }

    // Parameter access for adapters, editor and product set-up
    virtual void setParameterValueScaled(int32_t index, float normalized, bool published);
    virtual const char* getParameterValueText(int32_t index, bool published);
    virtual void* getParameterValueComplex(int32_t index);
    virtual void setParameterValueComplex(int32_t index, const void* data, int32_t size);
    virtual int32_t getValueStrings(int32_t index, const ZQ_ValueName** list, bool published);
    virtual float getValueForValueString(int32_t index, const char* text, bool published);
    virtual int32_t getPublishedIndex(int32_t internalIndex);
    virtual int32_t getInternalIndex(int32_t publishedIndex);
    virtual const char* getStateInfo(int32_t* outLength, const char* header);
    virtual void setStateInfo(const char* text, int32_t length, int32_t mode);
    virtual void messageToInterCom(const char* addressee, const char* subject, const char* text);
    virtual const ZQ_ParameterInfo* findParameterInfoByName(const char* key);
    virtual const ZQ_ParameterInfo* findParameter(const char* module, const char* key);
    virtual const ZQ_ParameterInfo* findParameter(int32_t moduleID, const char* key);
    virtual int32_t findParameterIndex(const char* module, const char* key);
    virtual int32_t findModuleIndex(const char* module);
    virtual void setParaMan(ZQ_ParameterInterface* parameterInterface);
    virtual ZQ_ParaMan* getParaMan() const { return paraMan; }
    virtual int32_t findModSource(const char* name);
    int32_t getNumModSources() override { return numModSources; }
    virtual const char* getModuleNameByID(int32_t moduleID);
    virtual ZQ_AudioObject* findModule(const char* name);
    virtual ZQ_AudioObject* findModuleByInfoIndex(int32_t index);
    virtual void onIdle(float seconds);
    virtual void notifyLatencyChange();

    // Set-up calls of the product; each logs a parameter it cannot find and changes nothing then.
    virtual void makeParameterPresetOnly(const char* module, const char* key);
    virtual void hideParameter(const char* module, const char* key);
    virtual void hideParameterFromMIDILearn(const char* module, const char* key);
    virtual void makeParameterInternal(const char* module, const char* key, bool keepModulationTarget);
    virtual void hideModule(const char* module);
    virtual void setParameterOrder(const char* module, const char* key, uint32_t value);
    virtual void setParameterRange(const char* module, const char* key, float minimum, float maximum,
                                   float defaultValue);
    virtual void makeAutomatable(const char* module, const char* key, uint32_t revision);
    virtual void setDefaultModulation(const char* module, const char* key, const char* source);
    virtual void increaseMaxValue(const char* module, const char* key, int32_t amount);
    virtual void setParameterDefault(const char* module, const char* key, float value);
    virtual void setParameterDefault(ZQ_AudioObject* module, const char* key, float value);
    virtual void setParameterMaxValue(const char* module, const char* key, float value);

    // ZQ_IParameterProvider
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool published) override;
    int32_t getNumParameters(bool published) override;
    int32_t getNumAllParameters() override;
    int32_t getNumModules() override { return numModuleInfos; }
    const ZQ_ModuleInfo* findModuleInfo(const char* name) override;
    const ZQ_ModuleInfo* getModuleInfo(int32_t index) override;
    bool hasBypassParameter() override { return bypassParameter != nullptr; }
    float getParameterValue(int32_t index, bool published) override;
    void setParameterValue(int32_t index, float value, bool published) override;

    // ZQ_AudioManServices
    // Passes only once engage has finished, so nothing reaches the host while the tree is built.
    int32_t callHostCallback(int32_t code, int32_t value) override;
    int32_t findParameterIndexByModuleID(int32_t moduleID, int32_t localIndex) override;
    float nextRandom() override { return random.next(); }
    void circuitParameterChanged(ZQ_CircuitObject* circuit, int32_t index, int32_t value) override;
    const char* getProductName() override { return description.productName; }
    int32_t getChannelsPerBus() override { return description.channelsPerBus; }
    bool declaresModSources() override { return description.hasModSources != 0; }
    bool getChannelLayoutFlag() override { return channelLayoutFlag != 0; }
    std::string findDataFolder(int32_t kind) override;
    int32_t getProductVersionCode() override { return description.versionCode; }

    // Render entry: once per host block, after the adapter has filled the render context.
    virtual void process();
    virtual void renderBlock();
    virtual void renderChunked();
    virtual void renderWithLatency();
    void setupChannelRouting();
    // The last audio step of every render call: mute, reset and fade-in after a state change.
    void presetFadeStep();
    // Starts a fade as a program change does: muted now, the reset follows after this block.
    void startPresetFade();
    virtual void measureLevels(int32_t kind, int32_t channels, int32_t numSamples);
    virtual void updateModulationTargets();
    void requestModulationUpdate() override { modulationUpdateRequested = true; }
    void latencySourcesChanged() override { latencyGeneration.fetch_add(1, std::memory_order_release); }
    // The editor's "MidiC" commands.
    void midiLearnCommand(ZQ_MidiLearnCommand command, int32_t argument) override;
    // The pass-through while the host bypasses the instance: the input delayed by the reported latency,
    // as the host compensates it. Engage creates a ring per channel; every rendered block feeds it, so
    // a switch to bypass continues the stream, and a bypassed block leaves the latency holds as
    // rendering would have, so the switch back continues it too.
    void createBypassDelays();
    void renderDelayedBypass();
    void feedBypassDelays();
    // Empties the latency holds and prepares the tree; at most once between two rendered blocks.
    virtual void reset();
    bool isCrossfading() const { return resettingForFade; }
    ZQ_MultiChannelRenderer* getRenderer() { return &renderer; }
    void setHostBypass(bool on) { hostBypass = on; }
    bool isRendering() const { return rendering; }
    // What the audio thread logs waits here for the idle tick; an adapter's process call holds a
    // ZQ_STD::LogRing::Scope on it around its whole block, as process itself does.
    ZQ_STD::LogRing& getLogRing() { return logRing; }
    // Keeps a state load and the audio thread out of each other's way in the module tree; an adapter's
    // process call holds a ZQ_TreeGate::Use on it around its whole block, as process itself does, and
    // while that use is held it leaves the tree and the render context's transport alone.
    ZQ_TreeGate& getTreeGate() { return treeGate; }
    // Applies an audio preference through the instance's preference set (the render entry switches
    // "BaseLatencyBuffer16" from the audio thread).
    virtual void setPreference(const char* key, const char* value);
    float* getManagerValue(ZQ_ManagerValue which) override;
    float getChannelRms(bool output, int32_t channel) override;

    // Thread-pool hooks: an adapter whose host offers a pool installs its request function (task count,
    // context) -> accepted, and runs each task from the pool's threads through executeTask. No module
    // of this product splits its work yet, so nothing requests tasks and a task does nothing.
    using TaskRequest = bool (*)(int32_t taskCount, void* context);
    void setTaskRequest(TaskRequest request, void* context)
    {
        taskRequest = request;
        taskRequestContext = context;
    }
    bool hasTaskRequest() const { return taskRequest != nullptr; }
    virtual void executeTask(int32_t) {}

    // MIDI input and the event queue
    // Bytes of one channel-voice message; returns its length, 0 when not handled.
    virtual int32_t processMidiBytes(const uint8_t* bytes, int32_t time);
    void handleMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time) override;
    // Controller changes go to MIDI learn and the controller assignments.
    virtual void handleMidiController(int32_t channel, int32_t controller, int32_t value, int32_t time);
    // MIDI pages and the learn targets the editor arms; the next controller disarms them.
    int32_t getMidiPage() const { return midiPage; }
    void setMidiPage(int32_t page);
    const MidiAssignPage* getMidiPageInfo(int32_t page);
    int32_t getMidiBank() const { return midiBank; }
    void startMidiLearn(int32_t parameter);
    void stopMidiLearn() { startMidiLearn(-1); }
    void addMidiLearnParameter(int32_t parameter);
    void removeMidiAssign(int32_t parameter);
    void clearMidiAssigns();

  private:
    static constexpr int32_t maxLearnTargets = 8;
    MidiAssignMap* findMidiAssignMap();
    float pcoreValue(const char* key, bool& found);
    void learnController(MidiAssignMap& map, int32_t target, int32_t channel, int32_t controller);
    void detectFourteenBit(MidiAssignMap& map, int32_t channel, int32_t controller);
    void applyAssign(MidiAssignItem& item, int32_t controller, int32_t value);
    void turnPage(int32_t mode);
    void notifyParameterChange(int32_t parameter);
    // Armed by the editor, taken by the audio thread: each target is stored before the count
    // that covers it, and the audio thread takes the count before the targets.
    std::atomic<int32_t> learnTargets[maxLearnTargets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::atomic<int32_t> numLearnTargets = 0;
    int32_t midiPage = -1;
    int32_t midiBank = 0;
    float lastLearnTime = -1.0f;
    MidiAssignItem lastLearnItem{};
    int32_t lastLearnType = 0;

  public:
    // The extensions that preset names lose, for ZQ_STD::stripExtension.
    static constexpr const char* knownPresetExtensions = "qmp,aupreset,vstpreset,fxp,fxb,nksf,nksfx";
    // MIDI programs of the "MIDI Programs" folder, one list per plug-in identifier (main thread).
    virtual void createMidiPrograms();
    // Appends the programs of one folder's listing as bank `bank`; returns how many preset files it
    // loaded (each takes a program number, listed or not).
    int32_t createMidiBank(const std::vector<boost::filesystem::path>& paths, int32_t bank,
                           std::vector<ZQ_MidiProgram>& list);
    // Applies program `program` of the current MIDI bank and copies its name into `outText` (room for
    // ZQ_MidiProgram::nameSize bytes) when given; false when there is no such program. Audio thread.
    virtual bool setMidiProgram(int32_t program, char* outText);
    // Loads a ".qmp", ".fxp", ".nksf" or ".nksfx" preset file; false when nothing could be loaded.
    virtual bool loadPreset(const boost::filesystem::path& path);
    // The controller layout for NKS: the published parameters in their order, in pages of
    // slotsPerPage, each page's run of parameters of one module a section named after the module.
    virtual void reserved105(int32_t request, int32_t slotsPerPage,
                             std::vector<ZQ_ControllerLayoutPage>& pages);
    void removeDuplicateNotes();
    void dispatchMidiEvents(uint32_t start, uint32_t end);
    void requeueMidiEvents(uint32_t consumed);
    ZQ_MidiEventFifo& getMidiQueue() { return midiQueue; }

    // Render state, as tests and the state loader read it.
    int32_t getPendingOutput() const { return pendingOutput; }
    int32_t getPendingInput() const { return pendingInput; }
    float getPresetFadeGain() const { return presetFadeGain; }
    int32_t getPresetFadeStage() const { return presetFadeStage; }
    float getMidiActivity() const { return midiActivity; }
    float getOutputLevelDb() const { return outputLevelDb; }
    float getOutputPeakDb() const { return outputPeakDb; }
    float getInputLevelDb() const { return inputLevelDb; }
    float getInputPeakDb() const { return inputPeakDb; }
    const int32_t* getInputMap() const { return inputMap; }
    const int32_t* getOutputMap() const { return outputMap; }
    float getActiveLayoutCode() const { return activeLayoutCode; }

    // Hands an InterCom message addressed to "Preferences" to the instance's audio preference set.
    virtual void preferencesReceiveCom(const char* subject, const char* text, ZQ_InterComObject* sender);

    // Audio preferences, MIDI assignments and the state hand-over (main thread unless noted).
    static constexpr int32_t numPresetAdapters = 16;
    virtual class AudioPrefEnum* findPreference(const char* key);
    bool findPreferenceNumber(const char* key, float& value) override;
    virtual void preferenceChanged(class AudioPrefEnum* item);
    virtual void saveMidiAssigns();
    // From any thread, the audio thread included: the idle timer saves the assignments.
    void requestMidiAssignSave();
    virtual int32_t prepareStateInfo(const char* header);
    virtual const char* fetchStateInfo(int32_t* outLength);
    virtual void importStateInfo();
    virtual void getPresetName(char* buffer, int32_t size);
    virtual void setPresetName(const char* text);
    virtual void getPresetFolder(char* buffer, int32_t size);
    virtual int32_t addPresetAdapter(ZQ_PresetAdapter* adapter);
    ZQ_PresetAdapter* findPresetAdapter(const char* productName) override;
    virtual void handleDiagnosticsMessage(void* data);
    class CustomParamTable* getCustomParamTable() const { return customParamTable; }
    int32_t getStateInfoCachePhase() const { return stateInfoCache.phase; }

  private:
    struct StateInfoCache
    {
        char* text = nullptr; // tracked
        int32_t length = 0;
        uint8_t phase = 0; // 0 idle, 1 prepared
        ~StateInfoCache();
    };
    struct PresetAdapterSlots
    {
        ZQ_PresetAdapter* slots[numPresetAdapters] = {};
        ~PresetAdapterSlots();
    };
    struct ZQ_ProductNames productNames() const;
    class ZQ_PreferencesAudio* getPreferenceSet();
    void loadCustomParamTable();
    void loadMidiAssigns();
    void loadDefaultPreset();
    void writeMidiBankCache();
    void setPresetFolderTexts(const boost::filesystem::path& folder);
    void loadStateFile(const boost::filesystem::path& path, size_t headerSize);
    void loadNksFile(const boost::filesystem::path& path);
    void runDeferredPreferenceWork();
    void handleInterComSubject(const char* subject, const char* text);
    // A state's first line "#pgm=NAME" names its preset.
    void takePresetNameLine(std::string_view text);

    StateInfoCache stateInfoCache;
    PresetAdapterSlots presetAdapters;
    class CustomParamTable* customParamTable = nullptr;
    uint8_t midiAssignSaveRequested = 0;

  public:
    // Latency events that the idle tick turns into notifications: 1 by reset, 2 by the VST 3 adapter.
    void raiseLatencyEvent(int event);
    // One idle tick, as the timer delivers it every 50 ms.
    void idleTick();
    int32_t getEngageState() const { return engageState; }
    int32_t getNotificationMode() const { return notificationMode; }
    ZQ_MainLoopCircuit* getRootModule() const { return root; }
    ZQ_InterComObject* getInterCom() const { return interCom; }
    ZQ_StopWatch* getStopWatch() const { return stopWatch; }
    uintptr_t getTimerID() const { return timerID; }
    int32_t getLastTouchedParameter() const { return lastTouchedParameter.load(std::memory_order_relaxed); }

    // Sum of four lanes as (0 + 2) + (1 + 3), the order the level measurement relies on.
    static float sumLanes4(const float lanes[4]);

  protected:
    // InterCom messages addressed to "AudioMan" (tree message 8).
    virtual void receiveCom(const char* subject, const char* text);

    ProcessDescription description{};
    int32_t numMatrixSlots = 0;

    // Levels of the last block, per channel; -1 RMS and 0 peak mark a channel without a buffer.
    float inputRms[maxChannels] = {};
    float inputPeak[maxChannels] = {};
    float outputRms[maxChannels] = {};
    float outputPeak[maxChannels] = {};
    float inputLevelDb = -120.0f;
    float inputPeakDb = -120.0f;
    float outputLevelDb = -120.0f;
    float outputPeakDb = -120.0f;
    float outputPeakLinear = 0.0f;
    float outputPeakHold = 0.0f;
    double peakHoldTime = 0.0;
    // Input [0] and output [1]: from this channel on, peak and RMS already read 0 and -1.
    int32_t unmeasuredFrom[2] = {maxChannels, maxChannels};
    int32_t* bypassParameter = nullptr;

  private:
    void stopTimer();
    // The tree's latency: the sum of the latency sources' while they are active.
    int32_t treeLatency();
    void numberModules();
    void allocateEngineBlock();
    void describeModules();
    void attachPreferences();
    void checkModuleTree();
    void checkModule(ZQ_AudioObject* module);
    void checkSubtree(ZQ_AudioObject* module);
    void printPublishedParameters();
    int64_t timeStamp() const;
    void fillRootRunEntry(ZQ_ModuleRunEntry& entry);
    void renderStereoWithLatency();
    // A block while a load on another thread owns the tree: the fade's mute, without the tree.
    void muteWhileLoading();
    void switchBaseLatencyOn(int32_t numSamples);
    void silenceUnfedOutputs();
    void runRoot(ZQ_ModuleRunEntry& entry, int32_t chunk);
    int32_t unitsForChunk(int32_t chunk) const;
    void startStopWatch(int32_t numSamples);
    void finishBlock(int32_t rendered, int32_t numSamples);
    void refreshRunList(ZQ_ModuleRunEntry& entry, int32_t samples);
    float* outputHold(int32_t channel) const;
    float* inputHold(int32_t channel) const;
    float* sideChainHold(int32_t channel) const;
    void fillHoldsFromBypass();
    bool findModulatedCircuit(int32_t moduleID, int32_t& circuit) const;
    ZQ_ParameterInfo* findParameterToEdit(const char* module, const char* key);
    int32_t internalIndexOf(int32_t index, bool published);
    static void timerProc(uintptr_t id);

    bool ownsHost = false;
    ZQ_MainLoopCircuit* root = nullptr;
    ZQ_ParaMan* paraMan = nullptr;
    ZQ_ParameterInterface* paraInterface = nullptr;
    ZQ_InterComObject* interCom = nullptr;
    ZQ_StopWatch* stopWatch = nullptr;
    void* standAloneSource = nullptr;
    ZQ_RenderContext* renderContext = nullptr;
    char* engineBlock = nullptr;
    ZQ_AudioObject** moduleTable = nullptr;
    ZQ_ModuleInfo* moduleInfos = nullptr;
    int32_t numModuleInfos = 0;
    int32_t engageState = Constructed;
    HostCallback hostCallback = nullptr;
    void* hostCallbackContext = nullptr;
    TaskRequest taskRequest = nullptr;
    void* taskRequestContext = nullptr;

    uintptr_t timerID = 0;
    int32_t tickCountdown = ticksPerSecond;
    std::atomic<uint8_t> latencyEvents[2] = {0, 0}; // raised on any thread
    uint8_t latencyChanged = 0;
    int32_t notificationMode = NotifyEveryTick;
    int32_t lastTreeLatency = 0;
    // The modules whose latency is not 0, found again after a module's latency changed; the idle tick
    // adds theirs up rather than walking the tree.
    std::vector<ZQ_AudioObject*> latencySources;
    std::atomic<uint32_t> latencyGeneration{1};
    uint32_t latencySourcesGeneration = 0;
    int64_t lastTimeStamp = 0;

    // Set by the host, the editor and MIDI learn.
    std::atomic<int32_t> lastTouchedParameter = -1;
    int32_t answeringModules = 0; // counted by replies 25
    int32_t numModules = 0;
    int32_t numModRows = 0;
    int32_t numModSources = 0;
    int32_t numCircuits = 0;
    int32_t numAudioChannels;
    int32_t metaRows = 0;
    int32_t metaTargetsPerRow = 0;
    int32_t baseLatency = 0;
    int32_t renderMode = -1;
    int32_t overrides[numOverrides] = {}; // set by the editor's preferences while the audio thread reads them
    float* latencyBuffers = nullptr;

    ZQ_MidiEventFifo midiQueue;
    ZQ_MultiChannelRenderer renderer;
    float midiActivity = 0.0f;
    bool rendering = false;
    ZQ_TreeGate treeGate;
    bool firstBlock = true;
    bool hostBypass = false;
    std::atomic<bool> modulationUpdateRequested = false; // requested from any thread
    int32_t pendingOutput = 0;
    int32_t pendingInput = baseLatencySamples;
    int32_t pendingSideChain = baseLatencySamples;
    float outputGain = 0.0f;
    int32_t resetCount = 0;
    // Samples until the run list is rebuilt; a complex value set on any thread zeroes it.
    std::atomic<int32_t> runListCountdown{0};
    // Queued by the render call when the InterCom lock is free; a busy lock leaves it to the next block.
    std::atomic<bool> latencyEmergencyPending{false};
    void sendLatencyEmergency();
    // What the render call logs, written out by the idle tick.
    ZQ_STD::LogRing logRing;

    int32_t inputMap[maxChannels] = {};
    int32_t outputMap[maxChannels] = {};
    float channelPositionTable[maxChannels] = {};
    float activeLayoutCode = 0.0f;

    float presetFadeGain = 1.0f;
    int32_t presetFadeStage = presetFade_Loading;
    bool holdCaptured = false;
    float holdValue[maxChannels] = {};
    float lastOutputSample[maxChannels] = {};
    bool resettingForFade = false;

    ZQ_SampleDelay* bypassDelays[maxChannels] = {};

    int32_t pluginID = -1;
    char hostName[textSize] = "unknown";
    char pluginAPI[textSize] = "unknown";
    uint8_t channelLayoutFlag = 1;
    uint8_t beingDeleted = 0;
    std::mutex timerLock;
    ZQ_InstanceRandom random;
};

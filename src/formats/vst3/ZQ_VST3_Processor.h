#pragma once
// The VST 3 adapter of one plug-in instance: processor and edit controller in one object, so the
// host never creates a separate controller. It owns the product audio manager, fills its render
// context before each block and wraps its state text in the host's state stream.
#include "formats/common/ZQ_ChangedParameterSet.h"
#include "formats/vst3/ZQ_VST3_BusList.h"
#include "formats/vst3/abi/Vst3Controller.h"
#include "params/ZQ_ParameterTable.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class ZOF2_AudioMan;
class ZQ_VST3_ViewInterface;
struct ZQ_ParameterInfo;

#define ZQ_VST3_EXPORT __attribute__((visibility("default")))

class ZQ_VST3_Processor : public vst3::IComponent,
                          public vst3::IAudioProcessor,
                          public vst3::IProcessContextRequirements,
                          public vst3::IConnectionPoint,
                          public vst3::IEditController,
                          public vst3::IMidiMapping,
                          public vst3::IUnitInfo,
                          public ZQ_ParameterChangeListener
{
  public:
    // Parameter identifiers besides the published (0..n-1) and internal (100000 + index) ones.
    static constexpr vst3::ParamID midiMappingBase = 200000;
    static constexpr int32_t midiChannels = 16;
    static constexpr int32_t midiControllers = 130; // 128 control changes, channel pressure, pitch bend
    static constexpr int32_t numMidiMappings = midiChannels * midiControllers;
    static constexpr vst3::ParamID bypassID = 400000;
    static constexpr vst3::ParamID programID = 400001;
    static constexpr int32_t numPrograms = 128;
    static constexpr int32_t reportCapacity = 1024;

    explicit ZQ_VST3_Processor(int32_t pluginID);
    virtual ~ZQ_VST3_Processor();
    ZQ_VST3_Processor(const ZQ_VST3_Processor&) = delete;
    ZQ_VST3_Processor& operator=(const ZQ_VST3_Processor&) = delete;

    // FUnknown
    vst3::tresult queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // IPluginBase (also reached through the edit controller)
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // IComponent
    vst3::tresult getControllerClassId(vst3::TUID classId) override;
    vst3::tresult setIoMode(vst3::IoMode mode) override;
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection direction) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                             vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                              vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    // Serve the component and the controller alike.
    vst3::tresult setState(vst3::IBStream* stream) override;
    vst3::tresult getState(vst3::IBStream* stream) override;

    // IAudioProcessor
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult getBusArrangement(vst3::BusDirection direction, vst3::int32 index,
                                    vst3::SpeakerArrangement& arrangement) override;
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 getLatencySamples() override;
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    vst3::uint32 getTailSamples() override;

    // IProcessContextRequirements
    vst3::uint32 getProcessContextRequirements() override;

    // IConnectionPoint
    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult notify(vst3::IMessage* message) override;

    // IEditController
    vst3::tresult setComponentState(vst3::IBStream* stream) override;
    vst3::int32 getParameterCount() override;
    vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                        vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                        vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // IMidiMapping
    vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                              vst3::CtrlNumber midiControllerNumber,
                                              vst3::ParamID& id) override;

    // IUnitInfo
    vst3::int32 getUnitCount() override;
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 getProgramListCount() override;
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                 vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex,
                                 vst3::CString attributeId, vst3::String128 attributeValue) override;
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
    vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                      vst3::int16 midiPitch, vst3::String128 name) override;
    vst3::UnitID getSelectedUnit() override;
    vst3::tresult selectUnit(vst3::UnitID unitId) override;
    vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 busIndex,
                               vst3::int32 channel, vst3::UnitID& unitId) override;
    vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                     vst3::IBStream* data) override;

    // ZQ_ParameterChangeListener: the parameter manager's reports while rendering (audio thread).
    void parameterChanged(int32_t internalIndex, float value) override;

    // The process call; exported by name as well.
    ZQ_VST3_EXPORT vst3::tresult VST3Process(vst3::ProcessData& data);

    // The audio manager's notifications (context: the adapter).
    static int32_t hostCallback(int32_t type, int32_t index, void* context);

    ZOF2_AudioMan* getAudioMan() const { return audioMan; }
    vst3::IComponentHandler* getComponentHandler() const { return componentHandler; }
    // The editor's timer step (main thread): a preset change and the values the audio thread (or the
    // audio manager's notifications) left for the controls.
    void deliverEditorChanges();
    void clearEditorChanges();
    bool isHostCubase() const { return hostIsCubase != 0; }

  private:
    struct ParameterReport
    {
        int32_t index;
        float value;
    };

    // Life cycle and processing
    void readHostName(vst3::FUnknown* context);
    void createAudioMan();
    void deleteAudioMan();
    void addBuses();
    // The block's changes, events, transport and audio; false when its channels cannot be connected.
    bool processBlock(vst3::ProcessData& data);
    void passEvents(vst3::IEventList* events);
    void passTransport(const vst3::ProcessContext* context);
    bool setChannels(vst3::ProcessData& data);
    void sendParameterReports(vst3::IParameterChanges* outputs);
    void restart(int32_t flags);
    bool isSongLoad() const;
    void readStreamAttributes(vst3::IBStream* stream, bool& inSong);
    // The state text of a stream, read and checked whole; kResultOk only for a text fit to load.
    vst3::tresult readState(vst3::IBStream* stream, std::string& text);

    // Parameters
    int32_t numPublished();
    bool isProgramID(vst3::ParamID id) const { return id == programID && !hostIsCubase; }
    static bool isMidiMappingID(vst3::ParamID id)
    {
        return id >= midiMappingBase && id < midiMappingBase + vst3::ParamID(numMidiMappings);
    }
    // The record behind a published (below 100000) or internal (100000 to 199999) identifier, or null.
    const ZQ_ParameterInfo* recordOf(vst3::ParamID id, bool& published);
    const ZQ_ParameterInfo* publishedRecord(vst3::ParamID id);
    void processParameterChanges(vst3::IParameterChanges* changes);
    void applyMidiMapping(vst3::ParamID id, double value, int32_t sampleOffset);
    void selectProgram(int32_t program);
    // Sets the engine from a host value of a published parameter; the plain value.
    float setPublished(const ZQ_ParameterInfo& record, vst3::ParamID id, vst3::ParamValue x);
    void parameterNotification(int32_t internalIndex);

    std::atomic<uint32_t> referenceCount{1};
    vst3::FUnknown* hostContext = nullptr;
    vst3::IConnectionPoint* peer = nullptr;
    ZQ_VST3_BusList buses;

    uint8_t latencyChanged = 0;
    ZOF2_AudioMan* audioMan = nullptr;
    int32_t processMode = -1;
    int32_t pluginID;
    std::optional<std::chrono::steady_clock::time_point> initialisationTime;
    ParameterReport reports[reportCapacity] = {};
    int32_t numReports = 0;
    vst3::IComponentHandler* componentHandler = nullptr;
    uint8_t lastPlaying = 0;
    int32_t currentProgram = 0;
    uint8_t midiMappingValues[numMidiMappings] = {};
    std::atomic<int32_t> pendingRestartFlags{0};
    vst3::SpeakerArrangement inputArrangement = vst3::SpeakerArr::kStereo;
    vst3::SpeakerArrangement sideChainArrangement = vst3::SpeakerArr::kStereo;
    vst3::SpeakerArrangement outputArrangement = vst3::SpeakerArr::kStereo;
    uint8_t hostIsCubase = 0;
    bool hostBypassed = false;
    double preparedSampleRate = 0.0;
    // The editor, counted; it lives until the adapter goes.
    ZQ_VST3_ViewInterface* view = nullptr;
    // Internal indices changed on the audio thread, and a program change there, for the editor's timer.
    ZQ_ChangedParameterSet changedForEditor;
    std::atomic<bool> presetChangedForEditor{false};
};

#pragma once
// The VST 2.4 adapter of one plug-in instance. It owns the product audio manager and translates the
// host's calls: identity, block processing with the host's channels and time, MIDI events, speaker
// arrangements and pins, parameters by published or internal index, the one program's name and the
// state as an opaque chunk; the audio manager's notices come back through hostCallback.
#include "formats/common/ZQ_ChangedParameterSet.h"
#include "formats/vst2/abi/AudioEffectX.h"

#include <atomic>
#include <cstdint>

class ZOF2_AudioMan;
class ZQ_VST_View_Interface;
struct ZQ_ParameterInfo;

#define ZQ_VST2_EXPORT __attribute__((visibility("default")))

class ZQ_VST_base : public AudioEffectX
{
  public:
    static constexpr int32_t buildNumber = 12536;
    // Host indexes from here on are internal indexes plus this.
    static constexpr VstInt32 internalIndexBase = 10000;
    static constexpr size_t programNameSize = 64;
    static constexpr size_t folderSize = 512;
    static constexpr int32_t maxPins = 16;
    // The time information the block asks for: position, tempo, bars, signature, clock, playing, cycle.
    static constexpr VstInt32 timeInfoFilter = 0xAE06;
    // The editor's unscaled size.
    static constexpr int32_t editorWidth = 800, editorHeight = 590;
    static constexpr size_t stateRecordSize = 256;

    ZQ_VST_base(audioMasterCallback hostCallback, int32_t pluginID);
    ~ZQ_VST_base() override;

    // AudioEffect
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setParameter(VstInt32 index, float normalized) override;
    float getParameter(VstInt32 index) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // AudioEffectX
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) override;
    VstInt32 processEvents(VstEvents* events) override;
    VstInt32 startProcess() override;
    VstInt32 stopProcess() override;
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    // The tail the other formats report: 1 (none) for a dry engine, the largest count while the echoes
    // sustain themselves.
    VstInt32 getGetTailSize() override;
    VstInt32 canDo(char* text) override;
    VstInt32 getPlugCategory() override;

    // The block, exported by name with the build number in it; the processReplacing slot forwards here.
    ZQ_VST2_EXPORT void processReplacing12536(float** inputs, float** outputs, VstInt32 sampleFrames);

    // The audio manager's notices: 1 parameter changed (internal index), 2 preset name, 3 latency.
    virtual void hostCallback(int32_t type, int32_t value);
    // Keeps at most 63 characters of `name`, then tells the host to read the names again.
    virtual void setCurrentProgramName(const char* name);
    // Pins 1 to 15; others are ignored.
    void setInputConnected(VstInt32 pin, bool state) override;
    void setOutputConnected(VstInt32 pin, bool state) override;
    bool isInputConnected(VstInt32 pin) const;
    bool isOutputConnected(VstInt32 pin) const;
    virtual int32_t getEditorWidth() { return editorWidth; }
    virtual int32_t getEditorHeight() { return editorHeight; }
    // The editor's size at the GUI scale the state holds (PCore "GScale").
    virtual int32_t getSizedWidth();
    virtual int32_t getSizedHeight();
    const char* getPluginFolder() const { return pluginFolder; }
    // The library's folder with its trailing '/', into `text` of folderSize bytes; false when the
    // library's file is not known.
    virtual bool findPluginFolder(char* text);
    // stateRecordSize bytes the adapter keeps for whoever needs per-instance room; zero at start.
    virtual void* getStateRecord() { return stateRecord; }

    ZOF2_AudioMan* getAudioMan() const { return audioMan; }
    const char* getCurrentProgramName() const { return programName; }

    // What the open editor shows at its next run-loop step: parameters set from any thread (hosts
    // automate from their audio thread) and a program change taken on the audio thread.
    ZQ_ChangedParameterSet& getEditorChanges() { return editorChanges; }
    bool takeProgramChange() { return programChangedForEditor.exchange(false, std::memory_order_acq_rel); }
    void clearEditorChanges();
    bool isSurroundAware() const { return surroundAware; }
    int32_t inputChannelCount() const { return inputChannels; }
    int32_t outputChannelCount() const { return outputChannels; }
    uint64_t getProcessedBlocks() const { return processedBlocks.load(std::memory_order_relaxed); }

  protected:
    // Milliseconds of a monotonic clock, cut to 32 bits as a tick count is.
    static uint32_t tickCount();

    int32_t programIndex = 0;
    char programName[programNameSize] = {};
    VstSpeakerArrangement* inputArrangement = nullptr;
    VstSpeakerArrangement* outputArrangement = nullptr;
    // Host calls set these and the block reads them; the block never reads the arrangement blocks,
    // which a host call may remake meanwhile.
    std::atomic<bool> surroundAware{false};
    std::atomic<int32_t> inputChannels{0};
    std::atomic<int32_t> outputChannels{0};
    // The host's process level is asked again before the next block.
    std::atomic<bool> processLevelDirty{false};
    std::atomic<uint64_t> processedBlocks{0};
    char pluginFolder[folderSize] = {};
    uint32_t constructionTick = 0;
    ZOF2_AudioMan* audioMan = nullptr;
    // The MIDI module's key bit set, for hosts that show pressed keys.
    int32_t keyPressedParameter = -1;
    std::atomic<bool> inputConnected[maxPins] = {};
    std::atomic<bool> outputConnected[maxPins] = {};
    alignas(16) uint8_t stateRecord[stateRecordSize] = {};

    // The open editor's bridge, null while the editor is closed.
    ZQ_VST_View_Interface* editorViewInterface() const;

  private:
    ZQ_ChangedParameterSet editorChanges;
    std::atomic<bool> programChangedForEditor{false};

    static int32_t hostCallbackTrampoline(int32_t type, int32_t value, void* context);

    // Construction
    void setBusLayout(bool forceStereo);
    void makeArrangement(VstSpeakerArrangement** arrangement, VstInt32 type, VstInt32 channels);
    void readHostName();

    // Block
    void readProcessLevel();
    void mapSurroundChannels(float** inputs, float** outputs);
    void mapPlainChannels(float** inputs, float** outputs, int32_t inputBusses);
    void passHostTime(VstInt32 sampleFrames);
    void handleMidiEvent(const VstMidiEvent& event);
    void noteChannelCounts();

    float guiScaleFactor();

    // Parameters
    const ZQ_ParameterInfo* recordOf(VstInt32 index, bool& published) const;
    static VstInt32 valueIndexOf(VstInt32 index);
    bool pinProperties(VstInt32 index, VstPinProperties* properties, bool input);
    // `seconds` since construction; true when the chunk belongs to the host's loading of a project.
    bool isProjectLoad(uint32_t seconds);
};

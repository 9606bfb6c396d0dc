#pragma once
// The MIDI and tuning module: turns notes, pitch bend and key pressure into the "Gate", "KeyFol",
// "Velocity" and "ATouch" modulation signals and into gate events, with monophonic note handling,
// portamento, transpose, fine tuning, a 128-entry tuning table and MTS-ESP microtuning. As a circuit it
// runs the envelopes, LFOs and the delay engine, split at the 16-sample unit where a note changes.
#include "engine/ZQ_CircuitObject.h"

#include <atomic>
#include <memory>

class ZQ_MtsEsp;
class note_scheduler;

class ZOF_Midi : public ZQ_CircuitObject
{
  public:
    static constexpr int32_t numOwnParameters = 15;
    static constexpr int32_t numOutputs = 4;
    static constexpr int32_t defaultChannels = 8;
    enum Parameter : int32_t
    {
        kMode,
        kPortamento,
        kPitchBendUp,
        kPitchBendDown,
        kTuningMode,
        kTuning,
        kTuningTable,
        kTranspose,
        kFineTune,
        kPortaRange,
        kNoteMeter,
        kVelocityMeter,
        kInternalNote,
        kInternalVelocity,
        kKeyPressed
    };
    enum Output : int32_t
    {
        kGateOutput,
        kKeyFollowOutput,
        kVelocityOutput,
        kAfterTouchOutput
    };

    // The module's own parameters, behind the circuit's tables in the parameter block.
    struct Parameters
    {
        int32_t mode;
        float portamento;
        int32_t pitchBendUp, pitchBendDown;
        int32_t tuningMode; // 0 plain notes (with MTS-ESP), 1 the table
        char tuning[64];
        float tuningTable[128]; // pitch in semitones to play for each note
        int32_t transpose;
        float fineTune;
        float portaRange;
        int32_t internalNote, internalVelocity;
        int32_t sourceBase;
        note_scheduler* scheduler;
    };

    // The module's state, behind the circuit's state.
    struct ModuleState
    {
        float keyPressure[128];
        int32_t currentNote;
        float glideTarget; // semitones
        float velocity;    // 0 to 1
        float glideProgress, glideStart;
        float gate;
        float pressure;
        int32_t lastNote, lastVelocity;
        float noteMeter, velocityMeter;
        uint8_t keysDown[16];
    };

    ZOF_Midi(ZQ_AudioManServices* audioMan, const char* name = "Midi: MidiManager",
             int32_t channels = defaultChannels);
    ~ZOF_Midi() override;

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    // Refuses, with a line on standard output, a child that needs more channels than the circuit has.
    void add(ZQ_Tree* node) override;
    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    void parameterChanged(int32_t* localIndex, float* value, float* aux) override;
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    void initialize(ZQ_RenderContext* context) override;
    void getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info) override;
    void handleMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time) override;
    void handleGateEvent(int32_t* voice, int32_t* gate, float* value) override;

    virtual void allNotesOff();

    // Local index of an own parameter (the circuit's parameters come first).
    int32_t ownParameterIndex(int32_t own) const { return numParameters - numOwnParameters + own; }
    Parameters* getOwnParameters() const;
    ModuleState* getModuleState() const;
    // Gates open: a gate-on for a copy whose gate is open already (a legato note) is not counted twice.
    int32_t getHeldGates() const { return heldGates; }

    static void processMidiManager(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                   ZQ_RenderContext* context);

  private:
    // Work that the parameter and state paths ask of the note scheduler, done by the audio thread
    // before it next uses the scheduler: a setter on another thread never touches it.
    enum PendingWork : uint32_t
    {
        pendingModeChange = 1,
        pendingAllNotesOff = 2,
        pendingInternalNote = 4,
    };
    void requestWork(PendingWork work) { pendingWork.fetch_or(work, std::memory_order_release); }
    void runPendingWork();
    void playInternalNote();
    // The pitch in semitones that a received note sounds at.
    float notePitch(int32_t note) const;
    void applyNoteChange(ZQ_RenderContext* context, float glidePitch);
    // Writes n units of the four outputs from unit s, then runs the children over them.
    void render(int32_t s, int32_t n, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context);

    std::unique_ptr<note_scheduler> scheduler;
    std::unique_ptr<ZQ_MtsEsp> mtsClient;
    std::atomic<uint32_t> pendingWork{0};
    int32_t heldGates = 0;
    uint32_t openGates = 0; // bit per gate copy
    int32_t pitchBendRow = -1;
};

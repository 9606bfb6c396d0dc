/*
 * Turns note, pressure and sustain events into four modulation rows (gate, key follow, velocity,
 * aftertouch) and gate messages for the circuit. handleMidiEvent queues notes in the scheduler and
 * records held keys and pressures in the module state; processMidiManager drains the queue for
 * each block, splits the block at the note change and has render fill the rows on either side.
 * Parameter changes and state loads only leave requests, which runPendingWork carries out before
 * the next event or block. initialize has to come first, as it puts the scheduler pointer into the
 * parameter block and seeds pitch and tuning. Time runs in units of 16 samples, with four row
 * values per unit.
 */
#include "effect/ZOF_Midi.h"

#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_VectorRoutines.h"
#include "engine/note_scheduler.h"
#include "platform/ZQ_MtsEsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t eventNote = 0, eventPressure = 4, eventAllNotesOff = 6, eventSustain = 8;
constexpr int32_t pitchBendSource = 1; // of the main-loop circuit's sources
// Limit per row value, not per sample: with four values per 16 samples, 48 kHz gives 12000 values
// a second, so a pressure change of 1.0 takes about 0.28 s.
constexpr float maxPressureStep = 0.0003f;

struct Records
{
    ZQ_ParameterInfo table[ZOF_Midi::numOwnParameters];

    Records()
    {
        using M = ZOF_Midi;
        add(M::kMode, "Mode", "Mode", ZQ_PARAM_INTEGER, 0, 1, 0, 0xa4);
        add(M::kPortamento, "Porta", "Portamento", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf);
        add(M::kPitchBendUp, "PB", "PitchBendUp", ZQ_PARAM_INTEGER, 0, 12, 2, 0);
        add(M::kPitchBendDown, "PBD", "PitchBendDown", ZQ_PARAM_INTEGER, 0, 12, 2, 0);
        add(M::kTuningMode, "MTunS", "TuningMode", ZQ_PARAM_INTEGER, 0, 1, 0, 0);
        add(M::kTuning, "MTunN", "Tuning", ZQ_PARAM_TEXT, 0, 64, 0, 0x8000080);
        add(M::kTuningTable, "MTunT", "TuningTable", ZQ_PARAM_LEVELS, 0, 512, 1, 0x80);
        add(M::kTranspose, "Trsp", "Transpose", ZQ_PARAM_INTEGER, -24, 24, -12, 0x4);
        add(M::kFineTune, "FTun", "FineTuneCents", ZQ_PARAM_FLOAT, -50, 50, 0, 0x4);
        add(M::kPortaRange, "PortRg", "PortaRange", ZQ_PARAM_FLOAT, 0, 100, 100, 0);
        add(M::kNoteMeter, "Note", "Note", ZQ_PARAM_METER, 0, 127, 0, 0);
        add(M::kVelocityMeter, "Vel", "Velocity", ZQ_PARAM_METER, 0, 127, 0, 0);
        add(M::kInternalNote, "RNote", "InternalNote", ZQ_PARAM_INTEGER, 0, 127, 0, 0x4);
        add(M::kInternalVelocity, "RVel", "InternalVel", ZQ_PARAM_INTEGER, 0, 127, 0, 0x84);
        add(M::kKeyPressed, "KeyP", "KeyPressed", ZQ_PARAM_LEVELS, 0, 16, 1, 0x400);
    }

    // Writes straight to the slot given by the enum value, so the order of the calls above is
    // free. The flags are ORed in, keeping those makeParameterInfo may have set.
    void add(int32_t index, const char* key, const char* name, int32_t type, float min, float max, float def,
             uint32_t flags)
    {
        makeParameterInfo(&table[index], key, name, type, min, max, def)->flags |= flags;
        assertModSourceIsInteger(&table[index]);
    }
};

const ZQ_ValueName modeNames[] = {"retrigger", "legato", "arpeggiator"};

struct OutputDescription
{
    const char* name;
    uint32_t kind;
};
constexpr OutputDescription outputs[ZOF_Midi::numOutputs] = {
    {"Gate", 0x410000}, {"KeyFol", 0x20001}, {"Velocity", 0x30000}, {"ATouch", 0x40000}};

// Every note number indexes 128-entry tables.
int32_t boundedNote(int32_t note)
{
    return std::clamp(note, 0, 127);
}

// Scales semitones so that note 64 gives 0, note 0 gives -1 and one semitone is 1/64; render
// divides the pitch bend by the same 64.
float keyFollow(float pitch)
{
    return (pitch - 64.0f) / 64.0f;
}

int32_t roundedToInt(float value)
{
    return int32_t(std::lround(value));
}
} // namespace

ZOF_Midi::ZOF_Midi(ZQ_AudioManServices* audioMan, const char* name, int32_t channels)
    : ZQ_CircuitObject(audioMan, name, channels), scheduler(std::make_unique<note_scheduler>()),
      mtsClient(std::make_unique<ZQ_MtsEsp>())
{
    // The base class's parameters come first and this module's follow, which is why the look-ups
    // below subtract ownParameterIndex(0) and pass negative results to the base class.
    numParameters += numOwnParameters;
    numModSources = numOutputs;
    numModRows = numOutputs;
    messageMask |= ZQ_TYPE_Circuit | ZQ_TYPE_MidiReceiver | ZQ_TYPE_GateReceiver;
}

ZOF_Midi::~ZOF_Midi() = default;

ZOF_Midi::Parameters* ZOF_Midi::getOwnParameters() const
{
    Header* header = getHeader();
    return header ? static_cast<Parameters*>(header->subclassArea) : nullptr;
}

ZOF_Midi::ModuleState* ZOF_Midi::getModuleState() const
{
    State* state = getState();
    return state ? static_cast<ModuleState*>(state->extension) : nullptr;
}

// The base class handles the message first. After a state read, param 0 asks for silence and a
// positive param for the stored internal note; a negative one asks for nothing. Both are left as
// requests for runPendingWork instead of touching the scheduler here.
void ZOF_Midi::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    ZQ_CircuitObject::receiveMessage(sender, message, param, data);
    if (message != ZQ_Message_StateRead) return;
    if (param == 0)
        requestWork(pendingAllNotesOff);
    else if (param > 0)
        requestWork(pendingInternalNote);
}

// A module that needs more channels than the circuit has is reported and not added. Nodes that are
// not audio objects skip the check.
void ZOF_Midi::add(ZQ_Tree* node)
{
    auto* module = dynamic_cast<ZQ_AudioObject*>(node);
    if (module && module->getNumChannels() > availableChannels)
    {
        std::printf("CIRCUIT ERROR: AudioObject %s needs more Channels than available!\n", module->getName());
        return;
    }
    ZQ_CircuitObject::add(node);
}

int32_t ZOF_Midi::getDataSize()
{
    return ZQ_CircuitObject::getDataSize() + int32_t(sizeof(ModuleState));
}

int32_t ZOF_Midi::getParamBlockSize()
{
    // Rounds this module's part up to a multiple of 16 bytes: 100 would become 112, while 96 stays
    // 96.
    return ZQ_CircuitObject::getParamBlockSize() + ((int32_t(sizeof(Parameters)) + 15) & ~15);
}

const ZQ_ParameterInfo* ZOF_Midi::getParameterInfo(int32_t localIndex)
{
    static const Records records;
    int32_t own = localIndex - ownParameterIndex(0);
    if (own < 0) return ZQ_CircuitObject::getParameterInfo(localIndex);
    return own < numOwnParameters ? &records.table[own] : nullptr;
}

int32_t ZOF_Midi::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    int32_t own = localIndex - ownParameterIndex(0);
    if (own < 0) return ZQ_CircuitObject::getValueStrings(localIndex, list);
    if (own != kMode) return 0;
    *list = modeNames;
    // Only the first two names are reported, matching the parameter's range of 0 to 1.
    return 2;
}

void* ZOF_Midi::getParameterPointer(int32_t localIndex)
{
    int32_t own = localIndex - ownParameterIndex(0);
    if (own < 0) return ZQ_CircuitObject::getParameterPointer(localIndex);
    Parameters* p = getOwnParameters();
    ModuleState* s = getModuleState();
    // Both blocks must exist, even though each parameter lives in just one of them: the meters and
    // the key bits are in the state, the rest in the parameter block.
    if (!p || !s) return nullptr;
    switch (own)
    {
    case kMode:
        return &p->mode;
    case kPortamento:
        return &p->portamento;
    case kPitchBendUp:
        return &p->pitchBendUp;
    case kPitchBendDown:
        return &p->pitchBendDown;
    case kTuningMode:
        return &p->tuningMode;
    case kTuning:
        return p->tuning;
    case kTuningTable:
        return p->tuningTable;
    case kTranspose:
        return &p->transpose;
    case kFineTune:
        return &p->fineTune;
    case kPortaRange:
        return &p->portaRange;
    case kNoteMeter:
        return &s->noteMeter;
    case kVelocityMeter:
        return &s->velocityMeter;
    case kInternalNote:
        return &p->internalNote;
    case kInternalVelocity:
        return &p->internalVelocity;
    case kKeyPressed:
        return s->keysDown;
    default:
        return nullptr;
    }
}

void ZOF_Midi::parameterChanged(int32_t* localIndex, float* value, float* aux)
{
    int32_t own = *localIndex - ownParameterIndex(0);
    if (own < 0)
    {
        ZQ_CircuitObject::parameterChanged(localIndex, value, aux);
        return;
    }
    Parameters* p = getOwnParameters();
    if (!p) return;
    if (own == kMode || own == kPitchBendUp)
        requestWork(pendingModeChange);
    else if (own == kInternalVelocity)
        requestWork(pendingInternalNote);
}

// Carries out the requests in a fixed order: the mode change with its reset, then all notes off,
// then the internal note, so that a note requested together with a reset is queued after it and
// not before.
void ZOF_Midi::runPendingWork()
{
    // The common case costs a plain load, not a locked exchange.
    if (pendingWork.load(std::memory_order_relaxed) == 0) return;
    // Takes all requests and clears them in one step, so one that arrives later waits for the next
    // call. It also ends the recursion: playInternalNote enters handleMidiEvent, which calls this
    // method again and normally finds nothing left.
    const uint32_t work = pendingWork.exchange(0, std::memory_order_acquire);
    if (work & pendingModeChange)
    {
        const Parameters* p = getOwnParameters();
        if (p && (p->mode == 0 || p->mode == 1))
        {
            scheduler->numVoices = 1;
            scheduler->keepStolenNotes = 1;
        }
        scheduler->reset();
    }
    if (work & pendingAllNotesOff) allNotesOff();
    if (work & pendingInternalNote) playInternalNote();
}

void ZOF_Midi::playInternalNote()
{
    if (Parameters* p = getOwnParameters())
        handleMidiEvent(eventNote, 0, float(p->internalNote), float(p->internalVelocity), 0);
}

ZQ_ProcessFunction ZOF_Midi::getProcessFunction(ZQ_RenderContext*)
{
    return &processMidiManager;
}

void ZOF_Midi::initialize(ZQ_RenderContext* context)
{
    ZQ_CircuitObject::initialize(context);
    Parameters* p = getOwnParameters();
    ModuleState* s = getModuleState();
    if (!p || !s) return;
    // Clearing also sets glideProgress to 0, but with start and target both at 69 the unfinished
    // glide yields a constant pitch.
    std::memset(s, 0, sizeof *s);
    s->glideTarget = s->glideStart = 69.0f;
    for (int32_t n = 0; n < 128; ++n)
        p->tuningTable[n] = float(n);
    std::snprintf(p->tuning, sizeof p->tuning, "%s", "default scale");
    // The module keeps ownership; the parameter block only borrows the pointer for
    // processMidiManager, so it must not be used after the module is gone.
    p->scheduler = scheduler.get();
    scheduler->numVoices = 8;
    scheduler->reset();
    p->sourceBase = firstModSource;
    auto* mainLoop = dynamic_cast<ZQ_MainLoopCircuit*>(getRoot());
    // -1 marks a circuit whose root is not the main loop; render then takes the bend as 0.
    pitchBendRow = mainLoop ? mainLoop->getFirstModRow() + pitchBendSource : -1;
}

void ZOF_Midi::getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info)
{
    if (outputIndex >= 0 && outputIndex < numOutputs)
    {
        std::snprintf(info->name, sizeof info->name, "%s", outputs[outputIndex].name);
        info->kind = outputs[outputIndex].kind;
    }
    else
    {
        std::snprintf(info->name, sizeof info->name, "%s %d", sourceNameBase(), outputIndex);
        info->kind = 0xa0000;
    }
    info->enabled = 1;
}

// Entry point for incoming events. Pending work runs first, so a reset requested earlier comes
// before this event and not after it.
void ZOF_Midi::handleMidiEvent(int32_t type, int32_t, float number, float value, int32_t time)
{
    runPendingWork();
    ModuleState* s = getModuleState();
    // Infinities and NaN are dropped because converting them to an integer below would be
    // undefined.
    if (!s || !std::isfinite(number) || !std::isfinite(value)) return;
    switch (type)
    {
    case eventNote:
    {
        int32_t note = boundedNote(roundedToInt(number));
        // Truncates, so a value below 1 becomes velocity 0, which counts as a release.
        int32_t velocity = std::clamp(int32_t(value), 0, 127);
        scheduler->putEvent(note, velocity, std::max(time, 0));
        // One bit per key: note 60 is bit 4 of byte 7.
        uint8_t bit = uint8_t(1u << (note % 8));
        if (velocity != 0)
            s->keysDown[note / 8] |= bit;
        else
            s->keysDown[note / 8] &= uint8_t(~bit);
        break;
    }
    case eventPressure:
        // A negative number means pressure for the whole channel and is written to every key;
        // otherwise it picks a single key.
        if (number >= 0.0f)
            s->keyPressure[boundedNote(int32_t(number))] = value;
        else
            std::fill(std::begin(s->keyPressure), std::end(s->keyPressure), value);
        break;
    case eventAllNotesOff:
        allNotesOff();
        break;
    case eventSustain:
        scheduler->sustainState = value >= 64.0f ? 1 : 2;
        break;
    default:
        break;
    }
}

// Reduces the gates of several copies to one KeyDown for the first to open and one LastKeyUp for
// the last to close. openGates remembers which are open, so a repeated open or close does not
// upset the heldGates count. The copy number wraps at 32: copies 1 and 33 share a bit.
void ZOF_Midi::handleGateEvent(int32_t* copy, int32_t* gate, float*)
{
    Parameters* p = getOwnParameters();
    if (!p || p->mode > 2) return;
    uint32_t bit = 1u << (uint32_t(*copy) & 31u);
    if (*gate == 1)
    {
        if (openGates & bit) return;
        openGates |= bit;
        if (++heldGates == 1) broadcast(0, ZQ_Message_KeyDown, 0, nullptr);
        return;
    }
    if (!(openGates & bit)) return;
    openGates &= ~bit;
    if (--heldGates == 0) broadcast(0, ZQ_Message_LastKeyUp, 0, nullptr);
}

void ZOF_Midi::allNotesOff()
{
    scheduler->reset();
    if (ModuleState* s = getModuleState()) std::memset(s->keysDown, 0, sizeof s->keysDown);
}

// Pitch in semitones, by the tuning table in mode 1 and otherwise by the MTS-ESP retuning. The
// added 12 cancels the default transpose of -12: note 69 becomes k = 57 and returns to 69 when
// nothing is retuned. Transposing can push k outside 0 to 127; the table index is then clamped,
// while the other branch keeps k and leaves out the retuning.
float ZOF_Midi::notePitch(int32_t note) const
{
    const Parameters* p = getOwnParameters();
    int32_t k = note + p->transpose;
    float pitch;
    if (p->tuningMode == 1)
        pitch = p->tuningTable[boundedNote(k)];
    else
        pitch = float(k) + (k >= 0 && k <= 127 ? float(mtsClient->retuningInSemitones(k)) : 0.0f);
    return pitch + 12.0f + p->fineTune * 0.02f;
}

// Applies the last event taken from the scheduler. A note-on sets pitch, velocity, pressure and
// gate before it notifies anyone; a release only drops the gate, so pitch and velocity hold their
// values while the sound fades.
void ZOF_Midi::applyNoteChange(ZQ_RenderContext* context, float glidePitch)
{
    const Parameters* p = getOwnParameters();
    ModuleState* s = getModuleState();
    float pitch = notePitch(s->lastNote);
    int32_t copy = 0;
    if (s->lastVelocity > 0)
    {
        s->velocity = float(s->lastVelocity) / 127.0f;
        s->glideTarget = pitch;
        s->currentNote = boundedNote(s->lastNote);
        s->pressure = s->keyPressure[s->currentNote];
        s->gate = 1.0f;
        if (p->portamento * 0.01f > 0.0f)
        {
            // PortaRange sets how much of the interval is glided: from 60 to 72 at 25 the glide
            // starts at 69, at 100 it starts at 60.
            s->glideStart = glidePitch + (pitch - glidePitch) * (1.0f - p->portaRange * 0.01f);
            s->glideProgress = 0.0f;
        }
        else
        {
            s->glideStart = pitch;
            s->glideProgress = 1.0f;
        }
        broadcast(0, ZQ_Message_KeyDown, 0, nullptr);
        int32_t gate = 1;
        float velocity = s->velocity;
        if (context->gateChainHead) context->gateChainHead->gateEvent(&copy, &gate, &velocity);
        return;
    }
    s->gate = 0.0f;
    int32_t gate = 0;
    float velocity = 0.0f;
    if (context->gateChainHead) context->gateChainHead->gateEvent(&copy, &gate, &velocity);
}

// Fills n units of the four rows from unit s0 on, then runs the circuit for the same units. n must
// be positive, since the ramps divide by 4 * n.
void ZOF_Midi::render(int32_t s0, int32_t n, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context)
{
    const Parameters* p = getOwnParameters();
    ModuleState* s = getModuleState();
    const int32_t values = 4 * n;
    float* gateOut = context->modulationRow(firstModRow + kGateOutput) + 4 * s0;
    float* keyOut = context->modulationRow(firstModRow + kKeyFollowOutput) + 4 * s0;
    float* velocityOut = context->modulationRow(firstModRow + kVelocityOutput) + 4 * s0;
    float* pressureOut = context->modulationRow(firstModRow + kAfterTouchOutput) + 4 * s0;

    float bend = pitchBendRow >= 0 && pitchBendRow < context->numModulationRows
                     ? context->modulationRow(pitchBendRow)[0]
                     : 0.0f;
    // In key-follow scale: a full bend of 1 with a range of 2 adds 2/64, two semitones.
    float bendOffset = bend * float(bend >= 0.0f ? p->pitchBendUp : p->pitchBendDown) / 64.0f;

    if (s->glideProgress < 1.0f)
    {
        auto glideFollow = [s]
        { return keyFollow(s->glideStart + (s->glideTarget - s->glideStart) * s->glideProgress); };
        float from = glideFollow();
        // The glide advances with the samples rendered, so its time does not depend on how a block
        // is cut into runs; 0.5 s at portamento 50.
        double step = p->portamento > 0.0f ? 1000000.0 / std::pow(double(p->portamento), 3.0) * 4.0 * n *
                                                 context->sampleRateInverseD
                                           : 1.0;
        // Capped at exactly 1, which sends the next run to the constant branch. If portamento
        // drops to 0 during a glide, the step of 1 ends it within this run and avoids the division
        // by zero.
        s->glideProgress = float(std::min(1.0, double(s->glideProgress) + step));
        float to = glideFollow();
        float increment = (to - from) / float(values);
        for (int32_t i = 0; i < values; ++i)
            keyOut[i] = bendOffset + from + increment * float(i);
    }
    else
        fillGroups(keyOut, n, bendOffset + keyFollow(s->glideTarget));
    fillGroups(gateOut, n, s->gate);
    fillGroups(velocityOut, n, s->velocity);
    // Heads for the current key's pressure evenly over the run, within the step limit. What is
    // left carries over, as s->pressure is itself the running value.
    float step = std::clamp((s->keyPressure[boundedNote(s->currentNote)] - s->pressure) / float(values),
                            -maxPressureStep, maxPressureStep);
    for (int32_t i = 0; i < values; ++i)
        pressureOut[i] = s->pressure += step;

    circuitCallback(s0, n, entry, context);
}

// Renders one block with at most one note change. Without an event the block is rendered whole;
// otherwise the part before the change uses the old note and the rest the new one.
void ZOF_Midi::processMidiManager(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                  ZQ_RenderContext* context)
{
    auto* module = static_cast<ZOF_Midi*>(entry->module);
    ModuleState* s = module->getModuleState();
    Parameters* p = module->getOwnParameters();
    if (!s || !p || count <= 0) return;
    module->runPendingWork();

    // count stands for "no event", because an event's unit is clamped to count - 1 at most.
    int32_t unit = count;
    for (const note_scheduler::Node* e = p->scheduler->getEvent(count * 16); e->note >= 0;
         e = p->scheduler->getEvent(count * 16))
    {
        s->lastNote = e->note;
        s->lastVelocity = e->velocity;
        s->noteMeter = float(e->note);
        s->velocityMeter = float(e->velocity);
        // Each event overwrites the one before, so the last one taken decides both note and
        // position. With count 4 and time 37 the unit is 2: two units before the change and two
        // after.
        unit = std::clamp(e->time / 16, 0, count - 1);
    }
    if (unit >= count)
    {
        module->render(start, count, entry, context);
        return;
    }
    if (unit > 0) module->render(start, unit, entry, context);
    // Has to be read after the first part has advanced the glide and before applyNoteChange
    // overwrites start and target, so that a new glide sets out from the pitch just reached.
    float glidePitch = s->glideStart + (s->glideTarget - s->glideStart) * s->glideProgress;
    module->applyNoteChange(context, glidePitch);
    module->render(start + unit, count - unit, entry, context);
}

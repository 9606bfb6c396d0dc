/*
 * Generates a low-frequency modulation signal, one value per 4 samples, into the module's
 * modulation row. Parameters live in a shared block, while each voice keeps its own phase,
 * fade-in, random or step values and smoother state. prepare() must run before rendering, since it
 * requests the smoother coefficients; gate events then restart voices between runs. A run of
 * processLfo() settles the start phase and step, scales the amplitude, lets renderWave() write the
 * raw wave and smooths it in place. The stored phase is never wrapped; only the local copy used
 * for drawing is.
 */
#include "effect/ZQ_PendraLFO.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t stepsChunkKind = 9;
constexpr int32_t variantOfThisProduct = 2;
// Sync values index two tables: -3..-1 select fixedFrequency[0..2], 0..23 select cyclesPerQuarter.
// A new entry needs these limits changed too.
constexpr int32_t syncMin = -3, syncMax = 23;

// Fixed frequencies of "0.1s", "1s", "10s", then cycles per quarter note of the note values.
constexpr double fixedFrequency[3] = {10.0, 1.0, 0.1};
// Entry 4, the default Sync, is 1.0: one cycle per quarter note, or 2 Hz at 120 beats per minute.
constexpr double cyclesPerQuarter[24] = {
    16.0, 8.0, 4.0, 2.0,  1.0,   0.5,   0.25,     16.0 / 3, 8.0 / 3, 4.0 / 3,  2.0 / 3,  1.0 / 3,
    6.0,  3.0, 1.5, 0.75, 0.375, 0.125, 1.0 / 12, 0.0625,   0.05,    1.0 / 24, 1.0 / 28, 0.03125};

// The order must follow the Wave enum, because the stored integer selects the name.
// getValueStrings() gives the list lengths as literals, so a new name needs its count raised there
// as well.
const ZQ_ValueName waveNames[] = {"sine",      "triangle",  "saw up",     "saw down", "sqr hi-lo",
                                  "sqr lo-hi", "rand hold", "rand glide", "user"};
const ZQ_ValueName slewNames[] = {"off", "fast", "slow"};
const ZQ_ValueName userWaveNames[] = {"steps", "lines"};

struct PendraRecords
{
    ZQ_ParameterInfo table[ZQ_PendraLFO::numOwnParameters];

    PendraRecords()
    {
        using L = ZQ_PendraLFO;
        add(L::kSync, "Sync", "Sync", ZQ_PARAM_INTEGER, syncMin, syncMax, 4, 0x4);
        // -1 restarts on gates, 0 runs free and 1..32 is the number of bars between restarts.
        add(L::kTrig, "Trig", "Restart", ZQ_PARAM_INTEGER, -1, 32, 0, 0);
        add(L::kWave, "Wave", "Waveform", ZQ_PARAM_INTEGER, 0, 8, 0, 0xa0);
        add(L::kPhase, "Phse", "Phase", ZQ_PARAM_FLOAT, 0, 100, 0, 0xb);
        add(L::kValueMeter, "VMet", "ValueMeter", ZQ_PARAM_METER, -1, 1, 0, 0);
        add(L::kRate, "Rate", "Rate", ZQ_PARAM_FLOAT, 0, 200, 100, 0xb);
        add(L::kAmp, "Amp", "Amplitude", ZQ_PARAM_FLOAT, 0, 100, 100, 0xb);
        add(L::kSlew, "Slew", "SlewRate", ZQ_PARAM_INTEGER, 0, 2, 1, 0);
        add(L::kNumSteps, "Nstp", "Num Steps", ZQ_PARAM_INTEGER, 2, 32, 16, 0);
        // The chunk kind sits above the low 8 bits of the type, and the maximum is the size in
        // bytes: 32 floats of 4 bytes are 128.
        add(L::kSteps, "Stps", "Steps", ZQ_PARAM_BINARY | (stepsChunkKind << 8), 0,
            float(sizeof(float) * L::maxSteps), 1, ZQ_PF_NOTIFY_CHANGE);
        add(L::kRunning, "Run", "Running", ZQ_PARAM_METER, 0, 31, 0, 0);
        add(L::kUserWaveMode, "UWv", "User Wave Mode", ZQ_PARAM_INTEGER, 0, 1, 0, 0);
        add(L::kUseStepEdit, "USE", "UseStepEdit", ZQ_PARAM_METER, 0, 1, 0, 0);
        add(L::kDelay, "Dly", "Delay", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf);
        add(L::kDepthModSource, "DMS1", "DepthMod Src1", ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE);
        table[L::kDepthModSource].setLinkedParameterKey("DMS1");
        add(L::kDepthModAmount, "DMD1", "DepthMod Dpt1", ZQ_PARAM_FLOAT, 0, 100, 0, 0xb);
        add(L::kFreqModSource, "FMS1", "FreqMod Src1", ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE);
        table[L::kFreqModSource].setLinkedParameterKey("FMS1");
        add(L::kFreqModAmount, "FMD1", "FreqMod Dpt", ZQ_PARAM_FLOAT, -100, 100, 0, 0xb);
    }

    void add(int32_t index, const char* key, const char* name, int32_t type, float min, float max, float def,
             uint32_t flags)
    {
        // The flags are added to those makeParameterInfo() has set, not put in their place.
        makeParameterInfo(&table[index], key, name, type, min, max, def)->flags |= flags;
        assertModSourceIsInteger(&table[index]);
    }
};

// Moves h into [0, 1) (1 itself stays, as stepping up to it is not yet a new cycle) and returns the
// number of cycles crossed, negative when running backwards.
int64_t wrapCycles(double& h)
{
    if (h > 1.0)
    {
        // For h = 1.25, ceil(0.25) is 1, leaving 0.25 and one cycle crossed. For h = -0.25, floor
        // gives -1, leaving 0.75 and -1 crossed.
        double cycles = std::ceil(h - 1.0);
        h -= cycles;
        return int64_t(cycles);
    }
    if (h < 0.0)
    {
        double cycles = std::floor(h);
        h -= cycles;
        return int64_t(cycles);
    }
    return 0;
}

// Steps the phase n times and writes the wave at each new phase; returns the phase reached. One
// loop per wave: the wave is chosen once per run, not per value.
template <typename Wave> double stepWave(float* out, int32_t n, double h, double v, Wave wave)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // The phase moves before the wave is taken, so the first value belongs to h + v and the
        // last to the phase returned.
        h += v;
        wrapCycles(h);
        out[i] = wave(float(h));
    }
    return h;
}

// The rate factor of a Sync value: a fixed frequency for the negative values, else cycles per quarter.
double rateFactor(int32_t sync)
{
    sync = std::clamp(sync, syncMin, syncMax);
    return sync < 0 ? fixedFrequency[sync - syncMin] : cyclesPerQuarter[sync];
}
} // namespace

double ZQ_PendraLFO::syncFrequency(int32_t sync, double tempo)
{
    return sync < 0 ? rateFactor(sync) : rateFactor(sync) * tempo / 60.0;
}

ZQ_PendraLFO::ZQ_PendraLFO(ZQ_AudioManServices* audioMan, const char* name) : ZQ_AudioObject(audioMan, name)
{
    numParameters = numOwnParameters;
    numChannels = 0;
    numModSources = 1;
    numModRows = 1;
    messageMask |= ZQ_TYPE_Switchable | ZQ_TYPE_GateReceiver | ZQ_TYPE_Modulator;
}

int32_t ZQ_PendraLFO::getDataSize()
{
    return int32_t(sizeof(Voice));
}

int32_t ZQ_PendraLFO::getParamBlockSize()
{
    return int32_t(sizeof(Parameters));
}

const ZQ_ParameterInfo* ZQ_PendraLFO::getParameterInfo(int32_t localIndex)
{
    // Built once, on the first call, and shared by all instances; the returned pointers stay valid
    // while the program runs.
    static const PendraRecords records;
    return localIndex >= 0 && localIndex < numOwnParameters ? &records.table[localIndex] : nullptr;
}

int32_t ZQ_PendraLFO::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    ZQ_ValueNameList names{nullptr, 0};
    switch (localIndex)
    {
    case kSync:
        names = ZQ_ValueNames::freeTimesAndSyncNotes();
        break;
    case kTrig:
        names = ZQ_ValueNames::triggerModes();
        break;
    case kWave:
        names = {waveNames, 9};
        break;
    case kSlew:
        names = {slewNames, 3};
        break;
    case kUserWaveMode:
        names = {userWaveNames, 2};
        break;
    default:
        // *list is left untouched here, so a caller may read it only when the count is not 0.
        return 0;
    }
    *list = names.names;
    return names.count;
}

void* ZQ_PendraLFO::getParameterPointer(int32_t localIndex)
{
    // The meters are members of the module and can be reached without a parameter block;
    // everything after this switch lives in the block and gives null until there is one.
    switch (localIndex)
    {
    case kValueMeter:
        return &valueMeter;
    case kRunning:
        return &runningMeter;
    case kUseStepEdit:
        return &useStepEdit;
    default:
        break;
    }
    auto* p = static_cast<Parameters*>(getParamBlock());
    if (!p) return nullptr;
    switch (localIndex)
    {
    case kSync:
        return &p->sync;
    case kTrig:
        return &p->trig;
    case kWave:
        return &p->wave;
    case kPhase:
        return &p->phase;
    case kRate:
        return &p->rate;
    case kAmp:
        return &p->amp;
    case kSlew:
        return &p->slew;
    case kNumSteps:
        return &p->numSteps;
    case kSteps:
        return p->steps;
    case kUserWaveMode:
        return &p->userWaveMode;
    case kDelay:
        return &p->delay;
    case kDepthModSource:
        return &p->depthModSource;
    case kDepthModAmount:
        return &p->depthModAmount;
    case kFreqModSource:
        return &p->freqModSource;
    case kFreqModAmount:
        return &p->freqModAmount;
    default:
        return nullptr;
    }
}

void ZQ_PendraLFO::parameterChanged(int32_t* localIndex, float*, float*)
{
    auto* p = static_cast<Parameters*>(getParamBlock());
    if (!p) return;
    if (*localIndex == kWave) useStepEdit = p->wave == kUser ? 1.0f : 0.0f;
    // The steps arrive as one binary chunk, which the range of a single parameter does not limit,
    // so each value is held to -1..1 here.
    if (*localIndex == kSteps)
        for (float& step : p->steps)
            step = step > 1.0f ? 1.0f : step >= -1.0f ? step : -1.0f; // a not-a-number becomes -1
}

bool ZQ_PendraLFO::resetComplexParameter(int32_t localIndex)
{
    if (localIndex != kSteps) return false;
    clearSteps();
    return true;
}

void ZQ_PendraLFO::clearSteps()
{
    if (auto* p = static_cast<Parameters*>(getParamBlock()))
        std::fill(std::begin(p->steps), std::end(p->steps), 0.0f);
}

ZQ_ProcessFunction ZQ_PendraLFO::getProcessFunction(ZQ_RenderContext*)
{
    return &processLfo;
}

void ZQ_PendraLFO::prepare()
{
    auto* p = static_cast<Parameters*>(getParamBlock());
    if (!p || !stateBlock) return;
    // The coefficients depend on the sample rate, so the next run computes them afresh.
    p->recomputeCoefficients = 1;
    for (int32_t c = 0; c < numCopies; ++c)
    {
        auto* voice = static_cast<Voice*>(getChannelData(c));
        voice->phase = 0.0;
        // The bar now playing counts as the first, so that Trig = N restarts after N bar passes.
        voice->barCount = 1;
        voice->value0 = ZQ_Random::drawBipolar();
        voice->value1 = ZQ_Random::drawBipolar();
    }
}

void ZQ_PendraLFO::getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info)
{
    ZQ_AudioObject::getModSourceInfo(outputIndex, info);
    info->kind |= 0x80003;
}

void ZQ_PendraLFO::initialize(ZQ_RenderContext* context)
{
    auto* p = static_cast<Parameters*>(getParamBlock());
    int32_t b = firstModSource;
    p->sourceBase = b;
    p->variant = variantOfThisProduct;
    p->usageWord = &context->modSourceUsage[b < 24 ? 0 : 1];
    // Sources 1..23 use bits 0..22 of word 0, later ones word 1 from bit 0: source 5 is bit 4 of
    // word 0, source 30 is bit 6 of word 1. The shifts need a source number from 1 to 55.
    p->usageBit = b < 24 ? 1u << (b - 1) : 1u << (b - 24);
    clearSteps();
}

void ZQ_PendraLFO::restartVoice(Voice* voice, const Parameters* p)
{
    voice->phase = 0.0;
    voice->lastOutput = voice->slewBand = voice->slewOut = 0.0f;
    // Makes the next run start the smoother at its first raw value instead of gliding up from 0.
    voice->slewReset = 1;
    voice->stepIndex = 0;
    runningMeter = 0.0f;
    if (p->wave == kUser)
    {
        // Lines then lead from the last step into step 0.
        int32_t last = std::clamp(p->numSteps, 2, maxSteps) - 1;
        voice->value0 = p->steps[0];
        voice->value1 = p->steps[last];
    }
    else
    {
        voice->value0 = ZQ_Random::drawBipolar();
        voice->value1 = ZQ_Random::drawBipolar();
    }
}

void ZQ_PendraLFO::handleGateEvent(int32_t* voiceIndex, int32_t* gate, float*)
{
    // Only a gate value of 1 has an effect; a closing gate leaves the voice running.
    if (*gate != 1 || !stateBlock || *voiceIndex < 0 || *voiceIndex >= numCopies) return;
    auto* voice = static_cast<Voice*>(getChannelData(*voiceIndex));
    auto* p = static_cast<const Parameters*>(getParamBlock());
    if (p->trig == triggerGate) restartVoice(voice, p);
    // The fade-in starts over at each gate, even when Trig leaves the phase alone.
    voice->fadeIn = 0.0f;
}

// Inlined into the run, its one caller: at small host blocks the call was a large share of a run.
[[gnu::always_inline]] inline void ZQ_PendraLFO::renderWave(Voice* voice, const Parameters* p, float* out,
                                                            int32_t n, double h, double v, float a,
                                                            bool first)
{
    switch (p->wave)
    {
    case kSine:
    {
        // One sine per call, at its end, joined to the previous call by a straight line.
        float target = float(std::sin((n * v + h) * 6.2831854820251465)) * a;
        float step = (target - voice->lastOutput) / float(n);
        float y = voice->lastOutput;
        for (int32_t i = 0; i < n; ++i)
            out[i] = y += step;
        h += n * v;
        wrapCycles(h);
        break;
    }
    case kTriangle:
        // Runs from -a at phase 0 up to a at 0.5 and back to -a at 1.
        h = stepWave(out, n, h, v, [a](float x) { return a - 4.0f * a * std::fabs(x - 0.5f); });
        break;
    case kSawUp:
        h = stepWave(out, n, h, v, [a](float x) { return 2.0f * a * x - a; });
        break;
    case kSawDown:
        h = stepWave(out, n, h, v, [a](float x) { return a - 2.0f * a * x; });
        break;
    case kSquareHighLow:
        // A phase of exactly 0.5 still belongs to the first half.
        h = stepWave(out, n, h, v, [a](float x) { return x > 0.5f ? -a : a; });
        break;
    case kSquareLowHigh:
        h = stepWave(out, n, h, v, [a](float x) { return x > 0.5f ? a : -a; });
        break;
    case kRandomHold:
    case kRandomGlide:
    {
        // A new random value at every half cycle: the hold jumps to it, the glide heads for it.
        float g0 = voice->value0, g1 = voice->value1;
        for (int32_t i = 0; i < n; ++i)
        {
            bool firstHalf = h < 0.5;
            h += v;
            int64_t crossed = wrapCycles(h);
            // A wrap in either direction or a forward pass over 0.5 starts a new half. A step
            // spanning several halves still changes the value only once.
            if (crossed != 0 || (firstHalf && h >= 0.5))
            {
                // The glide starts from the value it was heading for, which keeps the curve
                // joined.
                g0 = p->wave == kRandomHold ? ZQ_Random::drawBipolar() : g1;
                if (p->wave == kRandomGlide) g1 = ZQ_Random::drawBipolar();
            }
            if (p->wave == kRandomHold)
                out[i] = g0 * a;
            else
            {
                // The position in the half cycle, 0 to 0.5, is doubled to span the way from g0 to
                // g1: with 0.2 and 0.6, a quarter cycle gives 0.4.
                float within = float(h < 0.5 ? h : h - 0.5);
                out[i] = ((g1 - g0) * 2.0f * within + g0) * a;
            }
        }
        voice->value0 = g0;
        voice->value1 = g1;
        break;
    }
    default: // user steps
    {
        int32_t steps = std::clamp(p->numSteps, 2, maxSteps);
        float current = voice->value0, previous = voice->value1;
        for (int32_t i = 0; i < n; ++i)
        {
            h += v;
            int64_t crossed = wrapCycles(h);
            if (crossed != 0)
            {
                // One step lasts a whole cycle. The index is clamped first because Num Steps may
                // have shrunk since the last run. The double modulo also covers backward motion:
                // of 16 steps, 15 + 1 gives 0 and 0 - 1 gives 15.
                int64_t index = std::clamp(voice->stepIndex, 0, steps - 1) + crossed;
                voice->stepIndex = int32_t(((index % steps) + steps) % steps);
                previous = current;
                current = p->steps[voice->stepIndex];
                if (first) runningMeter = float(voice->stepIndex);
            }
            // Mode 0 holds the step. Otherwise the line leaves the previous step at phase 0 and
            // reaches the current one at the cycle's end: from -0.5 to 0.5, phase 0.25 gives
            // -0.25.
            out[i] = (p->userWaveMode == 0 ? current : (current - previous) * float(h) + previous) * a;
        }
        voice->value0 = current;
        voice->value1 = previous;
        // Returning here keeps the step number in runningMeter; the other waves store their phase
        // in it below.
        return;
    }
    }
    if (first) runningMeter = float(h);
}

void ZQ_PendraLFO::processLfo(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                              ZQ_RenderContext* context)
{
    auto* module = static_cast<ZQ_PendraLFO*>(entry->module);
    auto* stored = reinterpret_cast<Parameters*>(module->paramBlock);
    auto* p = static_cast<const Parameters*>(entry->parameters);
    auto* voice = static_cast<Voice*>(entry->channelState);
    const double T = context->sampleRateInverseD;
    // One unit of count is 16 samples, hence 4 values. The count must be at least 1, as out[0] and
    // out[n - 1] are read below.
    const int32_t n = 4 * count;

    // Kept in the stored block: the run may work on a modulated copy.
    if (stored->recomputeCoefficients)
    {
        // At 48 kHz the fast coefficient is about 0.261 and the slow one about 0.021.
        stored->fastCoefficient = float(2.0 * std::sin(6283.1854820251465 * T));
        stored->slowCoefficient = float(2.0 * std::sin(502.6548385620117 * T));
        stored->recomputeCoefficients = 0;
    }
    // With the usage bit clear nothing is written, and the voice's phase, fade-in and smoother
    // stay where they were.
    if (!p->usageWord || (*p->usageWord & p->usageBit) == 0) return;

    const int64_t position = context->unitsRendered;
    // Several voices may run at the same position; only the first of them updates the meters.
    const bool first = position != module->lastPosition;
    module->lastPosition = position;

    double phase = voice->phase;
    const double phaseOffset = p->phase * 0.01;
    const double before = phase + phaseOffset;
    // The distance of 4 keeps a bar flag seen by several close runs from counting more than once.
    // With Trig = 2 the count goes from 1 to 2 at the first bar and to 3 at the second, which
    // restarts the phase and sets it back to 1.
    if (p->trig >= 1 && position - voice->lastBarPosition >= 4 && context->barPassed)
    {
        voice->lastBarPosition = position;
        if (++voice->barCount > p->trig)
        {
            phase = voice->phase = 0.0;
            voice->barCount = 1;
            voice->stepIndex = 0;
        }
    }
    double h = phase + phaseOffset;
    if (h >= 1.0) h -= 1.0;
    if (h < 0.0) h += 1.0;

    // Index of the run's last value, where the modulation sources are read once for the whole run:
    // start 2 and count 3 give 19.
    const int32_t last = 4 * (start + count) - 1;
    double u = p->rate;
    if (p->freqModSource != 0) u += double(context->sourceValue(p->freqModSource, last) * p->freqModAmount);
    // The rate acts as a cube: 100 gives a factor of 1, 200 gives 8 and 50 gives 0.125. Modulation
    // can push u below 0, which runs the phase backwards.
    const double k = u * u * (u * 0.000001);
    const double tempo = context->tempo;
    const double swungTempo = context->Swing > 0.0f ? context->swingTempo : tempo;
    const double f = rateFactor(p->sync);
    // v is the phase step per value, 4 samples long, and 0.0667 is 4 / 60. A quarter note at 120
    // beats per minute and 48 kHz gives 1/6000 cycle per value, thus 2 cycles per second.
    const double v = p->sync < 0 ? f * 4.0 * T * k : k * swungTempo * T * f * 0.06666666666666667;
    // w is the advance of the whole run, taken at the plain tempo even under swing. The stored
    // phase thus keeps to the straight beat, and swing only displaces the drawn phase h below.
    const double w = count * 16 * T * k * (p->sync < 0 ? f : f * tempo / 60.0);
    voice->phase = phase + w;

    if (context->Swing > 0.0f)
    {
        double base = count * 16 * T * syncFrequency(context->SwingBase, tempo);
        // w / base is the number of LFO cycles per cycle of the swing note and converts the swing
        // displacement into LFO phase. The test avoids a division by zero, as at tempo 0.
        float shift = base > 0.0 ? float(2.0 * (context->swingPhase - context->swungPhase) * w / base) : 0.0f;
        if (shift > 1.0f) shift -= std::floor(shift);
        h -= shift;
        if (h < 0.0) h += 1.0;
    }
    // The stored phase may be many cycles on, and renderWave() expects a start within one cycle:
    // 7.3 becomes 0.3, and -0.3 becomes 0.7.
    h -= std::trunc(h);
    if (h < 0.0) h += 1.0;

    float a = p->amp * 0.01f;
    if (voice->fadeIn < 1.0f)
    {
        float sr = context->sampleRate;
        // The span is in samples: Delay 50 gives half a second. The fade gains 1 / span per value,
        // and a value covers 4 samples, so full level takes 2 seconds. The added sample period
        // keeps the span above 0 when Delay is 0.
        float span = (p->delay * p->delay * (p->delay * 0.000004f) + context->sampleRateInverse) * sr;
        voice->fadeIn = std::min(1.0f, voice->fadeIn + float(n) / span);
    }
    a *= voice->fadeIn;
    if (p->depthModSource != 0)
    {
        float d = p->depthModAmount * 0.01f;
        // The depth blends between the full amplitude and the source: at 25 percent, a source of 0
        // leaves 0.75 of the amplitude and a source of 1 all of it.
        a *= (1.0f - d) + d * context->sourceValue(p->depthModSource, last);
    }

    float* out = context->modulationRow(module->firstModRow) + 4 * start;
    module->renderWave(voice, p, out, n, h, v, a, first);

    const float t = p->slew == 1 ? stored->fastCoefficient : p->slew == 2 ? stored->slowCoefficient : 0.0f;
    float m = voice->slewReset ? out[0] : voice->slewOut;
    float band = voice->slewBand;
    // A two-pole low-pass working in place: band gathers the difference between input and output,
    // and m follows band. Both are kept in the voice, so the curve goes on smoothly into the next
    // run. With slew off, t is 0 and the raw wave stays.
    if (t != 0.0f)
        for (int32_t i = 0; i < n; ++i)
        {
            float x = out[i];
            m += t * band;
            out[i] = m;
            band += (x - m - band) * t;
        }
    voice->slewBand = band;
    voice->slewOut = m;
    if (first) module->valueMeter = m;
    // The next run's sine starts its line from this value.
    voice->lastOutput = out[n - 1];
    voice->slewReset = 0;

    // Since the stored phase is not wrapped, the end of an ordinary cycle sends nothing. The phase
    // drops through a bar restart above, for instance from 3.2 to near 0, or through a negative
    // rate.
    if (before > phaseOffset + voice->phase) module->broadcast(0, ZQ_Message_PhaseReset, -1, nullptr);
}

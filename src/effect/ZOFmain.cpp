#include "effect/ZOFmain.h"

#include "effect/ZOFParameterRows.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFchannel.h"
#include "effect/ZOFchannelState.h"
#include "effect/ZOFmainState.h"
#include "effect/ZQ_Granulator.h"
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_SampleDelay.h"
#include "foundation/ZQ_ResidentMemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace
{
enum class EngineNames
{
    none,
    matrix,
    effect,
    feedbackMode,
    compressorMode,
    compressorTap,
    grainDirection,
    grainTimeBase,
    inputFilter,
};

const ZQ_ValueName matrixNames[] = {"Four Mono",    "Dual Pingpong", "Quad Pingpong", "Quad Permute",
                                    "Quad Network", "12 into 34",    "User Matrix"};
const ZQ_ValueName effectNames[] = {"Off",      "SoftClip", "Decimate", "Phaser",
                                    "SideBand", "Filter",   "Granular", "Diffusor"};
const ZQ_ValueName feedbackModeNames[] = {"Proportional", "Linear"};
const ZQ_ValueName compressorModeNames[] = {"Bypass", "PeakComp", "Maximize"};
const ZQ_ValueName compressorTapNames[] = {"Dry", "1+2", "3+4", "Mix"};
const ZQ_ValueName grainDirectionNames[] = {"Forward", "Reverse"};
const ZQ_ValueName grainTimeBaseNames[] = {"Sync", "Second"};
const ZQ_ValueName inputFilterNames[] = {"Bypass", "Lowpass", "Highpass"};

int32_t engineNamesOf(EngineNames names, const ZQ_ValueName** out)
{
    switch (names)
    {
    case EngineNames::matrix:
        return listValueNames(matrixNames, out);
    case EngineNames::effect:
        return listValueNames(effectNames, out);
    case EngineNames::feedbackMode:
        return listValueNames(feedbackModeNames, out);
    case EngineNames::compressorMode:
        return listValueNames(compressorModeNames, out);
    case EngineNames::compressorTap:
        return listValueNames(compressorTapNames, out);
    case EngineNames::grainDirection:
        return listValueNames(grainDirectionNames, out);
    case EngineNames::grainTimeBase:
        return listValueNames(grainTimeBaseNames, out);
    case EngineNames::inputFilter:
        return listValueNames(inputFilterNames, out);
    case EngineNames::none:
        break;
    }
    *out = nullptr;
    return 0;
}

using ZOFRowTypes::I, ZOFRowTypes::F, ZOFRowTypes::M;

struct EngineRow
{
    const char* key;
    const char* name;
    int32_t type;
    float minimum;
    float maximum;
    float defaultValue;
    uint32_t flags;
    int32_t slot;
    EngineNames names;
};

// Parameters of a line pair end in 1 or "12" (lines 1 and 2) and in 2 or "34" (lines 3 and 4). The
// low-pass slot lies before the high-pass slot, against the table order.
constexpr EngineRow engineRows[ZOFmain::parameterCount] = {
    {"Dry", "Dry", F, 0, 100, 80, 0xf, 8, EngineNames::none},
    {"Pnc", "Panic", I, 0, 1, 0, 0x104, 9, EngineNames::none},
    {"FBM", "MasterFeedback", F, 0, 100, 25, 0xf, 10, EngineNames::none},
    {"Mtrx", "Matrix", I, 0, 6, 0, 0x0, 11, EngineNames::matrix},
    {"Wet", "Wet", F, 0, 100, 25, 0xf, 12, EngineNames::none},
    {"Mfx1", "MXEffect12", I, 0, 7, 0, 0x0, 14, EngineNames::effect},
    {"SC1", "SoftClip12", F, 0, 100, 25, 0xf, 15, EngineNames::none},
    {"SCS1", "SoftClipSrc12", I, 0, 0, 0, 0x10, 16, EngineNames::none},
    {"SCD1", "SoftClipDpt12", F, -100, 100, 0, 0xf, 17, EngineNames::none},
    {"DC1", "Decimate12", F, 0, 100, 50, 0xf, 18, EngineNames::none},
    {"DCS1", "DecimateSrc12", I, 0, 0, 0, 0x10, 19, EngineNames::none},
    {"DCD1", "DecimateDpt12", F, -100, 100, 0, 0xf, 20, EngineNames::none},
    {"FS1", "FreqShift12", F, -100, 100, 0, 0xf, 21, EngineNames::none},
    {"FSS1", "FreqSrc12", I, 0, 0, 0, 0x10, 22, EngineNames::none},
    {"FSD1", "FreqDpt12", F, -100, 100, 0, 0xf, 23, EngineNames::none},
    {"PS1", "PhaseC12", F, 0, 100, 50, 0xf, 24, EngineNames::none},
    {"PSS1", "PhaseSrc12", I, 0, 0, 0, 0x10, 25, EngineNames::none},
    {"PSD1", "PhaseDpt12", F, -100, 100, 0, 0xf, 26, EngineNames::none},
    {"PSF1", "PhaseFB12", F, 0, 100, 50, 0xf, 27, EngineNames::none},
    {"HiD1", "HiPass12", F, 0, 100, 0, 0xf, 29, EngineNames::none},
    {"LoD1", "LoPass12", F, 0, 100, 100, 0xf, 28, EngineNames::none},
    {"Mfx2", "MXEffect34", I, 0, 7, 0, 0x0, 37, EngineNames::effect},
    {"SC2", "SoftClip34", F, 0, 100, 25, 0xf, 38, EngineNames::none},
    {"SCS2", "SoftClipSrc34", I, 0, 0, 0, 0x10, 39, EngineNames::none},
    {"SCD2", "SoftClipDpt34", F, -100, 100, 0, 0xf, 40, EngineNames::none},
    {"DC2", "Decimate34", F, 0, 100, 50, 0xf, 41, EngineNames::none},
    {"DCS2", "DecimateSrc34", I, 0, 0, 0, 0x10, 42, EngineNames::none},
    {"DCD2", "DecimateDpt34", F, -100, 100, 0, 0xf, 43, EngineNames::none},
    {"FS2", "FreqShift34", F, -100, 100, 0, 0xf, 44, EngineNames::none},
    {"FSS2", "FreqSrc34", I, 0, 0, 0, 0x10, 45, EngineNames::none},
    {"FSD2", "FreqDpt34", F, -100, 100, 0, 0xf, 46, EngineNames::none},
    {"PS2", "PhaseC34", F, 0, 100, 50, 0xf, 47, EngineNames::none},
    {"PSS2", "PhaseSrc34", I, 0, 0, 0, 0x10, 48, EngineNames::none},
    {"PSD2", "PhaseDpt34", F, -100, 100, 0, 0xf, 49, EngineNames::none},
    {"PSF2", "PhaseFB34", F, 0, 100, 50, 0xf, 50, EngineNames::none},
    {"HiD2", "HiPass34", F, 0, 100, 0, 0xf, 52, EngineNames::none},
    {"LoD2", "LoPass34", F, 0, 100, 100, 0xf, 51, EngineNames::none},
    {"FBMd", "FeedbackMode", I, 0, 1, 0, 0x0, 81, EngineNames::feedbackMode},
    {"DyMo1", "CompMode1", I, 0, 2, 0, 0x0, 60, EngineNames::compressorMode},
    {"DyPS1", "CompPeakSource1", I, 0, 3, 0, 0x0, 61, EngineNames::compressorTap},
    {"DyCT1", "CompTarget1", I, 0, 3, 0, 0x0, 62, EngineNames::compressorTap},
    {"DyLk1", "CompLink1", I, 0, 1, 0, 0x0, 63, EngineNames::none},
    {"DyTh1", "CompThreshold1", F, -96, 0, -12, 0xf, 64, EngineNames::none},
    {"DyCp1", "Compression1", F, 0, 10, 5, 0xf, 65, EngineNames::none},
    {"DyAt1", "CompAttack1", F, 0, 10, 3, 0xf, 66, EngineNames::none},
    {"DyRe1", "CompRelease1", F, 0, 12, 7, 0xf, 67, EngineNames::none},
    {"DyGr1", "ComGainreduction1", M, 0, 36, 0, 0x0, 68, EngineNames::none},
    {"DyOu1", "CompOutput1", F, -24, 24, 0, 0xf, 69, EngineNames::none},
    {"DyMo2", "CompMode2", I, 0, 2, 0, 0x0, 70, EngineNames::compressorMode},
    {"DyPS2", "CompPeakSource2", I, 0, 3, 0, 0x0, 71, EngineNames::compressorTap},
    {"DyCT2", "CompTarget2", I, 0, 3, 0, 0x0, 72, EngineNames::compressorTap},
    {"DyLk2", "CompLink2", I, 0, 1, 0, 0x0, 73, EngineNames::none},
    {"DyTh2", "CompThreshold2", F, -96, 0, -12, 0xf, 74, EngineNames::none},
    {"DyCp2", "Compression2", F, 0, 10, 5, 0xf, 75, EngineNames::none},
    {"DyAt2", "CompAttack2", F, 0, 10, 3, 0xf, 76, EngineNames::none},
    {"DyRe2", "CompRelease2", F, 0, 12, 7, 0xf, 77, EngineNames::none},
    {"DyGr2", "ComGainreduction2", M, 0, 36, 0, 0x0, 78, EngineNames::none},
    {"DyOu2", "CompOutput2", F, -24, 24, 0, 0xf, 79, EngineNames::none},
    {"GSize12", "Grain Size 12", F, 0, 100, 50, 0xf, 30, EngineNames::none},
    {"GTrsp12", "Grain Transpose 12", F, -12, 12, 0, 0xf, 31, EngineNames::none},
    {"GDir12", "Grain Direction 12", I, 0, 1, 0, 0x4, 32, EngineNames::grainDirection},
    {"GTime12", "Grain TimeBase 12", I, 0, 1, 0, 0x4, 33, EngineNames::grainTimeBase},
    {"GSize34", "Grain Size 34", F, 0, 100, 50, 0xf, 53, EngineNames::none},
    {"GTrsp34", "Grain Transpose 34", F, -12, 12, 0, 0xf, 54, EngineNames::none},
    {"GDir34", "Grain Direction 34", I, 0, 1, 0, 0x4, 55, EngineNames::grainDirection},
    {"GTime34", "Grain TimeBase 34", I, 0, 1, 0, 0x4, 56, EngineNames::grainTimeBase},
    {"DFStg12", "Diffusor Stages 12", I, 1, 4, 1, 0x4, 34, EngineNames::none},
    {"DFSiz12", "Diffusor Size 12", F, 0, 100, 50, 0xf, 35, EngineNames::none},
    {"Dfsn12", "Diffusion 12", F, 30, 70, 50, 0xf, 36, EngineNames::none},
    {"DFStg34", "Diffusor Stages 34", I, 1, 4, 1, 0x4, 57, EngineNames::none},
    {"DFSiz34", "Diffusor Size 34", F, 0, 100, 50, 0xf, 58, EngineNames::none},
    {"Dfsn34", "Diffusion 34", F, 30, 70, 50, 0xf, 59, EngineNames::none},
    {"InGn12", "Input Gain 12", F, 0, 100, 100, 0xf, 82, EngineNames::none},
    {"InFt12", "Input Filter 12", I, 0, 2, 0, 0x4, 83, EngineNames::inputFilter},
    {"InFC12", "Input Cutoff 12", F, 0, 140, 140, 0xf, 84, EngineNames::none},
    {"InTr12", "Transient Balance 12", F, -100, 100, 0, 0xf, 85, EngineNames::none},
    {"InGn34", "Input Gain 34", F, 0, 100, 100, 0xf, 86, EngineNames::none},
    {"InFt34", "Input Filter 34", I, 0, 2, 0, 0x4, 87, EngineNames::inputFilter},
    {"InFC34", "Input Cutoff 34", F, 0, 140, 140, 0xf, 88, EngineNames::none},
    {"InTr34", "Transient Balance 34", F, -100, 100, 0, 0xf, 89, EngineNames::none},
};

// State texts of older versions name these parameters by their former keys.
struct Alias
{
    int32_t index;
    const char* key;
};
constexpr Alias aliases[] = {{66, "DFOrd12"}, {69, "DFOrd34"}, {68, "DFGn12"}, {71, "DFGn34"}};

uint32_t sortKeyOf(int32_t index)
{
    if (index == 1) return 12253; // Panic
    if (index >= 58 && index <= 71) return 4500;
    if (index >= 72) return 12000;
    return 0;
}

using RecordTable = std::array<ZQ_ParameterInfo, ZOFmain::parameterCount>;

// Beyond the rows: the editor's sort keys and the keys that older states use.
void addSortKeysAndAliases(RecordTable& built)
{
    for (size_t i = 0; i < built.size(); ++i)
        built[i].sortKey = sortKeyOf(int32_t(i));
    for (const Alias& alias : aliases)
        addParameterAlias(&built[size_t(alias.index)], alias.key);
}

const RecordTable& engineRecords()
{
    static const RecordTable table = buildParameterRecords(engineRows, addSortKeysAndAliases);
    return table;
}

// The diffusor stages borrow 4 * E samples of each granulator ring; E is the smallest power of two from
// 8192 that holds a quarter second.
int32_t stageLengthFor(double sampleRate)
{
    int32_t length = 8192;
    while (sampleRate * 0.25 > length)
        length *= 2;
    return length;
}

// Eight seconds of audio, and never less than the stages borrow from the ring.
uint64_t granulatorLengthFor(double sampleRate, int32_t stageLength)
{
    const uint64_t eightSeconds = sampleRate > 0.0 ? uint64_t(sampleRate * 8.0) : 0;
    return std::max(eightSeconds, uint64_t(ZOFslotMemory::stages) * uint64_t(stageLength));
}
} // namespace

ZOFmain::ZOFmain(ZQ_AudioManServices* audioMan, const char* name) : ZQ_AudioObject(audioMan, name)
{
    numParameters = parameterCount;
    numChannels = 1;
    messageMask |= ZQ_TYPE_Circuit | ZQ_TYPE_Replicable;
}

ZOFmain::~ZOFmain()
{
    releaseSlotMemory();
}

int32_t ZOFmain::getDataSize()
{
    return int32_t(sizeof(ZOFmainState));
}

int32_t ZOFmain::getParamBlockSize()
{
    return paramSlots * 4;
}

const ZQ_ParameterInfo* ZOFmain::getParameterInfo(int32_t localIndex)
{
    return parameterRecord(engineRecords(), localIndex);
}

int32_t ZOFmain::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    return rowValueNames(engineRows, localIndex, list, engineNamesOf);
}

void* ZOFmain::getParameterPointer(int32_t localIndex)
{
    if (!paramBlock || localIndex < 0 || localIndex >= parameterCount) return nullptr;
    return paramBlock + 4 * engineRows[localIndex].slot;
}

void* ZOFmain::getLineParameters(int32_t index)
{
    if (!paramBlock || index < 0 || index >= lineCount) return nullptr;
    return reinterpret_cast<void**>(paramBlock)[index];
}

ZOFmainState* ZOFmain::getEngineState(int32_t copy)
{
    if (!stateBlock || copy < 0 || copy >= stateChannels) return nullptr;
    return static_cast<ZOFmainState*>(getChannelData(copy));
}

void ZOFmain::createLines()
{
    for (int32_t i = 0; i < lineCount; ++i)
    {
        char name[nameSize];
        std::snprintf(name, sizeof name, "ZOFc%d: DelayLine%d", i + 1, i + 1);
        lines[i] = new ZOFchannel(audioMan, name, i, this);
        add(lines[i]);
    }
}

ZOFchannel* ZOFmain::getLine(int32_t index) const
{
    return index >= 0 && index < lineCount ? lines[index] : nullptr;
}

void ZOFmain::attachLine(int32_t index, void* lineParameters, ZOFchannelState* lineState)
{
    if (index < 0 || index >= lineCount) return;
    if (paramBlock) reinterpret_cast<void**>(paramBlock)[index] = lineParameters;
    if (ZOFmainState* state = getEngineState(0)) state->lineState[index] = lineState;
}

void ZOFmain::initialize(ZQ_RenderContext*)
{
    if (paramBlock)
    {
        reinterpret_cast<int32_t*>(paramBlock)[sampleRateSlot] = defaultSampleRate;
        // The engine applies its own modulation routes: its entry in the routing is its circuit number.
        reinterpret_cast<int32_t*>(paramBlock)[modulationRouteSlot] = circuitNumber;
    }
    for (int32_t c = 0; c < stateChannels; ++c)
        if (ZOFmainState* state = getEngineState(c)) state->resetRequest = 0;
}

ZQ_ProcessFunction ZOFmain::getProcessFunction(ZQ_RenderContext*)
{
    prepare();
    return &processBlock;
}

void ZOFmain::prepare()
{
    ZOFmainState* first = getEngineState(0);
    ZQ_RenderContext* context = audioMan ? audioMan->getRenderContext() : nullptr;
    if (!first || !context) return;
    const double sampleRate = context->sampleRateD;
    const int32_t stageLength = stageLengthFor(sampleRate);
    const uint64_t granulatorLength = granulatorLengthFor(sampleRate, stageLength);

    for (ZOFchannelState* line : first->lineState)
        if (line) line->filterRef = &line->filter;

    // A longer ring is replaced, never grown in place; the stages go with the ring they borrow.
    const ZQ_Granulator* existing = first->slot[0].granulator[0];
    if (existing && existing->getLength() < granulatorLength) releaseSlotMemory();

    for (int32_t c = 0; c < stateChannels; ++c)
    {
        ZOFmainState* state = getEngineState(c);
        if (!state->slot[0].granulator[0]) buildSlotMemory(state, granulatorLength, stageLength);
        state->resetRequest = 1;
        if (sampleRate > 0.0) setMeterCoefficients(state, float(sampleRate));
    }
}

void ZOFmain::makeResident()
{
    for (int32_t c = 0; c < stateChannels; ++c)
        if (ZOFmainState* state = getEngineState(c))
            for (const ZOFslotMemory& slot : state->slot)
                for (const ZQ_Granulator* granulator : slot.granulator)
                    if (granulator)
                        ZQ_ResidentMemory::touch(granulator->getBuffer(),
                                                 sizeof(float) * (size_t(granulator->getLength()) + 2));
}

void ZOFmain::buildSlotMemory(ZOFmainState* state, uint64_t granulatorLength, int32_t stageLength)
{
    for (ZOFslotMemory& slot : state->slot)
    {
        for (ZQ_Granulator*& granulator : slot.granulator)
            granulator = new ZQ_Granulator(granulatorLength);
        slot.written = 0; // a new ring is zeroed
    }
    for (int32_t j = 0; j < ZOFslotMemory::stages; ++j)
        for (int32_t g = 0; g < 2; ++g)
            for (ZOFslotMemory& slot : state->slot)
            {
                float* borrowed = slot.granulator[g]->getBuffer() + size_t(j) * size_t(stageLength);
                slot.stageDelay[j][g] = new ZQ_SampleDelay(borrowed, stageLength);
            }
}

void ZOFmain::releaseSlotMemory()
{
    for (int32_t c = 0; c < stateChannels; ++c)
    {
        ZOFmainState* state = getEngineState(c);
        if (!state) return;
        for (ZOFslotMemory& slot : state->slot)
        {
            for (ZQ_Granulator*& granulator : slot.granulator)
            {
                delete granulator;
                granulator = nullptr;
            }
            for (auto& stage : slot.stageDelay)
                for (ZQ_SampleDelay*& delay : stage)
                {
                    delete delay;
                    delay = nullptr;
                }
        }
    }
}

// One-pole coefficients that cover 99 per cent of a step in 0.1 ms (attack) and 30 ms (release).
void ZOFmain::setMeterCoefficients(ZOFmainState* state, float sampleRate)
{
    using namespace ZOF_Vec4Ops;
    const float ln001 = std::log(0.01f);
    const ZOF_Vec4 one = ZOF_Vec4::broadcast(1.0f);
    (one - fastExp(ZOF_Vec4::broadcast(ln001 / (sampleRate * 0.0001f)))).store(state->lineOutputMeter.attack);
    (one - fastExp(ZOF_Vec4::broadcast(ln001 / (sampleRate * 0.03f)))).store(state->lineOutputMeter.release);
}

#include "effect/ZOFchannel.h"

#include "effect/ZOFParameterRows.h"
#include "effect/ZOFchannelState.h"
#include "effect/ZOFmain.h"
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_ValueNames.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_ResidentMemory.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
enum class LineNames
{
    none,
    input,
    flow,
    timeBase,
    sync,
    filter,
};

const ZQ_ValueName inputNames[] = {"Left", "Right", "Monosum", "None"};
const ZQ_ValueName flowNames[] = {"Delay Input", "Delay FB", "Delay Output", "Input Left",
                                  "Input Right", "Dry Left", "Dry Right"};
const ZQ_ValueName timeBaseNames[] = {"Sync Fine",  "Sync Coarse", "MilliSec F",
                                      "MilliSec C", "Note Fine",   "Note Coarse"};
const ZQ_ValueName filterNames[] = {"Bypass",     "Lowpass", "Bandpass", "Highpass",
                                    "Bandreject", "Allpass", "LP 6dB",   "HP 6dB"};
// "1/64" to "1/1 trip": the framework's sync list up to its whole bars.
constexpr int32_t syncNameCount = 17;

int32_t lineNamesOf(LineNames names, const ZQ_ValueName** out)
{
    switch (names)
    {
    case LineNames::input:
        return listValueNames(inputNames, out);
    case LineNames::flow:
        return listValueNames(flowNames, out);
    case LineNames::timeBase:
        return listValueNames(timeBaseNames, out);
    case LineNames::filter:
        return listValueNames(filterNames, out);
    case LineNames::sync:
        *out = ZQ_ValueNames::syncNotesByKind().names;
        return syncNameCount;
    case LineNames::none:
        break;
    }
    *out = nullptr;
    return 0;
}

using ZOFRowTypes::I, ZOFRowTypes::F, ZOFRowTypes::M;

struct LineRow
{
    const char* key;
    const char* name;
    int32_t type;
    float minimum;
    float maximum;
    float defaultValue;
    uint32_t flags;
    LineNames names;
};

// Parameter i lives in block slot i; the meter "RMS" lives in the line state.
constexpr LineRow lineRows[ZOFchannel::parameterCount] = {
    {"Inp", "Input", I, 0, 3, 2, 0x0, LineNames::input},
    {"Flow", "Flow", I, 0, 6, 1, 0x0, LineNames::flow},
    {"Tbse", "TimeBase", I, 0, 5, 0, 0x0, LineNames::timeBase},
    {"Sync1", "Sync", I, 0, 16, 4, 0x0, LineNames::sync},
    {"Rto", "Ratio", F, 0, 200, 100, 0xf, LineNames::none},
    {"RTSrc", "RatioSrc", I, 0, 0, 0, 0x10, LineNames::none},
    {"RTMod", "RatioDpt", F, -100, 100, 0, 0xf, LineNames::none},
    {"MS", "MilliSec", F, 1, 2000, 500, 0xf, LineNames::none},
    {"MSSrc", "MilliSrc", I, 0, 0, 0, 0x10, LineNames::none},
    {"MSMod", "MilliDpt", F, -500, 500, 0, 0xf, LineNames::none},
    {"KeySrc", "key source", I, 0, 0, 0, 0x20110, LineNames::none},
    {"Tune", "Tune", F, -48, 48, 0, 0xf, LineNames::none},
    {"TMSrc", "TuneSrc", I, 0, 0, 0, 0x14, LineNames::none},
    {"TMDpt", "TuneDpt", F, -48, 48, 0, 0xf, LineNames::none},
    {"FB1", "Feedback1", F, -100, 100, 0, 0xf, LineNames::none},
    {"FB2", "Feedback2", F, -100, 100, 0, 0xf, LineNames::none},
    {"FB3", "Feedback3", F, -100, 100, 0, 0xf, LineNames::none},
    {"FB4", "Feedback4", F, -100, 100, 0, 0xf, LineNames::none},
    {"Pan", "Pan", F, -100, 100, 0, 0xf, LineNames::none},
    {"PanSc", "PanSrc", I, 0, 0, 0, 0x10, LineNames::none},
    {"PanDt", "PanDpt", F, -100, 100, 0, 0xf, LineNames::none},
    {"Out", "Output", F, 0, 100, 100, 0xf, LineNames::none},
    {"OutSc", "OutSrc", I, 0, 0, 0, 0x10, LineNames::none},
    {"OutDt", "OutDpt", F, -100, 100, 0, 0xf, LineNames::none},
    {"FTyp", "Filter", I, 0, 7, 1, 0x24, LineNames::filter},
    {"Cut", "Cutoff", F, 0, 150, 150, 0xf, LineNames::none},
    {"Res", "Resonance", F, 0, 100, 0, 0xf, LineNames::none},
    {"FS1", "FiltSrc", I, 0, 0, 0, 0x10, LineNames::none},
    {"FM1", "FiltDpt", F, -150, 150, 0, 0xf, LineNames::none},
    {"KeyFol", "KeyFollow", F, 0, 100, 0, 0xf, LineNames::none},
    {"RMS", "RMSMeter", M, -80, 0, -80, 0x0, LineNames::none},
};

const std::array<ZQ_ParameterInfo, ZOFchannel::parameterCount>& records()
{
    static const auto table = buildParameterRecords(lineRows);
    return table;
}
} // namespace

ZOFchannel::ZOFchannel(ZQ_AudioManServices* audioMan, const char* name, int32_t lineIndex, ZOFmain* engine)
    : ZQ_AudioObject(audioMan, name), lineIndex(lineIndex), engine(engine)
{
    numParameters = parameterCount;
    numChannels = 1;
    messageMask |= ZQ_TYPE_Replicable;
}

ZOFchannel::~ZOFchannel()
{
    for (int32_t c = 0; c < stateChannels; ++c)
        if (ZOFchannelState* state = getLineState(c)) freeRing(state);
}

int32_t ZOFchannel::getDataSize()
{
    return int32_t(sizeof(ZOFchannelState));
}

int32_t ZOFchannel::getParamBlockSize()
{
    return paramSlots * 4;
}

const ZQ_ParameterInfo* ZOFchannel::getParameterInfo(int32_t localIndex)
{
    return parameterRecord(records(), localIndex);
}

int32_t ZOFchannel::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    return rowValueNames(lineRows, localIndex, list, lineNamesOf);
}

void* ZOFchannel::getParameterPointer(int32_t localIndex)
{
    if (localIndex == rmsIndex)
    {
        ZOFchannelState* state = getLineState(0);
        return state ? &state->rmsMeter : nullptr;
    }
    if (!paramBlock || localIndex < 0 || localIndex >= paramSlots) return nullptr;
    return paramBlock + 4 * localIndex;
}

ZQ_ProcessFunction ZOFchannel::getProcessFunction(ZQ_RenderContext*)
{
    return nullptr;
}

ZOFchannelState* ZOFchannel::getLineState(int32_t copy)
{
    if (!stateBlock || copy < 0 || copy >= stateChannels) return nullptr;
    return static_cast<ZOFchannelState*>(getChannelData(copy));
}

void ZOFchannel::initialize(ZQ_RenderContext*)
{
    for (int32_t c = 0; c < stateChannels; ++c)
    {
        ZOFchannelState* state = getLineState(c);
        state->prepared = 0;
        state->line.ring = nullptr;
        state->ringOwner = nullptr;
    }
}

int32_t ZOFchannel::ringLengthFor(double sampleRate)
{
    int32_t length = baseRingLength;
    for (double rate = sampleRate; rate > 65000.0; rate *= 0.5)
        length *= 2;
    return length;
}

void ZOFchannel::prepare()
{
    ZOFchannelState* first = getLineState(0);
    ZQ_RenderContext* context = audioMan ? audioMan->getRenderContext() : nullptr;
    if (!first || !context) return;
    if (engine) engine->attachLine(lineIndex, paramBlock, first);

    const int32_t length = ringLengthFor(context->sampleRateD);
    for (int32_t c = 0; c < stateChannels; ++c)
    {
        ZOFchannelState* state = getLineState(c);
        // A long enough ring stays; it keeps its audio when this copy has not run since its last prepare.
        if (state->ringOwner && state->line.mask >= length - 1)
        {
            if (!state->prepared)
            {
                std::fill_n(state->line.ring, length, 0.0f);
                if (state->line.mask == length - 1) state->line.knownZeros = length;
            }
        }
        else
            allocateRing(state, length);
        state->filterMemo = {};
        // The meter stands at its floor, silence, until the line has run.
        state->rmsMeter = -80.0f;
        state->prepared = 1;
    }
}

void ZOFchannel::makeResident()
{
    for (int32_t c = 0; c < stateChannels; ++c)
        if (const ZOFchannelState* state = getLineState(c); state && state->ringOwner)
            ZQ_ResidentMemory::touch(state->ringOwner, sizeof(float) * (size_t(state->line.mask) + 1));
}

void ZOFchannel::allocateRing(ZOFchannelState* state, int32_t length)
{
    freeRing(state);
    // Zeroed by the system: its pages become resident as the line first writes them.
    auto* ring = static_cast<float*>(ZQ_ALLOC_ZEROED(sizeof(float) * size_t(length)));
    std::memset(&state->line, 0, sizeof state->line);
    std::memset(&state->headB, 0, sizeof state->headB);
    state->line.ring = ring;
    state->ringOwner = ring;
    state->line.mask = length - 1;
    state->line.knownZeros = length;
    state->line.maxDelay = float(length - 3);
    state->line.minDelay = minimumDelay;
}

void ZOFchannel::freeRing(ZOFchannelState* state)
{
    if (state->ringOwner) ZQ_FREE(state->ringOwner);
    state->ringOwner = nullptr;
    state->line.ring = nullptr;
}

// The delay engine's block process: every stage of the four lines, in a fixed order, once per run of
// at most four 16-sample units, on the module's stereo bus in place.
#include "effect/ZOFFeedbackMatrix.h"
#include "effect/ZOFInputStage.h"
#include "effect/ZOFLineFilter.h"
#include "effect/ZOFLineProcessor.h"
#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFchannelParameters.h"
#include "effect/ZOFchannelState.h"
#include "effect/ZOFmain.h"
#include "effect/ZOFmainParameters.h"
#include "effect/ZOFmainState.h"
#include "effect/ZQ_Granulator.h"
#include "engine/ZQ_ModulationRoutes.h"
#include "engine/ZQ_ModuleRunEntry.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_SampleDelay.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using ZOF::unit;
constexpr int32_t stateLineCount = ZOFmainState::lines;

bool linesReady(const ZOFmainState& state, const ZOFmainParameters& parameters)
{
    for (int32_t k = 0; k < stateLineCount; ++k)
    {
        const ZOFchannelState* line = state.lineState[k];
        if (!line || !line->line.ring || !line->filterRef || !parameters.lineParameters[k]) return false;
    }
    return true;
}

// Rising edge of "Pnc": the whole engine and every line start again.
void handlePanic(ZOFmainState& state, const ZOFmainParameters& parameters)
{
    const bool pressed = parameters.panic != 0;
    if (pressed && state.previousPanic == 0)
    {
        state.resetRequest = 1;
        for (ZOFchannelState* line : state.lineState)
            line->prepared = 1;
        for (ZOFcompressorState& compressor : state.compressor)
            compressor.reset = 1;
    }
    state.previousPanic = pressed ? 1 : 0;
}

void resetSlotMemory(ZOFmainState& state)
{
    for (ZOFslotMemory& slot : state.slot)
    {
        // Unwritten rings are zero still and their heads at rest since they were last cleared.
        if (slot.written)
        {
            for (ZQ_Granulator* granulator : slot.granulator)
                if (granulator) granulator->clear();
            for (auto& stage : slot.stageDelay)
                for (ZQ_SampleDelay* delay : stage)
                    if (delay) delay->clear();
        }
        slot.written = 0;
        for (ZQ_Granulator* granulator : slot.granulator)
            if (granulator) granulator->resetPhase();
    }
}

// Memories only: nothing is allocated, the line rings restart through their own flags.
void resetEngine(ZOFmainState& state)
{
    resetSlotMemory(state);
    for (ZOFeffectSlotState& slot : state.effectSlot)
        resetEffectSlot(slot);
    for (ZOFinputStageState& stage : state.inputStage)
        resetInputStage(stage);
    for (ZOFchannelState* line : state.lineState)
    {
        line->filterRef->s1 = 0.0f;
        line->filterRef->s2 = 0.0f;
        line->gainLeft = 0.0f;
        line->gainRight = 0.0f;
        line->line.dcPreviousInput = 0.0f;
        line->line.dcPreviousOutput = 0.0f;
        line->line.previousInputA = 0.0f;
        line->line.previousOutputA = 0.0f;
        line->headB.previousInput = 0.0f;
        line->headB.previousOutput = 0.0f;
    }
}

// Per line, the peak of the unit weighted by the line's current output gains, followed with the
// meter's attack or release.
void updateLineOutputMeter(ZOFmainState& state, const float (*lines)[unit])
{
    using namespace ZOF_Vec4Ops;
    // Four samples at a time; maximum(|x|, peak) keeps the peak where a sample is NaN, as
    // std::max(peak, |x|) does. So no lane is NaN, and the lanes' largest is the same in any order.
    ZOF_Vec4 peaks[stateLineCount];
    alignas(16) float gains[stateLineCount];
    for (int32_t k = 0; k < stateLineCount; ++k)
    {
        peaks[k] = ZOF_Vec4::broadcast(0.0f);
        for (int32_t i = 0; i < unit; i += 4)
            peaks[k] = maximum(absolute(ZOF_Vec4::load(lines[k] + i)), peaks[k]);
        const ZOFchannelState& line = *state.lineState[k];
        gains[k] = line.gainLeft + line.gainRight;
    }
    static_assert(stateLineCount == 4, "the transpose takes one line a lane");
    transpose(peaks[0], peaks[1], peaks[2], peaks[3]);
    const ZOF_Vec4 peak = maximum(maximum(peaks[0], peaks[1]), maximum(peaks[2], peaks[3]));
    const ZOF_Vec4 target = absolute(peak * ZOF_Vec4::load(gains) * ZOF_Vec4::broadcast(0.5f));
    ZOFlineOutputMeter& meter = state.lineOutputMeter;
    const ZOF_Vec4 current = ZOF_Vec4::load(meter.level);
    const ZOF_Vec4 rising = lessOrEqualMask(current, target);
    const ZOF_Vec4 coefficient =
        (rising & ZOF_Vec4::load(meter.attack)) | (bitwiseNot(rising) & ZOF_Vec4::load(meter.release));
    (current + (target - current) * coefficient).store(meter.level);
}

void publishLineMeters(ZOFmainState& state)
{
    for (int32_t k = 0; k < stateLineCount; ++k)
    {
        const float level = state.lineOutputMeter.level[k];
        state.lineState[k]->rmsMeter = level >= 1e-5f ? fastLog2(level) * 6.0377364f : -120.0f;
    }
}

void runCompressors(const ZOFcompressorRouting (&routing)[ZOFmainState::slots], ZOFcompressorPoint point,
                    ZOFmainParameters& parameters, ZOFmainState& state)
{
    for (int32_t c = 0; c < ZOFmainState::slots; ++c)
        routing[c].run(point, parameters.compressor[c], state.compressor[c]);
}

// The line's filter on the bus channel its flow names: leftFlow the left one, leftFlow + 1 the right one.
static_assert(flowInputRight == flowInputLeft + 1 && flowDryRight == flowDryLeft + 1);
inline void filterBusForFlow(ZOFchannelState& line, int32_t flow, int32_t leftFlow, float* left, float* right,
                             int32_t samples)
{
    if (uint32_t(flow - leftFlow) < 2u) filterLineBuffer(line, flow == leftFlow ? left : right, samples);
}

void scaleUnit(float* samples, float gain)
{
    using namespace ZOF_Vec4Ops;
    const ZOF_Vec4 g = ZOF_Vec4::broadcast(gain);
    for (int32_t i = 0; i < unit; i += 4)
        (ZOF_Vec4::load(samples + i) * g).store(samples + i);
}
} // namespace

void ZOFmain::processBlock(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context)
{
    auto& state = *static_cast<ZOFmainState*>(entry->channelState);
    auto& parameters = *static_cast<ZOFmainParameters*>(entry->parameters);
    if (count <= 0 || !linesReady(state, parameters)) return;
    const int32_t samples = unit * count;
    const float inverseSamples = 1.0f / float(samples);

    float* left = context->channel(entry->outputChannel) + unit * start;
    float* right = context->channel(entry->outputChannel + 1) + unit * start;
    if (entry->inputChannel != entry->outputChannel)
    {
        std::memcpy(left, context->channel(entry->inputChannel) + unit * start,
                    sizeof(float) * size_t(samples));
        std::memcpy(right, context->channel(entry->inputChannel + 1) + unit * start,
                    sizeof(float) * size_t(samples));
    }

    state.dcCoefficient = 1.0f - 126.0f * context->sampleRateInverse;
    applyModulationRoutes(context, parameters.modulationRoute, start, count);
    handlePanic(state, parameters);

    ZOFchannelState* lines[lineCount];
    int32_t flows[lineCount];
    int32_t inputs[lineCount];
    float* const seconds = state.tail.seconds;
    const float wet = parameters.wet * 0.01f;
    for (int32_t k = 0; k < lineCount; ++k)
    {
        lines[k] = state.lineState[k];
        ZOFchannelState& line = *lines[k];
        const ZOFchannelParameters& p = *parameters.lineParameters[k];
        timeBaseRoutine(p.timeBase)(p, line, *context, inverseSamples, wet);
        seconds[k] = line.line.requestedSeconds;
        lineFilterRoutine(p.filterType)(p, line, *context, inverseSamples);
        line.prepared = 0;
        flows[k] = p.flow;
        inputs[k] = p.input;
        filterBusForFlow(line, p.flow, flowInputLeft, left, right, samples);
    }

    alignas(16) float lineOut[lineCount][unit];
    const ZOFcompressorTaps taps{{left, right}, {lineOut[0], lineOut[1]}, {lineOut[2], lineOut[3]}};
    ZOFcompressorRouting compressor[ZOFmainState::slots];
    const bool reset = state.resetRequest != 0;
    for (int32_t pair = 0; pair < ZOFmainState::slots; ++pair)
    {
        setUpInputStage(state.inputStage[pair], parameters.inputStage[pair], *context, samples, reset);
        compressor[pair].setUp(parameters.compressor[pair], state.compressor[pair], taps, context->sampleRate);
        setUpEffectSlot(state.effectSlot[pair], parameters.effectSlot[pair], state.slot[pair], *context,
                        samples, reset);
    }
    if (reset)
    {
        state.resetRequest = 0;
        resetEngine(state);
    }

    const ZOFmatrixRoutine matrix = matrixRoutine(parameters.matrix);
    ZOFinputFilterRoutine inputFilter[ZOFmainState::slots];
    ZOFinputStageState* inputStages[ZOFmainState::slots];
    ZOFeffectRoutine effect[ZOFmainState::slots];
    for (int32_t pair = 0; pair < ZOFmainState::slots; ++pair)
    {
        inputFilter[pair] = inputFilterRoutine(parameters.inputStage[pair].filter);
        inputStages[pair] = &state.inputStage[pair];
        effect[pair] = effectRoutine(parameters.effectSlot[pair].effect);
    }
    setFeedbackGainTargets(state.feedbackGains, parameters.masterFeedback, parameters.feedbackMode, seconds,
                           samples, state.tail.targets);
    state.tail.routingBound = feedbackRoutingBound(parameters);
    state.tail.known = 1;
    const float dry = parameters.dry * 0.01f;

    alignas(16) float feedback[lineCount][unit];
    alignas(16) float lineInput[lineCount][unit];
    float* const lineInputs[lineCount] = {lineInput[0], lineInput[1], lineInput[2], lineInput[3]};
    for (int32_t u = 0; u < count; ++u)
    {
        const bool readSilence = readLinesUnit(lines, lineOut, inverseSamples);
        for (int32_t pair = 0; pair < ZOFmainState::slots; ++pair)
            effect[pair](lineOut[2 * pair], parameters.effectSlot[pair], state.effectSlot[pair]);
        matrix(lineOut[0], feedback[0], state.feedbackGains, parameters);
        mixPairs16(lineInput, inputs, lineCount, left, right);
        for (int32_t pair = 0; pair < ZOFmainState::slots; ++pair)
            inputFilter[pair](lineInput[2 * pair], lineInput[2 * pair + 1], state.inputStage[pair]);
        shapeInputStages(inputStages, lineInputs, ZOFmainState::slots);
        writeLinesUnit(lines, flows, lineInput, feedback, state.dcCoefficient);
        for (ZOFcompressorParameters& p : parameters.compressor)
            p.gainReduction = 0.0f;
        runCompressors(compressor, ZOFcompressorPoint::early, parameters, state);
        scaleUnit(left, dry);
        scaleUnit(right, dry);
        updateLineOutputMeter(state, lineOut);
        mixLineOutputs(lines, flows, lineOut, left, right, readSilence);
        runCompressors(compressor, ZOFcompressorPoint::late, parameters, state);
        for (ZOFcompressorRouting& routing : compressor)
            routing.advance();
        left += unit;
        right += unit;
    }

    left -= samples;
    right -= samples;
    for (int32_t k = 0; k < lineCount; ++k)
    {
        lines[k]->line.commit(lines[k]->headB, inverseSamples);
        filterBusForFlow(*lines[k], flows[k], flowDryLeft, left, right, samples);
    }
    restoreModulationRoutes(context, parameters.modulationRoute);
    publishLineMeters(state);
}

#include "effect/ZOFLineProcessor.h"

#include "effect/ZOFLineFilter.h"
#include "effect/ZOF_FloatFlush.h"
#include "effect/ZOFchannelParameters.h"
#include "effect/ZOFchannelState.h"
#include "effect/ZQ_FastMath.h"
#include "engine/ZQ_ModulationRoutes.h"
#include "engine/ZQ_RenderContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr int32_t unit = 16;

// Repeats per beat of the "Sync1" values "1/64" to "1/1 trip".
constexpr float noteValues[] = {16.0f, 8.0f,         4.0f,        2.0f,        1.0f,        0.5f,
                                0.25f, 16.0f / 3.0f, 8.0f / 3.0f, 4.0f / 3.0f, 2.0f / 3.0f, 1.0f / 3.0f,
                                6.0f,  3.0f,         1.5f,        0.75f,       0.375f};

template <typename T, size_t N> T entryOf(const T (&table)[N], int32_t index)
{
    return table[std::clamp(index, int32_t(0), int32_t(N) - 1)];
}

float sourceValue(const ZQ_RenderContext& context, int32_t source)
{
    return modulationSourceValue(&context, source);
}

// Pan law sqrt(1 - h) / sqrt(h); level from "Out" and its modulation, times the engine's wet factor.
void setOutputGains(const ZOFchannelParameters& p, ZOFchannelState& line, const ZQ_RenderContext& context,
                    float inverseSamples, float wet)
{
    const float h = std::clamp(p.pan * 0.005f + sourceValue(context, p.panSource) * p.panDepth * 0.01f + 0.5f,
                               1e-6f, 0.999999f);
    const float level =
        std::clamp((p.output + sourceValue(context, p.outputSource) * p.outputDepth) * 0.01f, 0.0f, 1.0f) *
        wet;
    line.gainLeftIncrement = (std::sqrt(1.0f - h) * level - line.gainLeft) * inverseSamples;
    line.gainRightIncrement = (std::sqrt(h) * level - line.gainRight) * inverseSamples;
}

void retargetToSeconds(const ZOFchannelParameters& p, ZOFchannelState& line, const ZQ_RenderContext& context,
                       float inverseSamples, float wet, float seconds)
{
    seconds = seconds >= 1e-4f ? seconds : 1e-4f;
    line.line.retarget(line.headB, seconds, context, line.prepared != 0);
    line.line.setRunWriteGain(line.headB);
    setOutputGains(p, line, context, inverseSamples, wet);
}

// depthScale 0.01 for the fine, 1 for the coarse modes.
void timeBaseSync(const ZOFchannelParameters& p, ZOFchannelState& line, const ZQ_RenderContext& context,
                  float inverseSamples, float wet, float depthScale)
{
    float ratio = p.ratio;
    if (p.ratioSource != 0)
        ratio = std::max(p.ratio + sourceValue(context, p.ratioSource) * p.ratioDepth * depthScale, 1.0f);
    const float seconds =
        float(60000.0 / (double(entryOf(noteValues, p.sync)) * context.tempo)) * ratio * 1e-5f;
    retargetToSeconds(p, line, context, inverseSamples, wet, seconds);
}

void timeBaseMilliSec(const ZOFchannelParameters& p, ZOFchannelState& line, const ZQ_RenderContext& context,
                      float inverseSamples, float wet, float depthScale)
{
    float milliseconds = p.milliseconds;
    if (p.millisecondsSource != 0)
        milliseconds = std::max(p.milliseconds + sourceValue(context, p.millisecondsSource) *
                                                     p.millisecondsDepth * depthScale,
                                0.3f);
    retargetToSeconds(p, line, context, inverseSamples, wet, milliseconds * 0.001f);
}

// Note 69 is 110 Hz; the key source moves the note by 64 semitones per unit.
void timeBaseNote(const ZOFchannelParameters& p, ZOFchannelState& line, const ZQ_RenderContext& context,
                  float inverseSamples, float wet, float depthScale)
{
    float note = sourceValue(context, p.keySource) * 64.0f + p.tune + 76.0f;
    if (p.tuneSource != 0)
    {
        note += sourceValue(context, p.tuneSource) * p.tuneDepth * depthScale;
        note = std::min(note, 130.0f);
    }
    line.line.retargetToNote(line.headB, note, context, line.prepared != 0);
    setOutputGains(p, line, context, inverseSamples, wet);
}

enum class Write
{
    filteredInput,
    filteredSum,
    plain,
};

template <Write kind>
void writeLine(ZOFchannelState& state, const float* input, const float* feedback, float dcCoefficient)
{
    LineDelay& line = state.line;
    const float gain = line.writeGainA + (state.headB.writeGain - line.writeGainA) * state.headB.crossfade;
    float previousInput = line.dcPreviousInput;
    float previousOutput = line.dcPreviousOutput;
    float sumOfSquares = state.headB.sumOfSquares;
    int32_t position = line.writePosition & line.mask;
    for (int32_t i = 0; i < unit; ++i)
    {
        float v;
        if constexpr (kind == Write::filteredInput)
            v = filterLineSample(state, input[i]) + feedback[i];
        else if constexpr (kind == Write::filteredSum)
            v = filterLineSample(state, input[i] + feedback[i]);
        else
            v = input[i] + feedback[i];
        const float y = v - previousInput + dcCoefficient * previousOutput;
        previousInput = v;
        previousOutput = y;
        // A non-finite input must not circulate in the ring; denormals would only slow it down.
        line.ring[position] = flushNonNormal(y * gain);
        position = (position + 1) & line.mask;
        sumOfSquares += y * y;
    }
    line.dcPreviousInput = previousInput;
    line.dcPreviousOutput = previousOutput;
    line.writePosition = position;
    state.headB.sumOfSquares = sumOfSquares;
}

template <bool filtered>
void mixOutput(ZOFchannelState& line, const float* samples, float* left, float* right)
{
    float gainLeft = line.gainLeft;
    float gainRight = line.gainRight;
    for (int32_t i = 0; i < unit; ++i)
    {
        const float x = filtered ? filterLineSample(line, samples[i]) : samples[i];
        gainLeft += line.gainLeftIncrement;
        left[i] += gainLeft * x;
        gainRight += line.gainRightIncrement;
        right[i] += gainRight * x;
    }
    line.gainLeft = gainLeft;
    line.gainRight = gainRight;
}

constexpr ZOFtimeBaseRoutine timeBases[] = {timeBaseSyncFine,       timeBaseSyncCoarse, timeBaseMilliSecFine,
                                            timeBaseMilliSecCoarse, timeBaseNoteFine,   timeBaseNoteCoarse};
constexpr ZOFlineWriteRoutine writes[] = {writeLineFilteredInput, writeLineFilteredSum, writeLinePlain,
                                          writeLinePlain,         writeLinePlain,       writeLinePlain,
                                          writeLinePlain};
constexpr ZOFlineOutputRoutine outputs[] = {mixLineOutput, mixLineOutput, mixLineOutputFiltered,
                                            mixLineOutput, mixLineOutput, mixLineOutput,
                                            mixLineOutput};
} // namespace

void timeBaseSyncFine(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n,
                      float w)
{
    timeBaseSync(p, l, c, n, w, 0.01f);
}
void timeBaseSyncCoarse(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n,
                        float w)
{
    timeBaseSync(p, l, c, n, w, 1.0f);
}
void timeBaseMilliSecFine(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c,
                          float n, float w)
{
    timeBaseMilliSec(p, l, c, n, w, 0.01f);
}
void timeBaseMilliSecCoarse(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c,
                            float n, float w)
{
    timeBaseMilliSec(p, l, c, n, w, 1.0f);
}
void timeBaseNoteFine(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n,
                      float w)
{
    timeBaseNote(p, l, c, n, w, 0.02f);
}
void timeBaseNoteCoarse(const ZOFchannelParameters& p, ZOFchannelState& l, const ZQ_RenderContext& c, float n,
                        float w)
{
    timeBaseNote(p, l, c, n, w, 1.0f);
}

void writeLineFilteredInput(ZOFchannelState& line, const float* input, const float* feedback,
                            float dcCoefficient)
{
    writeLine<Write::filteredInput>(line, input, feedback, dcCoefficient);
}
void writeLineFilteredSum(ZOFchannelState& line, const float* input, const float* feedback,
                          float dcCoefficient)
{
    writeLine<Write::filteredSum>(line, input, feedback, dcCoefficient);
}
void writeLinePlain(ZOFchannelState& line, const float* input, const float* feedback, float dcCoefficient)
{
    writeLine<Write::plain>(line, input, feedback, dcCoefficient);
}

void mixLineOutput(ZOFchannelState& line, const float* samples, float* left, float* right)
{
    mixOutput<false>(line, samples, left, right);
}
void mixLineOutputFiltered(ZOFchannelState& line, const float* samples, float* left, float* right)
{
    mixOutput<true>(line, samples, left, right);
}

ZOFtimeBaseRoutine timeBaseRoutine(int32_t timeBase)
{
    return entryOf(timeBases, timeBase);
}
ZOFlineWriteRoutine lineWriteRoutine(int32_t flow)
{
    return entryOf(writes, flow);
}
ZOFlineOutputRoutine lineOutputRoutine(int32_t flow)
{
    return entryOf(outputs, flow);
}

void readLineUnit(ZOFchannelState& state, float* out, float inverseSamples)
{
    LineDelay& line = state.line;
    ReadHead& headB = state.headB;
    const float* ring = line.ring;
    const int32_t mask = line.mask;
    float inputA = line.previousInputA, outputA = line.previousOutputA;
    float inputB = headB.previousInput, outputB = headB.previousOutput;
    const float coefficientA = line.coefficientA, coefficientB = headB.coefficient;
    int32_t positionA = line.readPositionA & mask, positionB = headB.readPosition & mask;
    float crossfade = headB.crossfade;
    for (int32_t i = 0; i < unit; ++i)
    {
        const float xA = ring[positionA];
        const float yA = (xA - outputA) * coefficientA + inputA;
        inputA = xA;
        outputA = yA;
        const float xB = ring[positionB];
        const float yB = (xB - outputB) * coefficientB + inputB;
        inputB = xB;
        outputB = yB;
        out[i] = yA + (yB - yA) * crossfade;
        crossfade += inverseSamples;
        positionA = (positionA + 1) & mask;
        positionB = (positionB + 1) & mask;
    }
    line.previousInputA = inputA;
    line.previousOutputA = outputA;
    line.readPositionA = positionA;
    headB.previousInput = inputB;
    headB.previousOutput = outputB;
    headB.readPosition = positionB;
    headB.crossfade = crossfade;
}

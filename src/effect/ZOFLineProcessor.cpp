#include "effect/ZOFLineProcessor.h"

#include "effect/ZOFLineFilter.h"
#include "effect/ZOF_Vec4.h"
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
constexpr int32_t lineCount = 4;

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
ZOFlineOutputRoutine lineOutputRoutine(int32_t flow)
{
    return entryOf(outputs, flow);
}

namespace
{
using namespace ZOF_Vec4Ops;

// One value of each of the four lines in lanes 0 to 3, and back.
template <class Field> ZOF_Vec4 gather(ZOFchannelState* const* lines, Field field)
{
    return {_mm_setr_ps(field(*lines[0]), field(*lines[1]), field(*lines[2]), field(*lines[3]))};
}

template <class Field> void scatter(ZOF_Vec4 lanes, ZOFchannelState* const* lines, Field field)
{
    alignas(16) float values[lineCount];
    lanes.store(values);
    for (int32_t k = 0; k < lineCount; ++k)
        field(*lines[k]) = values[k];
}

ZOF_Vec4 maskOf(const bool (&set)[lineCount])
{
    return {_mm_castsi128_ps(
        _mm_setr_epi32(-int32_t(set[0]), -int32_t(set[1]), -int32_t(set[2]), -int32_t(set[3])))};
}

// flushNonNormal (ZOF_FloatFlush.h) lane by lane: zero, denormals, infinities and NaN become 0.
ZOF_Vec4 flushLanes(ZOF_Vec4 x)
{
    const __m128i exponent = _mm_and_si128(_mm_castps_si128(x.v), _mm_set1_epi32(0x7f800000));
    const __m128i gone = _mm_or_si128(_mm_cmpeq_epi32(exponent, _mm_setzero_si128()),
                                      _mm_cmpeq_epi32(exponent, _mm_set1_epi32(0x7f800000)));
    return {_mm_andnot_ps(_mm_castsi128_ps(gone), x.v)};
}

// Rings, masks and positions of the four lines, read or written one sample of each line at a time.
struct RingLanes
{
    float* ring[lineCount];
    int32_t mask[lineCount];
    int32_t position[lineCount];

    template <class Position> RingLanes(ZOFchannelState* const* lines, Position position)
    {
        for (int32_t k = 0; k < lineCount; ++k)
        {
            ring[k] = lines[k]->line.ring;
            mask[k] = lines[k]->line.mask;
            this->position[k] = position(*lines[k]) & mask[k];
        }
    }
};

void advance(RingLanes& rings)
{
    for (int32_t k = 0; k < lineCount; ++k)
        rings.position[k] = (rings.position[k] + 1) & rings.mask[k];
}

ZOF_Vec4 readRings(RingLanes& rings)
{
    const ZOF_Vec4 x{_mm_setr_ps(rings.ring[0][rings.position[0]], rings.ring[1][rings.position[1]],
                                 rings.ring[2][rings.position[2]], rings.ring[3][rings.position[3]])};
    advance(rings);
    return x;
}

void writeRings(RingLanes& rings, ZOF_Vec4 x)
{
    alignas(16) float values[lineCount];
    x.store(values);
    for (int32_t k = 0; k < lineCount; ++k)
        rings.ring[k][rings.position[k]] = values[k];
    advance(rings);
}

// Sample i of each of four 16-sample rows.
ZOF_Vec4 column(const float (*rows)[unit], int32_t i)
{
    return {_mm_setr_ps(rows[0][i], rows[1][i], rows[2][i], rows[3][i])};
}

// The state-variable filters of the four lines with their coefficient glides, as filterLineSample does
// it for one: where a lane's glide is active it steps first (a1 from the refined reciprocal estimate,
// as SvfCoefficientRamp::step). Lanes outside `used` keep their filter and glide as they are.
struct FilterLanes
{
    ZOF_Vec4 s1, s2, a1, a2, a3, m0, m1, m2;
    ZOF_Vec4 value[SvfCoefficientRamp::valueCount], increment[SvfCoefficientRamp::valueCount];
    ZOF_Vec4 used, gliding;
    bool anyGliding;

    FilterLanes(ZOFchannelState* const* lines, const bool (&filtered)[lineCount])
    {
        bool glides[lineCount];
        for (int32_t k = 0; k < lineCount; ++k)
            glides[k] = filtered[k] && lines[k]->filterRamp.active;
        used = maskOf(filtered);
        gliding = maskOf(glides);
        anyGliding = glides[0] || glides[1] || glides[2] || glides[3];
        s1 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->s1; });
        s2 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->s2; });
        a1 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->a1; });
        a2 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->a2; });
        a3 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->a3; });
        m0 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->m0; });
        m1 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->m1; });
        m2 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->m2; });
        for (int32_t j = 0; j < SvfCoefficientRamp::valueCount; ++j)
        {
            value[j] = gather(lines, [j](ZOFchannelState& l) { return l.filterRamp.value[j]; });
            increment[j] = gather(lines, [j](ZOFchannelState& l) { return l.filterRamp.increment[j]; });
        }
    }

    void step()
    {
        using Ramp = SvfCoefficientRamp;
        for (int32_t j = 0; j < Ramp::valueCount; ++j)
            value[j] = select(gliding, value[j] + increment[j], value[j]);
        const ZOF_Vec4 g = value[Ramp::valueG];
        const ZOF_Vec4 x = (g + value[Ramp::valueK]) * g + ZOF_Vec4::broadcast(1.0f);
        const ZOF_Vec4 estimate{_mm_rcp_ps(x.v)};
        const ZOF_Vec4 reciprocal = estimate * (ZOF_Vec4::broadcast(2.0f) - x * estimate);
        a1 = select(gliding, reciprocal, a1);
        a2 = select(gliding, g * a1, a2);
        a3 = select(gliding, g * a2, a3);
        m0 = select(gliding, value[Ramp::valueM0], m0);
        m1 = select(gliding, value[Ramp::valueM1], m1);
        m2 = select(gliding, value[Ramp::valueM2], m2);
    }

    ZOF_Vec4 process(ZOF_Vec4 x)
    {
        const ZOF_Vec4 two = ZOF_Vec4::broadcast(2.0f);
        const ZOF_Vec4 d = x - s2;
        const ZOF_Vec4 band = a1 * s1 + a2 * d;
        const ZOF_Vec4 low = s2 + a2 * s1 + a3 * d;
        s1 = select(used, two * band - s1, s1);
        s2 = select(used, two * low - s2, s2);
        return m0 * x + m1 * band + m2 * low;
    }

    void storeInto(ZOFchannelState* const* lines) const
    {
        using Ramp = SvfCoefficientRamp;
        scatter(s1, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->s1; });
        scatter(s2, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->s2; });
        if (!anyGliding) return;
        scatter(a1, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->a1; });
        scatter(a2, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->a2; });
        scatter(a3, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->a3; });
        scatter(m0, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->m0; });
        scatter(m1, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->m1; });
        scatter(m2, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->m2; });
        const ZOF_Vec4 g = select(gliding, value[Ramp::valueG],
                                  gather(lines, [](ZOFchannelState& l) { return l.filterRef->g; }));
        const ZOF_Vec4 k = select(gliding, value[Ramp::valueK],
                                  gather(lines, [](ZOFchannelState& l) { return l.filterRef->k; }));
        scatter(g, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->g; });
        scatter(k, lines, [](ZOFchannelState& l) -> float& { return l.filterRef->k; });
        for (int32_t j = 0; j < Ramp::valueCount; ++j)
            scatter(value[j], lines, [j](ZOFchannelState& l) -> float& { return l.filterRamp.value[j]; });
    }
};

// Where a line's flow puts its filter in the write: 0 filters the input before the feedback joins,
// 1 the sum, the others not at all (values outside the range take the nearest).
enum class WriteFilter
{
    input,
    sum,
    none,
};

WriteFilter writeFilterOf(int32_t flow)
{
    return flow <= 0 ? WriteFilter::input : flow == 1 ? WriteFilter::sum : WriteFilter::none;
}

template <bool gliding>
void writeSamples(ZOFchannelState* const* lines, const WriteFilter (&kinds)[lineCount],
                  const float (*input)[unit], const float (*feedback)[unit], float dcCoefficient)
{
    bool filtered[lineCount], sumFiltered[lineCount];
    for (int32_t k = 0; k < lineCount; ++k)
    {
        filtered[k] = kinds[k] != WriteFilter::none;
        sumFiltered[k] = kinds[k] == WriteFilter::sum;
    }
    const ZOF_Vec4 filterMask = maskOf(filtered), sumMask = maskOf(sumFiltered);
    FilterLanes filter(lines, filtered);
    RingLanes rings(lines, [](const ZOFchannelState& l) { return l.line.writePosition; });
    const ZOF_Vec4 crossfade = gather(lines, [](ZOFchannelState& l) { return l.headB.crossfade; });
    const ZOF_Vec4 gainA = gather(lines, [](ZOFchannelState& l) { return l.line.writeGainA; });
    const ZOF_Vec4 gain =
        gainA + (gather(lines, [](ZOFchannelState& l) { return l.headB.writeGain; }) - gainA) * crossfade;
    const ZOF_Vec4 dc = ZOF_Vec4::broadcast(dcCoefficient);
    ZOF_Vec4 previousInput = gather(lines, [](ZOFchannelState& l) { return l.line.dcPreviousInput; });
    ZOF_Vec4 previousOutput = gather(lines, [](ZOFchannelState& l) { return l.line.dcPreviousOutput; });
    ZOF_Vec4 sumOfSquares = gather(lines, [](ZOFchannelState& l) { return l.headB.sumOfSquares; });
    for (int32_t i = 0; i < unit; ++i)
    {
        const ZOF_Vec4 x = column(input, i), f = column(feedback, i);
        const ZOF_Vec4 sum = x + f;
        if constexpr (gliding) filter.step();
        const ZOF_Vec4 filteredValue = filter.process(select(sumMask, sum, x));
        const ZOF_Vec4 v = select(filterMask, select(sumMask, filteredValue, filteredValue + f), sum);
        const ZOF_Vec4 y = v - previousInput + dc * previousOutput;
        previousInput = v;
        previousOutput = y;
        // A non-finite input must not circulate in the ring; denormals would only slow it down.
        writeRings(rings, flushLanes(y * gain));
        sumOfSquares = sumOfSquares + y * y;
    }
    filter.storeInto(lines);
    scatter(previousInput, lines, [](ZOFchannelState& l) -> float& { return l.line.dcPreviousInput; });
    scatter(previousOutput, lines, [](ZOFchannelState& l) -> float& { return l.line.dcPreviousOutput; });
    scatter(sumOfSquares, lines, [](ZOFchannelState& l) -> float& { return l.headB.sumOfSquares; });
    for (int32_t k = 0; k < lineCount; ++k)
        lines[k]->line.writePosition = rings.position[k];
}
} // namespace

void writeLinesUnit(ZOFchannelState* const* lines, const int32_t* flows, const float (*input)[unit],
                    const float (*feedback)[unit], float dcCoefficient)
{
    WriteFilter kinds[lineCount];
    bool gliding = false;
    for (int32_t k = 0; k < lineCount; ++k)
    {
        kinds[k] = writeFilterOf(flows[k]);
        gliding = gliding || (kinds[k] != WriteFilter::none && lines[k]->filterRamp.active);
    }
    (gliding ? writeSamples<true> : writeSamples<false>)(lines, kinds, input, feedback, dcCoefficient);
}

void readLinesUnit(ZOFchannelState* const* lines, float (*out)[unit], float inverseSamples)
{
    RingLanes headsA(lines, [](const ZOFchannelState& l) { return l.line.readPositionA; });
    RingLanes headsB(lines, [](const ZOFchannelState& l) { return l.headB.readPosition; });
    ZOF_Vec4 inputA = gather(lines, [](ZOFchannelState& l) { return l.line.previousInputA; });
    ZOF_Vec4 outputA = gather(lines, [](ZOFchannelState& l) { return l.line.previousOutputA; });
    ZOF_Vec4 inputB = gather(lines, [](ZOFchannelState& l) { return l.headB.previousInput; });
    ZOF_Vec4 outputB = gather(lines, [](ZOFchannelState& l) { return l.headB.previousOutput; });
    const ZOF_Vec4 coefficientA = gather(lines, [](ZOFchannelState& l) { return l.line.coefficientA; });
    const ZOF_Vec4 coefficientB = gather(lines, [](ZOFchannelState& l) { return l.headB.coefficient; });
    ZOF_Vec4 crossfade = gather(lines, [](ZOFchannelState& l) { return l.headB.crossfade; });
    const ZOF_Vec4 step = ZOF_Vec4::broadcast(inverseSamples);
    for (int32_t i = 0; i < unit; i += lineCount)
    {
        ZOF_Vec4 y[lineCount];
        for (ZOF_Vec4& sample : y)
        {
            const ZOF_Vec4 xA = readRings(headsA);
            const ZOF_Vec4 yA = (xA - outputA) * coefficientA + inputA;
            inputA = xA;
            outputA = yA;
            const ZOF_Vec4 xB = readRings(headsB);
            const ZOF_Vec4 yB = (xB - outputB) * coefficientB + inputB;
            inputB = xB;
            outputB = yB;
            sample = yA + (yB - yA) * crossfade;
            crossfade = crossfade + step;
        }
        transpose(y[0], y[1], y[2], y[3]);
        for (int32_t k = 0; k < lineCount; ++k)
            y[k].store(out[k] + i);
    }
    scatter(inputA, lines, [](ZOFchannelState& l) -> float& { return l.line.previousInputA; });
    scatter(outputA, lines, [](ZOFchannelState& l) -> float& { return l.line.previousOutputA; });
    scatter(inputB, lines, [](ZOFchannelState& l) -> float& { return l.headB.previousInput; });
    scatter(outputB, lines, [](ZOFchannelState& l) -> float& { return l.headB.previousOutput; });
    scatter(crossfade, lines, [](ZOFchannelState& l) -> float& { return l.headB.crossfade; });
    for (int32_t k = 0; k < lineCount; ++k)
    {
        lines[k]->line.readPositionA = headsA.position[k];
        lines[k]->headB.readPosition = headsB.position[k];
    }
}

#include "effect/ZOFLineProcessor.h"

#include "effect/ZOFLineFilter.h"
#include "effect/ZOF_CpuFeatures.h"
#include "effect/ZOF_ExactSilence.h"
#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFchannelParameters.h"
#include "effect/ZOFchannelState.h"
#include "engine/ZQ_ModulationRoutes.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_SvfCoefficients.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_FloatFlush.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace
{
using ZOF::unit;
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
    // Both roots in one instruction: h is clamped inside (0, 1), so neither needs the library's errno path.
    const ZOF_Vec4 roots = ZOF_Vec4Ops::squareRoot(ZOF_Vec4::pair(1.0f - h, h));
    line.gainLeftIncrement = (roots.lane(0) * level - line.gainLeft) * inverseSamples;
    line.gainRightIncrement = (roots.lane(1) * level - line.gainRight) * inverseSamples;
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

constexpr ZOFtimeBaseRoutine timeBases[] = {timeBaseSyncFine,       timeBaseSyncCoarse, timeBaseMilliSecFine,
                                            timeBaseMilliSecCoarse, timeBaseNoteFine,   timeBaseNoteCoarse};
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

ZOFtimeBaseRoutine timeBaseRoutine(int32_t timeBase)
{
    return entryOf(timeBases, timeBase);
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


// 16 consecutive samples of a ring from a position, wrapping at its end, and back.
void copyUnit(const float* from, float* to)
{
    for (int32_t i = 0; i < unit; i += 4)
        _mm_storeu_ps(to + i, _mm_loadu_ps(from + i));
}

bool wrapsWithin(int32_t mask, int32_t position)
{
    return mask + 1 - position < unit;
}

void writeRun(float* ring, int32_t mask, int32_t position, const float* samples)
{
    const int32_t first = mask + 1 - position;
    if (first >= unit) return copyUnit(samples, ring + position);
    std::copy_n(samples, first, ring + position);
    std::copy_n(samples + first, unit - first, ring);
}

// The samples in the ring itself where they do not wrap, else copied into `wrapped`.
const float* readRun(const float* ring, int32_t mask, int32_t position, float* wrapped)
{
    if (!wrapsWithin(mask, position)) return ring + position;
    const int32_t first = mask + 1 - position;
    std::copy_n(ring + position, first, wrapped);
    std::copy_n(ring, unit - first, wrapped + first);
    return wrapped;
}

// Four samples from `block` on of the four lines' rows (rows[k] + i the sample i of line k) as four
// columns of one sample of each line in lanes 0 to 3, and back.
template <class Rows>
__attribute__((always_inline)) inline void loadColumns(Rows rows, int32_t block,
                                                       ZOF_Vec4 (&columns)[lineCount])
{
    for (int32_t k = 0; k < lineCount; ++k)
        columns[k] = ZOF_Vec4::load(rows[k] + block);
    transpose(columns[0], columns[1], columns[2], columns[3]);
}

template <class Rows>
__attribute__((always_inline)) inline void storeColumns(const ZOF_Vec4 (&columns)[lineCount], Rows rows,
                                                        int32_t block)
{
    ZOF_Vec4 c[lineCount] = {columns[0], columns[1], columns[2], columns[3]};
    transpose(c[0], c[1], c[2], c[3]);
    for (int32_t k = 0; k < lineCount; ++k)
        c[k].store(rows[k] + block);
}

// a where the mask is set, else b; where every lane is known to be set, a without the mask.
template <bool everyLane, Encoding encoding = Encoding::sse2>
ZOF_Vec4 pick(ZOF_Vec4 mask, ZOF_Vec4 a, ZOF_Vec4 b)
{
    if constexpr (everyLane)
        return a;
    else
        return choose<encoding>(mask, a, b);
}

// The state-variable filters of the four lines with their coefficient glides, as filterLineSample does
// it for one: where a lane's glide is active it steps first (a1 from the refined reciprocal estimate,
// as SvfCoefficientRamp::step). Lanes outside `used` keep their filter and glide as they are. A lane
// that does not glide steps by -0, which changes nothing, so its values are those of its record (as
// SvfCoefficientRamp::start leaves a ramp it does not start), and a2 = g a1, a3 = g a2 hold in every
// record: the step needs to choose a1 alone by lane.
struct FilterLanes
{
    static constexpr int32_t coefficientCount = 6;
    ZOF_Vec4 s1, s2, a1, a2, a3, m0, m1, m2;
    ZOF_Vec4 heldS1, heldS2;         // the records' integrators, which lanes outside `used` keep
    ZOF_Vec4 held[coefficientCount]; // a1 to m2 as the records hold them
    ZOF_Vec4 value[SvfCoefficientRamp::valueCount], increment[SvfCoefficientRamp::valueCount];
    ZOF_Vec4 used, gliding;
    bool anyGliding;

    // `filtered`: the lanes whose line has its filter in the write.
    FilterLanes(ZOFchannelState* const* lines, ZOF_Vec4 filtered)
    {
        const __m128i active = _mm_setr_epi32(lines[0]->filterRamp.active, lines[1]->filterRamp.active,
                                              lines[2]->filterRamp.active, lines[3]->filterRamp.active);
        used = filtered;
        gliding = {_mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(active, _mm_setzero_si128())), used.v)};
        anyGliding = _mm_movemask_ps(gliding.v) != 0;
        s1 = heldS1 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->s1; });
        s2 = heldS2 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->s2; });
        a1 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->a1; });
        a2 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->a2; });
        a3 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->a3; });
        m0 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->m0; });
        m1 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->m1; });
        m2 = gather(lines, [](ZOFchannelState& l) { return l.filterRef->m2; });
        held[0] = a1;
        held[1] = a2;
        held[2] = a3;
        held[3] = m0;
        held[4] = m1;
        held[5] = m2;
        const ZOF_Vec4 hold = ZOF_Vec4::broadcast(-0.0f);
        for (int32_t j = 0; j < SvfCoefficientRamp::valueCount; ++j)
        {
            value[j] = gather(lines, [j](ZOFchannelState& l) { return l.filterRamp.value[j]; });
            increment[j] = select(
                gliding, gather(lines, [j](ZOFchannelState& l) { return l.filterRamp.increment[j]; }), hold);
        }
    }

    void advanceValues()
    {
        for (int32_t j = 0; j < SvfCoefficientRamp::valueCount; ++j)
            value[j] = value[j] + increment[j];
    }

    template <bool everyLaneGliding, Encoding encoding = Encoding::sse2> void step()
    {
        using Ramp = SvfCoefficientRamp;
        advanceValues();
        const ZOF_Vec4 g = value[Ramp::valueG];
        const ZOF_Vec4 x = (g + value[Ramp::valueK]) * g + ZOF_Vec4::broadcast(1.0f);
        a1 = pick<everyLaneGliding, encoding>(gliding, ZOF_Vec4Ops::reciprocal(x), a1);
        a2 = g * a1;
        a3 = g * a2;
        m0 = value[Ramp::valueM0];
        m1 = value[Ramp::valueM1];
        m2 = value[Ramp::valueM2];
    }

    // Every lane, used or not: the lanes outside `used` are not stored.
    ZOF_Vec4 process(ZOF_Vec4 x)
    {
        const ZOF_Vec4 two = ZOF_Vec4::broadcast(2.0f);
        const ZOF_Vec4 d = x - s2;
        const ZOF_Vec4 band = a1 * s1 + a2 * d;
        const ZOF_Vec4 low = s2 + a2 * s1 + a3 * d;
        s1 = two * band - s1;
        s2 = two * low - s2;
        return m0 * x + m1 * band + m2 * low;
    }

    template <bool everyLaneUsed = false> void storeInto(ZOFchannelState* const* lines) const
    {
        using Ramp = SvfCoefficientRamp;
        scatter(pick<everyLaneUsed>(used, s1, heldS1), lines,
                [](ZOFchannelState& l) -> float& { return l.filterRef->s1; });
        scatter(pick<everyLaneUsed>(used, s2, heldS2), lines,
                [](ZOFchannelState& l) -> float& { return l.filterRef->s2; });
        if (!anyGliding) return;
        // A lane outside `used` whose glide runs elsewhere has stepped on its glide's values.
        using Record = ZQ_SvfCoefficients;
        constexpr float Record::*fields[coefficientCount] = {&Record::a1, &Record::a2, &Record::a3,
                                                             &Record::m0, &Record::m1, &Record::m2};
        const ZOF_Vec4 coefficients[coefficientCount] = {a1, a2, a3, m0, m1, m2};
        for (int32_t j = 0; j < coefficientCount; ++j)
            scatter(select(gliding, coefficients[j], held[j]), lines,
                    [&](ZOFchannelState& l) -> float& { return l.filterRef->*fields[j]; });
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

// The lanes whose line's filter is (or, `is` false, is not) in the place `kind`.
ZOF_Vec4 lanesWhere(const WriteFilter (&kinds)[lineCount], WriteFilter kind, bool is = true)
{
    static_assert(sizeof(kinds) == sizeof(__m128i));
    const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds)),
                                         _mm_set1_epi32(int32_t(kind)));
    return {_mm_castsi128_ps(is ? same : _mm_xor_si128(same, _mm_set1_epi32(-1)))};
}

// What the four lanes of a unit's write have in common, so that the loop leaves out the choices that
// every lane makes the same way: their filter places (mixed, or all one of input, sum and none) and
// their coefficient glides (none, some or every lane).
enum class WriteLanes
{
    mixed,
    allInput,
    allSum,
    allNone,
};

enum class Glides
{
    none,
    some,
    all,
};

template <WriteLanes lanes, Glides glides, Encoding encoding>
__attribute__((always_inline)) inline void writeUnit(ZOFchannelState* const* lines,
                                                     const WriteFilter (&kinds)[lineCount],
                                                     const float (*input)[unit], const float (*feedback)[unit],
                                                     float dcCoefficient)
{
    const ZOF_Vec4 filterMask = lanesWhere(kinds, WriteFilter::none, false);
    const ZOF_Vec4 sumMask = lanesWhere(kinds, WriteFilter::sum);
    FilterLanes filter(lines, filterMask);
    const ZOF_Vec4 crossfade = gather(lines, [](ZOFchannelState& l) { return l.headB.crossfade; });
    const ZOF_Vec4 gainA = gather(lines, [](ZOFchannelState& l) { return l.line.writeGainA; });
    const ZOF_Vec4 gain =
        gainA + (gather(lines, [](ZOFchannelState& l) { return l.headB.writeGain; }) - gainA) * crossfade;
    const ZOF_Vec4 dc = ZOF_Vec4::broadcast(dcCoefficient);
    ZOF_Vec4 previousInput = gather(lines, [](ZOFchannelState& l) { return l.line.dcPreviousInput; });
    ZOF_Vec4 previousOutput = gather(lines, [](ZOFchannelState& l) { return l.line.dcPreviousOutput; });
    ZOF_Vec4 sumOfSquares = gather(lines, [](ZOFchannelState& l) { return l.headB.sumOfSquares; });
    // Into the rings themselves, where the unit does not wrap at their end.
    alignas(16) float wrapped[lineCount][unit];
    float* rows[lineCount];
    int32_t positions[lineCount];
    for (int32_t k = 0; k < lineCount; ++k)
    {
        const LineDelay& line = lines[k]->line;
        positions[k] = line.writePosition & line.mask;
        rows[k] = wrapsWithin(line.mask, positions[k]) ? wrapped[k] : line.ring + positions[k];
    }
    // Four samples at a time, from the rows as columns of the four lines and back.
    for (int32_t block = 0; block < unit; block += lineCount)
    {
        ZOF_Vec4 inputs[lineCount], feedbacks[lineCount], written[lineCount];
        loadColumns(input, block, inputs);
        loadColumns(feedback, block, feedbacks);
        for (int32_t i = 0; i < lineCount; ++i)
        {
            const ZOF_Vec4 x = inputs[i], f = feedbacks[i];
            const ZOF_Vec4 sum = x + f;
            if constexpr (glides != Glides::none) filter.step<glides == Glides::all, encoding>();
            ZOF_Vec4 v;
            if constexpr (lanes == WriteLanes::allSum)
                v = filter.process(sum);
            else if constexpr (lanes == WriteLanes::allInput)
                v = filter.process(x) + f;
            else if constexpr (lanes == WriteLanes::allNone)
                v = sum;
            else
            {
                const ZOF_Vec4 filteredValue = filter.process(choose<encoding>(sumMask, sum, x));
                v = choose<encoding>(filterMask, choose<encoding>(sumMask, filteredValue, filteredValue + f),
                                     sum);
            }
            const ZOF_Vec4 y = v - previousInput + dc * previousOutput;
            previousInput = v;
            previousOutput = y;
            // A non-finite input must not circulate in the ring; denormals would only slow it down.
            written[i] = {flushNonNormal((y * gain).v)};
            sumOfSquares = sumOfSquares + y * y;
        }
        storeColumns(written, rows, block);
    }
    for (int32_t k = 0; k < lineCount; ++k)
    {
        LineDelay& line = lines[k]->line;
        if (rows[k] == wrapped[k]) writeRun(line.ring, line.mask, positions[k], wrapped[k]);
        line.writePosition = (positions[k] + unit) & line.mask;
        line.wroteSound();
    }
    filter.storeInto<lanes == WriteLanes::allInput || lanes == WriteLanes::allSum>(lines);
    scatter(previousInput, lines, [](ZOFchannelState& l) -> float& { return l.line.dcPreviousInput; });
    scatter(previousOutput, lines, [](ZOFchannelState& l) -> float& { return l.line.dcPreviousOutput; });
    scatter(sumOfSquares, lines, [](ZOFchannelState& l) -> float& { return l.headB.sumOfSquares; });
}

// The same code in SSE2, and with AVX's three-operand encoding of the same operations. Flattened: the
// filter lanes stay in registers only where their loads and stores are inlined too.
template <WriteLanes lanes, Glides glides>
__attribute__((flatten)) void writeSamples(ZOFchannelState* const* lines,
                                           const WriteFilter (&kinds)[lineCount], const float (*input)[unit],
                                           const float (*feedback)[unit], float dcCoefficient)
{
    writeUnit<lanes, glides, Encoding::sse2>(lines, kinds, input, feedback, dcCoefficient);
}

template <WriteLanes lanes, Glides glides>
ZOF_TARGET_AVX __attribute__((flatten)) void
writeSamplesAvx(ZOFchannelState* const* lines, const WriteFilter (&kinds)[lineCount],
                const float (*input)[unit], const float (*feedback)[unit], float dcCoefficient)
{
    writeUnit<lanes, glides, Encoding::avx>(lines, kinds, input, feedback, dcCoefficient);
}

// Lanes holding a finite value, and lanes without their sign bit.
ZOF_Vec4 finiteLanes(ZOF_Vec4 x)
{
    const __m128i exponent = _mm_and_si128(_mm_castps_si128(x.v), _mm_set1_epi32(0x7f800000));
    return {_mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(exponent, _mm_set1_epi32(0x7f800000)),
                                           _mm_set1_epi32(-1)))};
}

ZOF_Vec4 unsignedLanes(ZOF_Vec4 x)
{
    return {_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_castps_si128(x.v), _mm_set1_epi32(-1)))};
}

// A line's glide through a unit of silence in the line's own layout: g alone, k to m2 side by side as the
// ramp and the record hold them, each value with the 16 additions the lanes of the full write make.
struct SilentGlide
{
    using Ramp = SvfCoefficientRamp;
    static_assert(offsetof(ZQ_SvfCoefficients, m2) == offsetof(ZQ_SvfCoefficients, k) + 3 * sizeof(float));
    static_assert(Ramp::valueK + 3 == Ramp::valueM2);
    float g;
    ZOF_Vec4 mix; // k, m0, m1, m2

    static SilentGlide startOf(const Ramp& ramp)
    {
        return {ramp.value[Ramp::valueG], ZOF_Vec4::load(ramp.value + Ramp::valueK)};
    }

    static SilentGlide throughUnit(const Ramp& ramp)
    {
        SilentGlide glide = startOf(ramp);
        const float gStep = ramp.increment[Ramp::valueG];
        const ZOF_Vec4 mixStep = ZOF_Vec4::load(ramp.increment + Ramp::valueK);
        for (int32_t i = 0; i < unit; ++i)
        {
            glide.g += gStep;
            glide.mix = glide.mix + mixStep;
        }
        return glide;
    }

    float k() const { return _mm_cvtss_f32(mix.v); }

    // The glide's values and, as the last of its steps gives them, the record's coefficients.
    void storeInto(Ramp& ramp, ZQ_SvfCoefficients& record) const
    {
        ramp.value[Ramp::valueG] = g;
        mix.store(ramp.value + Ramp::valueK);
        record.g = g;
        mix.store(&record.k);
        record.a1 = reciprocal((g + k()) * g + 1.0f);
        record.a2 = g * record.a1;
        record.a3 = g * record.a2;
    }
};

// Whether a line's filter keeps +0 in and +0 memories at +0 out: a1 without its sign (a gliding one from
// g and k in [0, 1e15], so 1 <= (g + k) g + 1 stays finite), every coefficient finite (0 times infinity
// is NaN), and one of m0, m1, m2 without its sign (otherwise their three -0 products sum to -0). A glide
// moves its values one way, so its first and last values bound every step between.
bool withinGlideRange(float x)
{
    return x >= 0.0f && x <= 1e15f;
}

bool glideKeepsSilence(const SilentGlide& start, const SilentGlide& end)
{
    const ZOF_Vec4 finite = finiteLanes(start.mix) & finiteLanes(end.mix);
    const ZOF_Vec4 unsignedTerm =
        unsignedLanes(start.mix) & greaterOrEqualMask(end.mix, ZOF_Vec4::broadcast(0.0f));
    return _mm_movemask_ps(finite.v) == 0xf && (_mm_movemask_ps(unsignedTerm.v) & 0xe) != 0 &&
           withinGlideRange(start.g) && withinGlideRange(end.g) && withinGlideRange(start.k()) &&
           withinGlideRange(end.k());
}

bool recordKeepsSilence(const ZQ_SvfCoefficients& record)
{
    for (const float c : {record.a1, record.a2, record.a3, record.m0, record.m1, record.m2})
        if (!std::isfinite(c)) return false;
    return !std::signbit(record.a1) &&
           (!std::signbit(record.m0) || !std::signbit(record.m1) || !std::signbit(record.m2));
}

// A unit of exact silence into lines whose DC blockers and filters rest at +0: where the filters keep
// silence, the full write would store +0, leave those memories at +0 and add +0 to the sums of squares.
// The glides take their 16 steps all the same. False, and nothing changed, where any of it does not
// hold.
bool writeSilentUnit(ZOFchannelState* const* lines, const WriteFilter (&kinds)[lineCount],
                     const float (*input)[unit], const float (*feedback)[unit], float dcCoefficient)
{
    if (!(dcCoefficient >= 0.0f) || std::signbit(dcCoefficient)) return false;
    bool gliding[lineCount];
    SilentGlide ends[lineCount];
    for (int32_t k = 0; k < lineCount; ++k)
    {
        const ZOFchannelState& line = *lines[k];
        const bool filtered = kinds[k] != WriteFilter::none;
        if (!isExactSilence(input[k], unit) || !isExactSilence(feedback[k], unit) ||
            !hasOnlyZeroBits(line.line.dcPreviousInput) || !hasOnlyZeroBits(line.line.dcPreviousOutput) ||
            (filtered && (!hasOnlyZeroBits(line.filterRef->s1) || !hasOnlyZeroBits(line.filterRef->s2))))
            return false;
        gliding[k] = filtered && line.filterRamp.active;
        if (gliding[k])
        {
            ends[k] = SilentGlide::throughUnit(line.filterRamp);
            if (!glideKeepsSilence(SilentGlide::startOf(line.filterRamp), ends[k])) return false;
        }
        else if (filtered && !recordKeepsSilence(*line.filterRef))
            return false;
    }
    const float silence[unit] = {};
    for (int32_t k = 0; k < lineCount; ++k)
    {
        LineDelay& line = lines[k]->line;
        const int32_t position = line.writePosition & line.mask;
        // A ring known to hold nothing but +0 already holds the unit.
        if (!line.knownSilentAt(line.mask + 1)) writeRun(line.ring, line.mask, position, silence);
        line.writePosition = (position + unit) & line.mask;
        line.wroteSilence();
        // Nothing went through the filters: their integrators are what the records hold.
        if (gliding[k]) ends[k].storeInto(lines[k]->filterRamp, *lines[k]->filterRef);
    }
    const ZOF_Vec4 sumOfSquares = gather(lines, [](ZOFchannelState& l) { return l.headB.sumOfSquares; });
    scatter(sumOfSquares + ZOF_Vec4::broadcast(0.0f), lines,
            [](ZOFchannelState& l) -> float& { return l.headB.sumOfSquares; });
    return true;
}

using WriteRoutine = void (*)(ZOFchannelState* const*, const WriteFilter (&)[lineCount], const float (*)[unit],
                              const float (*)[unit], float);

template <WriteLanes lanes, Glides glides> WriteRoutine encodingFor()
{
    return processorHasAvxFma() ? writeSamplesAvx<lanes, glides> : writeSamples<lanes, glides>;
}

template <WriteLanes lanes> WriteRoutine writeRoutineFor(Glides glides)
{
    switch (glides)
    {
    case Glides::none:
        return encodingFor<lanes, Glides::none>();
    case Glides::some:
        return encodingFor<lanes, Glides::some>();
    default:
        return encodingFor<lanes, Glides::all>();
    }
}

WriteRoutine writeRoutine(const WriteFilter (&kinds)[lineCount], Glides glides)
{
    const bool same = kinds[1] == kinds[0] && kinds[2] == kinds[0] && kinds[3] == kinds[0];
    if (!same) return writeRoutineFor<WriteLanes::mixed>(glides);
    switch (kinds[0])
    {
    case WriteFilter::input:
        return writeRoutineFor<WriteLanes::allInput>(glides);
    case WriteFilter::sum:
        return writeRoutineFor<WriteLanes::allSum>(glides);
    default:
        return encodingFor<WriteLanes::allNone, Glides::none>();
    }
}
} // namespace

void writeLinesUnit(ZOFchannelState* const* lines, const int32_t* flows, const float (*input)[unit],
                    const float (*feedback)[unit], float dcCoefficient)
{
    WriteFilter kinds[lineCount];
    int32_t gliding = 0;
    for (int32_t k = 0; k < lineCount; ++k)
    {
        kinds[k] = writeFilterOf(flows[k]);
        gliding += kinds[k] != WriteFilter::none && lines[k]->filterRamp.active;
    }
    if (writeSilentUnit(lines, kinds, input, feedback, dcCoefficient)) return;
    const Glides glides = gliding == 0 ? Glides::none : gliding == lineCount ? Glides::all : Glides::some;
    writeRoutine(kinds, glides)(lines, kinds, input, feedback, dcCoefficient);
}

namespace
{
// Heads through allpass memories at +0 with finite allpass and crossfade factors: on exact silence they
// give +0 and keep their memories (0 times infinity would be NaN).
bool headsAtRest(const ZOFchannelState& line)
{
    const float memories[] = {line.line.previousInputA, line.line.previousOutputA, line.headB.previousInput,
                              line.headB.previousOutput};
    return hasOnlyZeroBits(memories) && std::isfinite(line.line.coefficientA) &&
           std::isfinite(line.headB.coefficient) && std::isfinite(line.headB.crossfade);
}

// A unit of silence from heads at rest: +0 out, the crossfade still takes its 16 steps. False, and
// nothing changed, where a crossfade would not stay finite.
bool passSilentUnit(ZOFchannelState* const* lines, float (*out)[unit], float inverseSamples)
{
    const ZOF_Vec4 step = ZOF_Vec4::broadcast(inverseSamples);
    ZOF_Vec4 crossfade = gather(lines, [](ZOFchannelState& l) { return l.headB.crossfade; });
    for (int32_t i = 0; i < unit; ++i)
        crossfade = crossfade + step;
    // It moves one way, so its ends bound every step between.
    if (_mm_movemask_ps(finiteLanes(crossfade).v) != 0xf) return false;
    scatter(crossfade, lines, [](ZOFchannelState& l) -> float& { return l.headB.crossfade; });
    const ZOF_Vec4 zero = ZOF_Vec4::broadcast(0.0f);
    for (int32_t k = 0; k < lineCount; ++k)
        for (int32_t i = 0; i < unit; i += 4)
            zero.store(out[k] + i);
    return true;
}

// Every line's heads at rest and reading exact silence. False, and nothing changed, where that does not
// hold for every line.
bool readSilentUnit(ZOFchannelState* const* lines, const float* const* rowsA, const float* const* rowsB,
                    float (*out)[unit], float inverseSamples)
{
    for (int32_t k = 0; k < lineCount; ++k)
        if (!isExactSilence(rowsA[k], unit) || !isExactSilence(rowsB[k], unit) || !headsAtRest(*lines[k]))
            return false;
    return passSilentUnit(lines, out, inverseSamples);
}

// Samples written `distance` down to `distance` - 15 samples ago, known to be +0.
bool knownSilentFrom(const LineDelay& line, int32_t position)
{
    const int32_t distance = (line.writePosition - position) & line.mask;
    return distance >= unit && line.knownSilentAt(distance);
}

// The same where every line's heads read within the samples known to be +0: the unit needs no reading.
bool readKnownSilence(ZOFchannelState* const* lines, float (*out)[unit], float inverseSamples)
{
    for (int32_t k = 0; k < lineCount; ++k)
    {
        const ZOFchannelState& line = *lines[k];
        if (!headsAtRest(line) || !knownSilentFrom(line.line, line.line.readPositionA) ||
            !knownSilentFrom(line.line, line.headB.readPosition))
            return false;
    }
    if (!passSilentUnit(lines, out, inverseSamples)) return false;
    for (int32_t k = 0; k < lineCount; ++k)
    {
        LineDelay& line = lines[k]->line;
        line.readPositionA = (line.readPositionA + unit) & line.mask;
        lines[k]->headB.readPosition = (lines[k]->headB.readPosition + unit) & line.mask;
    }
    return true;
}
} // namespace

namespace
{
// True where the unit read is known to be +0 on every line.
__attribute__((always_inline)) inline bool readUnit(ZOFchannelState* const* lines, float (*out)[unit],
                                                    float inverseSamples)
{
    if (readKnownSilence(lines, out, inverseSamples)) return true;
    alignas(16) float wrappedA[lineCount][unit], wrappedB[lineCount][unit];
    const float *rowsA[lineCount], *rowsB[lineCount];
    for (int32_t k = 0; k < lineCount; ++k)
    {
        ZOFchannelState& line = *lines[k];
        const int32_t mask = line.line.mask;
        const int32_t positionA = line.line.readPositionA & mask, positionB = line.headB.readPosition & mask;
        rowsA[k] = readRun(line.line.ring, mask, positionA, wrappedA[k]);
        rowsB[k] = readRun(line.line.ring, mask, positionB, wrappedB[k]);
        line.line.readPositionA = (positionA + unit) & mask;
        line.headB.readPosition = (positionB + unit) & mask;
    }
    if (readSilentUnit(lines, rowsA, rowsB, out, inverseSamples)) return true;
    ZOF_Vec4 inputA = gather(lines, [](ZOFchannelState& l) { return l.line.previousInputA; });
    ZOF_Vec4 outputA = gather(lines, [](ZOFchannelState& l) { return l.line.previousOutputA; });
    ZOF_Vec4 inputB = gather(lines, [](ZOFchannelState& l) { return l.headB.previousInput; });
    ZOF_Vec4 outputB = gather(lines, [](ZOFchannelState& l) { return l.headB.previousOutput; });
    const ZOF_Vec4 coefficientA = gather(lines, [](ZOFchannelState& l) { return l.line.coefficientA; });
    const ZOF_Vec4 coefficientB = gather(lines, [](ZOFchannelState& l) { return l.headB.coefficient; });
    ZOF_Vec4 crossfade = gather(lines, [](ZOFchannelState& l) { return l.headB.crossfade; });
    const ZOF_Vec4 step = ZOF_Vec4::broadcast(inverseSamples);
    // Four samples at a time, from the rows as columns of the four lines and back.
    for (int32_t block = 0; block < unit; block += lineCount)
    {
        ZOF_Vec4 samplesA[lineCount], samplesB[lineCount], y[lineCount];
        loadColumns(rowsA, block, samplesA);
        loadColumns(rowsB, block, samplesB);
        for (int32_t i = 0; i < lineCount; ++i)
        {
            const ZOF_Vec4 xA = samplesA[i];
            const ZOF_Vec4 yA = (xA - outputA) * coefficientA + inputA;
            inputA = xA;
            outputA = yA;
            const ZOF_Vec4 xB = samplesB[i];
            const ZOF_Vec4 yB = (xB - outputB) * coefficientB + inputB;
            inputB = xB;
            outputB = yB;
            y[i] = yA + (yB - yA) * crossfade;
            crossfade = crossfade + step;
        }
        storeColumns(y, out, block);
    }
    scatter(inputA, lines, [](ZOFchannelState& l) -> float& { return l.line.previousInputA; });
    scatter(outputA, lines, [](ZOFchannelState& l) -> float& { return l.line.previousOutputA; });
    scatter(inputB, lines, [](ZOFchannelState& l) -> float& { return l.headB.previousInput; });
    scatter(outputB, lines, [](ZOFchannelState& l) -> float& { return l.headB.previousOutput; });
    scatter(crossfade, lines, [](ZOFchannelState& l) -> float& { return l.headB.crossfade; });
    return false;
}

// Flattened, as the write entry points are: GCC otherwise calls the silence checks out of line.
ZOF_TARGET_AVX __attribute__((flatten)) bool readUnitAvx(ZOFchannelState* const* lines, float (*out)[unit],
                                                         float inverseSamples)
{
    return readUnit(lines, out, inverseSamples);
}
} // namespace

bool readLinesUnit(ZOFchannelState* const* lines, float (*out)[unit], float inverseSamples)
{
    return processorHasAvxFma() ? readUnitAvx(lines, out, inverseSamples) : readUnit(lines, out, inverseSamples);
}

namespace
{
__attribute__((always_inline)) inline void mixUnit(ZOFchannelState* const* lines, const int32_t* flows,
                                                   const float (*samples)[unit], float* left, float* right)
{
    alignas(16) float filtered[lineCount][unit];
    const float* heard[lineCount];
    for (int32_t k = 0; k < lineCount; ++k)
    {
        heard[k] = samples[k];
        if (flows[k] != flowDelayOutput) continue;
        for (int32_t i = 0; i < unit; ++i)
            filtered[k][i] = filterLineSample(*lines[k], samples[k][i]);
        heard[k] = filtered[k];
    }
    // Each line's gains one increment further per sample, as columns of the four lines, then as rows of
    // four samples; the lines added in their order.
    ZOF_Vec4 gainLeft = gather(lines, [](ZOFchannelState& l) { return l.gainLeft; });
    ZOF_Vec4 gainRight = gather(lines, [](ZOFchannelState& l) { return l.gainRight; });
    const ZOF_Vec4 stepLeft = gather(lines, [](ZOFchannelState& l) { return l.gainLeftIncrement; });
    const ZOF_Vec4 stepRight = gather(lines, [](ZOFchannelState& l) { return l.gainRightIncrement; });
    for (int32_t block = 0; block < unit; block += lineCount)
    {
        ZOF_Vec4 gainsLeft[lineCount], gainsRight[lineCount];
        for (int32_t i = 0; i < lineCount; ++i)
        {
            gainLeft = gainLeft + stepLeft;
            gainsLeft[i] = gainLeft;
            gainRight = gainRight + stepRight;
            gainsRight[i] = gainRight;
        }
        transpose(gainsLeft[0], gainsLeft[1], gainsLeft[2], gainsLeft[3]);
        transpose(gainsRight[0], gainsRight[1], gainsRight[2], gainsRight[3]);
        ZOF_Vec4 outLeft = ZOF_Vec4::load(left + block), outRight = ZOF_Vec4::load(right + block);
        for (int32_t k = 0; k < lineCount; ++k)
        {
            const ZOF_Vec4 x = ZOF_Vec4::load(heard[k] + block);
            outLeft = outLeft + gainsLeft[k] * x;
            outRight = outRight + gainsRight[k] * x;
        }
        outLeft.store(left + block);
        outRight.store(right + block);
    }
    scatter(gainLeft, lines, [](ZOFchannelState& l) -> float& { return l.gainLeft; });
    scatter(gainRight, lines, [](ZOFchannelState& l) -> float& { return l.gainRight; });
}

ZOF_TARGET_AVX void mixUnitAvx(ZOFchannelState* const* lines, const int32_t* flows, const float (*samples)[unit],
                               float* left, float* right)
{
    mixUnit(lines, flows, samples, left, right);
}
} // namespace

namespace
{
// +0 from every line, none through its filter, into a bus at +0: each product is +0 or -0 where the
// gains stay finite, and +0 plus either is +0, so the bus stays as it is. The gains still take their
// 16 increments. False, and nothing changed, where that does not hold.
bool mixSilentUnit(ZOFchannelState* const* lines, const int32_t* flows, const float* left, const float* right)
{
    for (int32_t k = 0; k < lineCount; ++k)
        if (flows[k] == flowDelayOutput) return false;
    if (!isExactSilence(left, unit) || !isExactSilence(right, unit)) return false;
    ZOF_Vec4 gainLeft = gather(lines, [](ZOFchannelState& l) { return l.gainLeft; });
    ZOF_Vec4 gainRight = gather(lines, [](ZOFchannelState& l) { return l.gainRight; });
    const ZOF_Vec4 stepLeft = gather(lines, [](ZOFchannelState& l) { return l.gainLeftIncrement; });
    const ZOF_Vec4 stepRight = gather(lines, [](ZOFchannelState& l) { return l.gainRightIncrement; });
    ZOF_Vec4 finite = finiteLanes(gainLeft) & finiteLanes(gainRight);
    for (int32_t i = 0; i < unit; ++i)
    {
        gainLeft = gainLeft + stepLeft;
        gainRight = gainRight + stepRight;
    }
    // A glide moves one way, so its ends bound every step between.
    finite = finite & finiteLanes(gainLeft) & finiteLanes(gainRight);
    if (_mm_movemask_ps(finite.v) != 0xf) return false;
    scatter(gainLeft, lines, [](ZOFchannelState& l) -> float& { return l.gainLeft; });
    scatter(gainRight, lines, [](ZOFchannelState& l) -> float& { return l.gainRight; });
    return true;
}
} // namespace

void mixLineOutputs(ZOFchannelState* const* lines, const int32_t* flows, const float (*samples)[unit],
                    float* left, float* right, bool readSilence)
{
    if (readSilence && isExactSilence(samples[0], lineCount * unit) &&
        mixSilentUnit(lines, flows, left, right))
        return;
    if (processorHasAvxFma())
        mixUnitAvx(lines, flows, samples, left, right);
    else
        mixUnit(lines, flows, samples, left, right);
}

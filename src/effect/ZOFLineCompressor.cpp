#include "effect/ZOFLineCompressor.h"

#include "effect/ZOF_ExactSilence.h"
#include "effect/ZOF_Unit.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFmainParameters.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using ZOF::unit;
constexpr float maximumReduction = 36.0f;

enum Tap
{
    tapDry,
    tapLines12,
    tapLines34,
    tapMix
};

enum Mode
{
    modeBypass,
    modePeak,
    modeMaximize
};

// Time "DyAt1" / "DyRe1" t: 99 per cent of a step in (2^t - 0.999) ms.
float followerCoefficient(float time, float sampleRate)
{
    const float samples = (std::exp2(time) - 0.999f) * 0.001f * sampleRate;
    return std::max(std::exp(std::log(0.01f) / samples), 0.0f);
}

// A non-finite input would leave the levels non-finite, and the compressor idle, for good.
void restartIfNeeded(ZOFcompressorState& state)
{
    const bool finite = std::isfinite(state.level[0] + state.level[1] + state.energy[0] + state.energy[1]);
    if (state.reset || !finite)
    {
        state.level[0] = state.level[1] = 0.0f;
        state.energy[0] = state.energy[1] = 0.0f;
        state.reset = 0;
    }
}

inline float levelDecibels(float v)
{
    return v >= 1e-5f ? fastLog2(v) * 6.0377364f : -120.0f;
}

// The output gain acts at half strength in dB (10^(0.025 dB)); the threshold term makes up for the
// reduction at the knee's centre.
float makeupGain(float output, float threshold, float slope, bool withThreshold)
{
    const float levelDecibels = withThreshold ? output - (threshold - 6.0f) * slope : output;
    return std::pow(10.0f, 0.025f * levelDecibels);
}

inline float follow(float level, float input, const ZOFcompressorCoefficients& c)
{
    return input + (level - input) * (level < input ? c.attack : c.release);
}

inline float gainDecibels(float level, const ZOFcompressorCoefficients& c)
{
    return compressorKnee(levelDecibels(level), c.threshold, c.slope);
}

// compressorKnee lane by lane; maximum(b, a) and minimum(b, a) are std::max(a, b) and std::min(a, b).
ZOF_Vec4 kneeLanes(ZOF_Vec4 level, ZOF_Vec4 threshold, ZOF_Vec4 slope)
{
    using namespace ZOF_Vec4Ops;
    const ZOF_Vec4 zero = ZOF_Vec4::broadcast(0.0f);
    const ZOF_Vec4 over =
        minimum(ZOF_Vec4::broadcast(12.0f), maximum(zero, level - (threshold - ZOF_Vec4::broadcast(12.0f))));
    return -(over * over * ZOF_Vec4::broadcast(1.0f / 24.0f) + maximum(zero, level - threshold)) * slope;
}

void showReduction(ZOFcompressorParameters& p, float gainDb)
{
    p.gainReduction = std::min(-gainDb, maximumReduction);
}

// Whether the gain is 0 dB to the bit at every level up to `highest`: without a slope at any level,
// with one below the knee, which starts 12 dB under the threshold (the knee gives -0 there and
// fastDbToGain(-0) is 1). A level's dB exceed those of a higher level by 2e-5 dB at most; 0.01 dB are
// kept from the knee. An infinite level takes the full path; a NaN one counts as -120 dB, as there.
bool noReductionUpTo(float highest, const ZOFcompressorCoefficients& c)
{
    return c.slope == 0.0f || decibels(highest) <= c.threshold - 12.0f - 0.01f;
}

float highestOf(const float* levels, int32_t n, float start)
{
    float highest = start;
    for (int32_t i = 0; i < n; ++i)
        highest = std::max(highest, levels[i]);
    return highest;
}

// A follower over the unit's inputs; levels gets the level after each.
void followUnit(float level, const float* inputs, const ZOFcompressorCoefficients& c, float* levels)
{
    for (int i = 0; i < unit; ++i)
        levels[i] = level = follow(level, inputs[i], c);
}

// Both channels times the gain, then times the make-up.
void scaleBoth(float* left, float* right, float gain, float makeup)
{
    using namespace ZOF_Vec4Ops;
    const ZOF_Vec4 g = ZOF_Vec4::broadcast(gain), m = ZOF_Vec4::broadcast(makeup);
    for (int i = 0; i < unit; i += 4)
    {
        (ZOF_Vec4::load(left + i) * g * m).store(left + i);
        (ZOF_Vec4::load(right + i) * g * m).store(right + i);
    }
}
} // namespace

// Without branches: the knee's square grows over its 12 dB, then the slope takes over linearly; at the
// threshold both give -6 slope.
float compressorKnee(float level, float threshold, float slope)
{
    const float over = std::clamp(level - (threshold - 12.0f), 0.0f, 12.0f);
    return -(over * over * (1.0f / 24.0f) + std::max(level - threshold, 0.0f)) * slope;
}

void compressorCopyDetector(const float* left, const float* right, ZOFcompressorState& state)
{
    std::memcpy(state.detector[0], left, sizeof state.detector[0]);
    std::memcpy(state.detector[1], right, sizeof state.detector[1]);
}

void compressPeaks(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
                   const ZOFcompressorCoefficients& c)
{
    restartIfNeeded(state);
    const float makeup = c.makeup;
    const float* detectorLeft = state.detector[0];
    const float* detectorRight = state.detector[1];
    // The follower listens to the detector copy, never to what the gain makes of the target. Where its
    // levels stay under the knee the gain is the make-up alone (1 times it, to the bit) and no dB are
    // worked out.
    if (p.link)
    {
        float peaks[unit], levels[unit];
        for (int i = 0; i < unit; ++i)
            peaks[i] = std::max(std::fabs(detectorLeft[i]), std::fabs(detectorRight[i]));
        followUnit(state.level[0], peaks, c, levels);
        state.level[0] = levels[unit - 1];
        if (noReductionUpTo(highestOf(levels, unit, 0.0f), c))
        {
            scaleBoth(left, right, 1.0f, makeup);
            showReduction(p, -0.0f);
            return;
        }
        float gainDb = 0.0f;
        for (int i = 0; i < unit; ++i)
        {
            gainDb = gainDecibels(levels[i], c);
            const float gain = fastDbToGain(gainDb) * makeup;
            left[i] *= gain;
            right[i] *= gain;
        }
        showReduction(p, gainDb);
        return;
    }
    float peaks[2][unit], levels[2][unit];
    for (int i = 0; i < unit; ++i)
    {
        peaks[0][i] = std::fabs(detectorLeft[i]);
        peaks[1][i] = std::fabs(detectorRight[i]);
    }
    followUnit(state.level[0], peaks[0], c, levels[0]);
    followUnit(state.level[1], peaks[1], c, levels[1]);
    state.level[0] = levels[0][unit - 1];
    state.level[1] = levels[1][unit - 1];
    if (noReductionUpTo(std::max(highestOf(levels[0], unit, 0.0f), highestOf(levels[1], unit, 0.0f)), c))
    {
        scaleBoth(left, right, 1.0f, makeup);
        showReduction(p, -0.0f);
        return;
    }
    float gainLeft = 0.0f, gainRight = 0.0f;
    for (int i = 0; i < unit; ++i)
    {
        gainLeft = gainDecibels(levels[0][i], c);
        gainRight = gainDecibels(levels[1][i], c);
        left[i] *= fastDbToGain(gainLeft) * makeup;
        right[i] *= fastDbToGain(gainRight) * makeup;
    }
    showReduction(p, std::max(gainLeft, gainRight));
}

namespace
{
// Exact silence into followers at +0, at a finite unsigned gain and make-up: the output stays +0 and
// the followers stay at +0 (finite smoothing and release factors keep 0 times them a zero).
bool maximizerRestsOnSilence(const float* left, const float* right, const float (&levels)[2], const float (&energies)[2],
                             const float (&gains)[2], const ZOFcompressorCoefficients& c)
{
    const auto unsignedFinite = [](float v) { return std::isfinite(v) && !std::signbit(v); };
    return isExactSilence(left, unit) && isExactSilence(right, unit) && hasOnlyZeroBits(levels) &&
           hasOnlyZeroBits(energies) && unsignedFinite(gains[0]) && unsignedFinite(gains[1]) &&
           unsignedFinite(c.makeup) && std::isfinite(c.smoothing) && std::isfinite(c.release);
}

// The linked maximizer's unit at one gain: the output (which may be the input's buffers) and the mean
// square and level following what the gain makes of the signal, four samples at a time where they
// are not chains, with the operations of the per-sample loop. Watched, it returns the highest level a
// gain came from: the start and the levels after samples 0 to 14.
template <bool watched>
float followLinkedAtGain(const float* left, const float* right, float* outLeft, float* outRight, float gain,
                         float& energy, float& level, const ZOFcompressorCoefficients& c)
{
    using namespace ZOF_Vec4Ops;
    alignas(16) float detected[unit];
    const ZOF_Vec4 g = ZOF_Vec4::broadcast(gain), m = ZOF_Vec4::broadcast(c.makeup);
    for (int i = 0; i < unit; i += 4)
    {
        const ZOF_Vec4 yL = ZOF_Vec4::load(left + i) * g, yR = ZOF_Vec4::load(right + i) * g;
        (yL * m).store(outLeft + i);
        (yR * m).store(outRight + i);
        (yL * yL + yR * yR).store(detected + i);
    }
    for (float& power : detected)
    {
        energy = power + (energy - power) * c.smoothing;
        power = energy;
    }
    for (int i = 0; i < unit; i += 4)
        (squareRoot(ZOF_Vec4::load(detected + i)) * ZOF_Vec4::broadcast(0.7f)).store(detected + i);
    float highest = level;
    for (int i = 0; i < unit; ++i)
    {
        if constexpr (watched)
            if (i > 0) highest = std::max(highest, level);
        level = follow(level, detected[i], c);
    }
    return highest;
}

// Listens to its own compressed output of the previous sample: a feedback compressor whose detector
// is a 7 ms mean square. Where the gain is 0 dB at every level the unit passes through (always without
// a slope) it is taken once and the followers run without the dB conversions in their loop; a unit
// that would reach the knee is worked out again sample by sample. The gain stays a multiplication, as
// denormal inputs must come out as before.
template <bool reduces>
void maximizeLinked(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
                    const ZOFcompressorCoefficients& c)
{
    const float makeup = c.makeup;
    const float smoothing = c.smoothing;
    float level = state.level[0], energy = state.energy[0], gainDb = gainDecibels(level, c);
    float gain = fastDbToGain(gainDb);
    if (maximizerRestsOnSilence(left, right, {level, 0.0f}, {energy, 0.0f}, {gain, gain}, c))
    {
        showReduction(p, gainDb);
        return;
    }
    if constexpr (!reduces)
        followLinkedAtGain<false>(left, right, left, right, gain, energy, level, c);
    else
    {
        float outLeft[unit], outRight[unit], endEnergy = energy, endLevel = level;
        const bool below =
            noReductionUpTo(level, c) &&
            noReductionUpTo(
                followLinkedAtGain<true>(left, right, outLeft, outRight, gain, endEnergy, endLevel, c), c);
        if (below)
        {
            std::memcpy(left, outLeft, sizeof outLeft);
            std::memcpy(right, outRight, sizeof outRight);
            energy = endEnergy;
            level = endLevel;
        }
        else
            for (int i = 0; i < unit; ++i)
            {
                gainDb = gainDecibels(level, c);
                gain = fastDbToGain(gainDb);
                const float yL = left[i] * gain, yR = right[i] * gain;
                left[i] = yL * makeup;
                right[i] = yR * makeup;
                const float power = yL * yL + yR * yR;
                energy = power + (energy - power) * smoothing;
                level = follow(level, std::sqrt(energy) * 0.7f, c);
            }
    }
    state.level[0] = level;
    state.energy[0] = energy;
    showReduction(p, gainDb);
}

// Unlinked, the channels are two independent chains: side by side in lanes 0 and 1 (2 and 3 repeat
// them), each lane with the scalar chain's operations in the same order, so the bits stay the same.
// The unit goes into out; highest gets the highest level a gain came from.
template <bool reduces>
void maximizeUnlinkedUnit(const float* left, const float* right, float (*out)[unit], ZOF_Vec4& level,
                          ZOF_Vec4& energy, ZOF_Vec4& gainDb, ZOF_Vec4& gain, ZOF_Vec4& highest,
                          const ZOFcompressorCoefficients& c)
{
    using namespace ZOF_Vec4Ops;
    const ZOF_Vec4 threshold = ZOF_Vec4::broadcast(c.threshold), slope = ZOF_Vec4::broadcast(c.slope),
                   attack = ZOF_Vec4::broadcast(c.attack), release = ZOF_Vec4::broadcast(c.release),
                   smoothing = ZOF_Vec4::broadcast(c.smoothing), makeup = ZOF_Vec4::broadcast(c.makeup);
    highest = level;
    for (int i = 0; i < unit; ++i)
    {
        if constexpr (reduces)
        {
            gainDb = kneeLanes(ZOF_Vec4Ops::decibels(level), threshold, slope);
            gain = dbToGain(gainDb);
        }
        const ZOF_Vec4 y = ZOF_Vec4::pair(left[i], right[i]) * gain;
        const ZOF_Vec4 o = y * makeup;
        out[0][i] = o.lane(0);
        out[1][i] = o.lane(1);
        energy = y * y + (energy - y * y) * smoothing;
        const ZOF_Vec4 input = squareRoot(energy) * ZOF_Vec4::broadcast(1.33f);
        level = input + (level - input) * select(lessMask(level, input), attack, release);
        if (i < unit - 1) highest = maximum(highest, level);
    }
}

template <bool reduces>
void maximizeUnlinked(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
                      const ZOFcompressorCoefficients& c)
{
    ZOF_Vec4 level = ZOF_Vec4::pair(state.level[0], state.level[1]);
    ZOF_Vec4 energy = ZOF_Vec4::pair(state.energy[0], state.energy[1]);
    ZOF_Vec4 gainDb = kneeLanes(ZOF_Vec4Ops::decibels(level), ZOF_Vec4::broadcast(c.threshold),
                                ZOF_Vec4::broadcast(c.slope));
    ZOF_Vec4 gain = ZOF_Vec4Ops::dbToGain(gainDb);
    if (maximizerRestsOnSilence(left, right, state.level, state.energy, {gain.lane(0), gain.lane(1)}, c))
    {
        showReduction(p, std::max(gainDb.lane(0), gainDb.lane(1)));
        return;
    }
    float out[2][unit];
    ZOF_Vec4 highest;
    bool done = false;
    if (!reduces || noReductionUpTo(std::max(state.level[0], state.level[1]), c))
    {
        ZOF_Vec4 endLevel = level, endEnergy = energy;
        maximizeUnlinkedUnit<false>(left, right, out, endLevel, endEnergy, gainDb, gain, highest, c);
        done = !reduces || noReductionUpTo(std::max(highest.lane(0), highest.lane(1)), c);
        if (done)
        {
            level = endLevel;
            energy = endEnergy;
        }
    }
    if constexpr (reduces)
        if (!done) maximizeUnlinkedUnit<true>(left, right, out, level, energy, gainDb, gain, highest, c);
    std::memcpy(left, out[0], sizeof out[0]);
    std::memcpy(right, out[1], sizeof out[1]);
    state.level[0] = level.lane(0);
    state.level[1] = level.lane(1);
    state.energy[0] = energy.lane(0);
    state.energy[1] = energy.lane(1);
    showReduction(p, std::max(gainDb.lane(0), gainDb.lane(1)));
}
} // namespace

void maximize(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
              const ZOFcompressorCoefficients& c)
{
    restartIfNeeded(state);
    const bool reduces = c.slope != 0.0f;
    if (p.link)
        (reduces ? maximizeLinked<true> : maximizeLinked<false>)(left, right, p, state, c);
    else
        (reduces ? maximizeUnlinked<true> : maximizeUnlinked<false>)(left, right, p, state, c);
}

ZOFcompressorCoefficients compressorCoefficients(const ZOFcompressorParameters& p, float sampleRate)
{
    ZOFcompressorCoefficients c{p.threshold,
                                1.0f - std::exp2(-p.compression),
                                followerCoefficient(p.attack, sampleRate),
                                followerCoefficient(p.release, sampleRate),
                                0.0f,
                                std::exp(-142.85713f / sampleRate)};
    c.makeup = makeupGain(p.output, c.threshold, c.slope, p.mode == modeMaximize || p.peakSource == p.target);
    return c;
}

void peakCompressor(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
                    float sampleRate)
{
    compressPeaks(left, right, p, state, compressorCoefficients(p, sampleRate));
}

void maximizer(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
               float sampleRate)
{
    maximize(left, right, p, state, compressorCoefficients(p, sampleRate));
}

void ZOFcompressorRouting::setUp(const ZOFcompressorParameters& p, ZOFcompressorState& state,
                                 const ZOFcompressorTaps& taps, float sampleRate)
{
    const ZOFcompressorState::CoefficientSettings settings{
        p.mode, p.peakSource, p.target, p.threshold, p.compression, p.attack, p.release, p.output, sampleRate};
    if (std::memcmp(&settings, &state.coefficientSettings, sizeof settings) != 0)
    {
        state.coefficients = compressorCoefficients(p, sampleRate);
        state.coefficientSettings = settings;
    }
    coefficients = state.coefficients;
    const auto tapBuffers = [&taps](int32_t tap, float** out) -> int32_t
    {
        const int32_t t = std::clamp(tap, int32_t(tapDry), int32_t(tapMix));
        float* const* buffers = t == tapLines12 ? taps.lines12 : t == tapLines34 ? taps.lines34 : taps.bus;
        out[0] = buffers[0];
        out[1] = buffers[1];
        return t == tapDry || t == tapMix ? unit : 0;
    };
    const auto pointOf = [](int32_t tap)
    { return tap == tapMix ? ZOFcompressorPoint::late : ZOFcompressorPoint::early; };

    sourceAdvance = tapBuffers(p.peakSource, source);
    targetAdvance = tapBuffers(p.target, target);
    compressorPoint = pointOf(p.target);
    detectorPoint = ZOFcompressorPoint::none;
    routine = nullptr;
    if (p.mode == modePeak)
    {
        routine = &compressPeaks;
        detectorPoint = pointOf(p.peakSource);
    }
    else if (p.mode == modeMaximize)
        routine = &maximize;
    else
        compressorPoint = ZOFcompressorPoint::none;
}

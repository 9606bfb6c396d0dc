#include "effect/ZOFLineCompressor.h"

#include "effect/ZOF_ExactSilence.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFmainParameters.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int unit = 16;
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

inline float decibels(float v)
{
    return v >= 1e-5f ? fastLog2(v) * 6.0377364f : -120.0f;
}

// The output gain acts at half strength in dB (10^(0.025 dB)); the threshold term makes up for the
// reduction at the knee's centre.
float makeupGain(float output, float threshold, float slope, bool withThreshold)
{
    const float decibels = withThreshold ? output - (threshold - 6.0f) * slope : output;
    return std::pow(10.0f, 0.025f * decibels);
}

inline float follow(float level, float input, const ZOFcompressorCoefficients& c)
{
    return input + (level - input) * (level < input ? c.attack : c.release);
}

inline float gainDecibels(float level, const ZOFcompressorCoefficients& c)
{
    return compressorKnee(decibels(level), c.threshold, c.slope);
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
    if (p.link)
    {
        float level = state.level[0], gainDb = 0.0f;
        for (int i = 0; i < unit; ++i)
        {
            level = follow(level, std::max(std::fabs(detectorLeft[i]), std::fabs(detectorRight[i])), c);
            gainDb = gainDecibels(level, c);
            const float gain = fastDbToGain(gainDb) * makeup;
            left[i] *= gain;
            right[i] *= gain;
        }
        state.level[0] = level;
        showReduction(p, gainDb);
        return;
    }
    float levelLeft = state.level[0], levelRight = state.level[1], gainLeft = 0.0f, gainRight = 0.0f;
    for (int i = 0; i < unit; ++i)
    {
        levelLeft = follow(levelLeft, std::fabs(detectorLeft[i]), c);
        levelRight = follow(levelRight, std::fabs(detectorRight[i]), c);
        gainLeft = gainDecibels(levelLeft, c);
        gainRight = gainDecibels(levelRight, c);
        left[i] *= fastDbToGain(gainLeft) * makeup;
        right[i] *= fastDbToGain(gainRight) * makeup;
    }
    state.level[0] = levelLeft;
    state.level[1] = levelRight;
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

// Listens to its own compressed output of the previous sample: a feedback compressor whose detector
// is a 7 ms mean square. Without a slope (no compression) the gain is 0 dB at every level, so the
// unit takes it once and the followers run without the dB conversions in their loop; the gain stays a
// multiplication, as denormal inputs must come out as before.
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
    if constexpr (reduces)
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
    else
    {
        // The gain stays, so only the two followers are chains: what feeds them goes four samples at a
        // time, with the same operations.
        using namespace ZOF_Vec4Ops;
        alignas(16) float detected[unit];
        const ZOF_Vec4 g = ZOF_Vec4::broadcast(gain), m = ZOF_Vec4::broadcast(makeup);
        for (int i = 0; i < unit; i += 4)
        {
            const ZOF_Vec4 yL = ZOF_Vec4::load(left + i) * g, yR = ZOF_Vec4::load(right + i) * g;
            (yL * m).store(left + i);
            (yR * m).store(right + i);
            (yL * yL + yR * yR).store(detected + i);
        }
        for (float& power : detected)
        {
            energy = power + (energy - power) * smoothing;
            power = energy;
        }
        for (int i = 0; i < unit; i += 4)
            (squareRoot(ZOF_Vec4::load(detected + i)) * ZOF_Vec4::broadcast(0.7f)).store(detected + i);
        for (const float input : detected)
            level = follow(level, input, c);
    }
    state.level[0] = level;
    state.energy[0] = energy;
    showReduction(p, gainDb);
}

// Unlinked, the channels are two independent chains: side by side in lanes 0 and 1 (2 and 3 repeat
// them), each lane with the scalar chain's operations in the same order, so the bits stay the same.
template <bool reduces>
void maximizeUnlinked(float* left, float* right, ZOFcompressorParameters& p, ZOFcompressorState& state,
                      const ZOFcompressorCoefficients& c)
{
    using namespace ZOF_Vec4Ops;
    const ZOF_Vec4 threshold = ZOF_Vec4::broadcast(c.threshold), slope = ZOF_Vec4::broadcast(c.slope),
                   attack = ZOF_Vec4::broadcast(c.attack), release = ZOF_Vec4::broadcast(c.release),
                   smoothing = ZOF_Vec4::broadcast(c.smoothing), makeup = ZOF_Vec4::broadcast(c.makeup);
    ZOF_Vec4 level = ZOF_Vec4::pair(state.level[0], state.level[1]);
    ZOF_Vec4 energy = ZOF_Vec4::pair(state.energy[0], state.energy[1]);
    ZOF_Vec4 gainDb = kneeLanes(ZOF_Vec4Ops::decibels(level), threshold, slope);
    ZOF_Vec4 gain = dbToGain(gainDb);
    if (maximizerRestsOnSilence(left, right, state.level, state.energy, {gain.lane(0), gain.lane(1)}, c))
    {
        showReduction(p, std::max(gainDb.lane(0), gainDb.lane(1)));
        return;
    }
    for (int i = 0; i < unit; ++i)
    {
        if constexpr (reduces)
        {
            gainDb = kneeLanes(ZOF_Vec4Ops::decibels(level), threshold, slope);
            gain = dbToGain(gainDb);
        }
        const ZOF_Vec4 y = ZOF_Vec4::pair(left[i], right[i]) * gain;
        const ZOF_Vec4 out = y * makeup;
        left[i] = out.lane(0);
        right[i] = out.lane(1);
        energy = y * y + (energy - y * y) * smoothing;
        const ZOF_Vec4 input = squareRoot(energy) * ZOF_Vec4::broadcast(1.33f);
        level = input + (level - input) * select(lessMask(level, input), attack, release);
    }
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

void ZOFcompressorRouting::run(ZOFcompressorPoint point, ZOFcompressorParameters& parameters,
                               ZOFcompressorState& state) const
{
    if (detectorPoint == point) compressorCopyDetector(source[0], source[1], state);
    if (compressorPoint == point) routine(target[0], target[1], parameters, state, coefficients);
}

void ZOFcompressorRouting::advance()
{
    for (int k = 0; k < 2; ++k)
    {
        source[k] += sourceAdvance;
        target[k] += targetAdvance;
    }
}

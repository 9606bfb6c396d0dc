#include "effect/ZQ_ClipperImpl.h"

#include "effect/CheatClip.h"
#include "effect/ZOF_ExactSilence.h"
#include "effect/ZQ_ClipperMath.h"
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr ZQ_ValueName algorithmNames[] = {"Bypass", "Hard", "Medium", "Soft"};
constexpr ZQ_ValueName thresholdNames[] = {"0 dB", "6 dB", "12 dB"};
constexpr ZQ_ValueName thresholdConstantNames[] = {"k_0dB", "k_6dB", "k_12dB"};

template <size_t N> int32_t listNames(const ZQ_ValueName (&names)[N], const ZQ_ValueName** list)
{
    *list = names;
    return int32_t(N);
}

int32_t algorithmValueNames(const ZQ_ValueName** list)
{
    return listNames(algorithmNames, list);
}

int32_t thresholdConstantValueNames(const ZQ_ValueName** list)
{
    return listNames(thresholdConstantNames, list);
}

// The first-order step with the difference formed and tested in single precision, the antiderivative
// and the quotient in double precision from the float inputs, and a single-precision midpoint fallback.
template <class Integral1, class Shape>
float firstOrderStep(ClipperFirstOrderHistory& history, float x, Integral1 integral1Of, Shape shapeOf)
{
    const double integral1 = integral1Of(double(x));
    const float step = x - history.x1;
    const float y = std::abs(step) >= 1e-5f
                        ? float((integral1 - history.integral1AtX1) / (double(x) - double(history.x1)))
                        : shapeOf((x + history.x1) * 0.5f);
    history.x1 = x;
    history.integral1AtX1 = integral1;
    return y;
}

float mediumStep(ClipperFirstOrderHistory& history, float x)
{
    return 0.5f * firstOrderStep(history, 2.0f * x, CheatCurve::integral1,
                                 [](float m) { return float(CheatCurve::shape(double(m))); });
}

float softStep(ClipperFirstOrderHistory& history, float x)
{
    return firstOrderStep(history, std::clamp(x, -8.0f, 8.0f), softIntegral1Approx, tanhApprox);
}

// Over n samples (a multiple of 4) in four lanes: _mm_max_ps(a, b) is a > b ? a : b, so a NaN sample is
// passed over as std::max(peak, NaN) does.
float largestMagnitude(const float* samples, int32_t n)
{
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 peak = _mm_setzero_ps();
    for (int32_t i = 0; i < n; i += 4)
        peak = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(samples + i), magnitude), peak);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    return std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
}

// Runs one curve per channel over the interleaved frames in time order; returns the largest output
// magnitude.
template <class Step> float shapeFrames(float* samples, int32_t frames, Step step)
{
    for (int32_t i = 0; i < 2 * frames; i += 2)
    {
        samples[i] = step(0, samples[i]);
        samples[i + 1] = step(1, samples[i + 1]);
    }
    return largestMagnitude(samples, 2 * frames);
}

void scale(float* out, const float* in, int32_t n, float gain)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = in[i] * gain;
}

using Recent = float[ClipperData::maxLatency];

// Keeps the last frames of gain x in, oldest first.
void remember(Recent& recent, const float* in, int32_t n, float gain)
{
    constexpr int32_t held = ClipperData::maxLatency;
    const int32_t kept = std::max(held - n, 0);
    std::copy(recent + held - kept, recent + held, recent);
    scale(recent + kept, in + n - (held - kept), held - kept, gain);
}

// out = gain x in, `delay` frames late; works in place.
void delayInto(float* out, const float* in, int32_t n, float gain, Recent& recent, int32_t delay)
{
    constexpr int32_t held = ClipperData::maxLatency;
    float line[held + ClipperData::maxFrames];
    std::copy_n(recent, held, line);
    scale(line + held, in, n, gain);
    std::copy_n(line + held - delay, n, out);
    std::copy_n(line + n, held, recent);
}

// High-rate frames held back to make the curves' delay whole. The round trip through the oversampler
// takes 8.25 frames at 4x and 5.5 at 2x, the second-order curve one high-rate sample more and the
// first-order curves half of one: 8.5 (8.375) and 6 (5.75). Two high-rate frames at 4x make that 9
// (8.875); at 2x there is nothing to add.
int32_t alignmentFrames(int32_t factor)
{
    return factor == 4 ? 2 : 0;
}

void clearMemories(ClipperData& data)
{
    data.hard.reset();
    for (int c = 0; c < 2; ++c)
    {
        data.medium[c] = {};
        data.soft[c] = {};
    }
    data.oversampler.reset();
    data.ceilingHold = {1.0f, 0};
    std::fill(std::begin(data.oversampled), std::end(data.oversampled), 0.0f);
    for (Recent& recent : data.recent)
        std::fill(std::begin(recent), std::end(recent), 0.0f);
}

bool panicPressed(ClipperData& data)
{
    const int32_t pressed = data.panicPointer && *data.panicPointer != 0 ? 1 : 0;
    const bool rising = pressed && !data.previousPanic;
    data.previousPanic = pressed;
    return rising;
}

// The value of the integer parameter `key` of `module`, or none.
const int32_t* integerParameter(ZQ_AudioObject* module, const char* key)
{
    if (!module) return nullptr;
    for (int32_t i = 0; const ZQ_ParameterInfo* info = module->getParameterInfo(i); ++i)
        if (std::strcmp(info->key, key) == 0)
            return info->type == ZQ_PARAM_INTEGER
                       ? static_cast<const int32_t*>(module->getParameterPointer(i))
                       : nullptr;
    return nullptr;
}

constexpr float ceilingRecoverySeconds = 0.05f;
constexpr float ceilingHoldSeconds = 0.02f;

// A first-order history as zero input leaves it: input 0 and the antiderivative at 0.
template <class Integral1>
bool firstOrderAtRest(const ClipperFirstOrderHistory& history, Integral1 integral1Of)
{
    const double integral1 = integral1Of(0.0);
    return hasOnlyZeroBits(history.x1) &&
           std::memcmp(&history.integral1AtX1, &integral1, sizeof integral1) == 0;
}

bool curveAtRest(const ClipperData& data, int32_t algorithm)
{
    switch (algorithm)
    {
    case ZQ_ClipperImpl::hard:
        return data.hard.isAtRest();
    case ZQ_ClipperImpl::medium:
        return firstOrderAtRest(data.medium[0], CheatCurve::integral1) &&
               firstOrderAtRest(data.medium[1], CheatCurve::integral1);
    case ZQ_ClipperImpl::soft:
        return firstOrderAtRest(data.soft[0], softIntegral1Approx) &&
               firstOrderAtRest(data.soft[1], softIntegral1Approx);
    default:
        return false;
    }
}

// Exact silence in, a level that keeps it +0, and every memory of the curve's path where silence leaves
// it: the whole path would give +0 and change nothing.
bool restsOnSilence(const ClipperData& data, int32_t algorithm, int32_t factor, float gain, float ceiling,
                    const CeilingTiming& timing, const float* left, const float* right, int32_t n)
{
    return curveAtRest(data, algorithm) && gain >= 0.0f && !std::signbit(gain) && std::isfinite(gain) &&
           isExactSilence(left, n) && isExactSilence(right, n) && hasOnlyZeroBits(data.recent) &&
           isExactSilence(data.oversampled, ClipperData::alignmentFloats) &&
           data.oversampler.isAtRest(factor) && holdRestsOnSilence(data.ceilingHold, ceiling, timing);
}
} // namespace

ZQ_ClipperImpl::ZQ_ClipperImpl(ZQ_AudioManServices* audioMan, const char* name, ZQ_AudioObject* levelOwner)
    : ZQ_AudioObjectTmpl(audioMan, name, levelOwner)
{
    numChannels = 2;
    messageMask |= ZQ_TYPE_Replicable;
}

std::span<const ZQ_ClipperImpl::Record> ZQ_ClipperImpl::parameterTable()
{
    static const std::array<Record, 3> table = []
    {
        std::array<Record, 3> t{};
        makeParameterInfo(&t[0].info, "Algo", "Algorithm", ZQ_PARAM_INTEGER, 0, 3, 2)->flags =
            ZQ_PF_INSTANCE_SETTING;
        t[0].location = ZQ_ValueLocation::parameterBlock;
        t[0].offset = offsetof(ClipperParams, algorithm);
        t[0].valueNames = algorithmValueNames;

        makeParameterInfo(&t[1].info, "Thresh", "Threshold", ZQ_PARAM_INTEGER, 0, 2, 1)->flags =
            ZQ_PF_INSTANCE_SETTING;
        t[1].location = ZQ_ValueLocation::parameterBlock;
        t[1].offset = offsetof(ClipperParams, threshold);
        t[1].valueNames = thresholdConstantValueNames;

        makeParameterInfo(&t[2].info, "OutClip", "Output Clip Meter", ZQ_PARAM_METER, 0, 1, 0);
        t[2].location = ZQ_ValueLocation::module;
        t[2].moduleField = &ZQ_Clipper::meter;

        for (const Record& record : t)
            assertModSourceIsInteger(&record.info);
        return t;
    }();
    return table;
}

int32_t ZQ_ClipperImpl::oversamplingFactor(float sampleRate)
{
    return sampleRate < 64000.0f ? 4 : 2;
}

int32_t ZQ_ClipperImpl::latencyFrames(int32_t factor)
{
    return factor == 4 ? 9 : 6;
}

int32_t ZQ_ClipperImpl::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    // The editor shows the ceilings in dB, not the names of the record's constants.
    if (localIndex == 1) return listNames(thresholdNames, list);
    return ZQ_AudioObjectTmpl::getValueStrings(localIndex, list);
}

void ZQ_ClipperImpl::prepare()
{
    meter = 0.0f;
    // The host hears of it through the tree's latency.
    if (const ZQ_RenderContext* context = audioMan ? audioMan->getRenderContext() : nullptr)
        setOwnLatency(latencyFrames(oversamplingFactor(context->sampleRate)));
    const ZQ_ParameterInfo* levelInfo = levelOwner ? levelOwner->getParameterInfo(0) : nullptr;
    const bool hasLevel = levelInfo && std::strcmp(levelInfo->key, "CcOp") == 0;
    const int32_t* panic = integerParameter(panicOwner, "Pnc");
    for (int32_t copy = 0; copy < numChannelCopies(); ++copy)
    {
        ClipperData& data = *channelData(copy);
        clearMemories(data);
        data.oversampler.fullQuality = true;
        if (hasLevel) data.levelPointer = static_cast<float*>(levelOwner->getParameterPointer(0));
        data.panicPointer = panic;
        data.previousPanic = panic ? *panic : 0;
    }
}

void ZQ_ClipperImpl::render(int32_t start, int32_t count, ClipperParams& params, ClipperData& data,
                            ZQ_RenderContext* context)
{
    const int32_t n = ZQ_RenderContext::unitSamples * count;
    const int32_t offset = ZQ_RenderContext::unitSamples * start;
    const float* inLeft = context->channel(inputChannel) + offset;
    const float* inRight = context->channel(inputChannel + 1) + offset;
    float* left = context->channel(outputChannel) + offset;
    float* right = context->channel(outputChannel + 1) + offset;

    if (panicPressed(data)) clearMemories(data);
    meter *= 0.995f;
    float gain = data.levelPointer ? *data.levelPointer * 0.01f : 1.0f;
    const int32_t algorithm = params.algorithm;
    const int32_t factor = oversamplingFactor(context->sampleRate);
    if (algorithm == bypass)
    {
        const int32_t delay = latencyFrames(factor);
        delayInto(left, inLeft, n, gain, data.recent[0], delay);
        delayInto(right, inRight, n, gain, data.recent[1], delay);
        meter = 0.0f;
        return;
    }
    // Scaling down before and up after the curve (as the oversampler takes its input and gives its
    // output) moves the ceiling to 2 or 4 times full scale.
    float post = 1.0f;
    if (params.threshold == k_6dB)
        post = 2.0f;
    else if (params.threshold == k_12dB)
        post = 4.0f;
    CeilingTiming& timing = data.ceilingTiming;
    if (timing.sampleRate != context->sampleRate)
        timing = {1.0f - std::exp(-1.0f / (ceilingRecoverySeconds * context->sampleRate)),
                  int32_t(ceilingHoldSeconds * context->sampleRate), context->sampleRate};
    if (restsOnSilence(data, algorithm, factor, gain, post, timing, inLeft, inRight, n))
    {
        std::fill_n(left, n, 0.0f);
        std::fill_n(right, n, 0.0f);
        if (algorithm == soft) meter = std::max(meter, 0.0f);
        return;
    }
    remember(data.recent[0], inLeft, n, gain);
    remember(data.recent[1], inRight, n, gain);

    const int32_t frames = n * factor;
    const int32_t heldBack = 2 * alignmentFrames(factor);
    // The curves take the held-back frames first; the last ones of this call wait for the next.
    float* samples = data.oversampled + ClipperData::alignmentFloats - heldBack;
    data.oversampler.upsample_Interleave(data.oversampled + ClipperData::alignmentFloats, inLeft, inRight, n,
                                         factor, gain / post);
    switch (algorithm)
    {
    case hard:
        // The hard curve on both channels of each frame at once, in double precision.
        if (data.hard.processFrames(samples, frames) > 0.997f) meter = 1.0f;
        break;
    case medium:
    {
        const float peak =
            shapeFrames(samples, frames, [&](int c, float x) { return mediumStep(data.medium[c], x); });
        if (peak >= 0.5f) meter = std::max(meter, std::min(2.0f * (peak - 0.5f), 1.0f));
        break;
    }
    case soft:
        meter = std::max(
            meter, shapeFrames(samples, frames, [&](int c, float x) { return softStep(data.soft[c], x); }));
        break;
    default:
        ZQ_STD::logPrintf("ZQ_Clipper: Wrong Algorithm Type!");
        break;
    }
    data.oversampler.downsample_DeInterleave(left, right, samples, n, factor, post);
    std::copy_n(samples + 2 * frames, heldBack, samples);
    holdCeiling(left, right, n, post, data.ceilingHold, timing);
    // One non-finite input sample would otherwise keep the recursive oversampler, and so the output,
    // broken for good.
    if (!data.oversampler.hasFiniteState(factor)) clearMemories(data);
}

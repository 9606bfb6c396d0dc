#include "effect/ZOFc.h"

#include "effect/ZOFParameterRows.h"
#include "foundation/ZQ_FastMath.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace
{
std::atomic<int32_t> liveModules{0};

constexpr ZQ_ValueName typeNames[] = {"Peak FB", "RMS FB", "Peak FW", "RMS FW"};

struct Row
{
    const char* key;
    const char* name;
    int32_t type;
    float minimum, maximum, defaultValue;
    uint32_t flags;
};

constexpr Row rows[ZOFc::numOwnParameters] = {
    {"Type", "Type", ZQ_PARAM_INTEGER, 0, 3, 0, 0x20},
    {"Rat", "Compression", ZQ_PARAM_FLOAT, 0, 10, 2, 0xf},
    {"Thres", "Threshold", ZQ_PARAM_FLOAT, -96, 0, -20, 0xf},
    {"Att", "Attack", ZQ_PARAM_FLOAT, 0, 250, 30, 0xf},
    {"Rel", "Release", ZQ_PARAM_FLOAT, 0, 250, 100, 0xf},
    {"Input", "Input", ZQ_PARAM_FLOAT, -24, 24, 0, 0xf},
    {"Output", "Output", ZQ_PARAM_FLOAT, -48, 48, 0, 0xf},
    {"InM", "InMeter", ZQ_PARAM_METER, -96, 12, 0, 0},
    {"OutM", "OutMeter", ZQ_PARAM_METER, 0, 36, 0, 0},
    {"Sat", "Sat", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf},
    {"LCut", "LowCut", ZQ_PARAM_FLOAT, 0, 100, 0, 0xf},
    {"Wind", "Window", ZQ_PARAM_FLOAT, 1, 10, 1, 0xf},
    {"SCRng", "SatRange", ZQ_PARAM_FLOAT, 1, 96, 1, 0xf},
    {"Knee", "Knee", ZQ_PARAM_FLOAT, 1, 36, 1, 0xf},
    {"AMU", "AutoMakeUp", ZQ_PARAM_INTEGER, 0, 1, 1, 0},
};

const ZQ_ParameterInfo* ownParameterRecord(int32_t index)
{
    static const auto table = buildParameterRecords(rows);
    return parameterRecord(table, index);
}

// What one call derives from the parameters.
struct CallSettings
{
    float ratioTerm;  // o: 0 for 1:1, 1 for limiting
    float inputGain;  // gi
    float outputGain; // go, with the automatic make-up
    float satStart;   // m
    float satWidth;   // j
    float attack;     // envelope coefficient while rising
    float release;    // and while falling
    float windowCoefficient;
};

// 99 % of a step within `milliseconds`.
float envelopeCoefficient(float milliseconds, float sampleRate)
{
    const double samples = (double(milliseconds) + 0.001) * 0.001 * double(sampleRate);
    return float(std::max(0.0, std::exp(-4.605170185988091 / samples)));
}

// Levels use 10^(dB * 0.025); state texts of this module were made with that law.
float levelGain(float level)
{
    return std::pow(10.0f, level * 0.025f);
}

CallSettings settingsFor(const ZOFcParams& p, float sampleRate)
{
    CallSettings s;
    s.ratioTerm = p.compression == 10.0f ? 1.0f : 1.0f - 1.0f / std::exp2(p.compression);
    s.inputGain = levelGain(p.input);
    s.outputGain = levelGain(p.output - float(p.autoMakeUp) * p.threshold * s.ratioTerm);
    s.satStart = levelGain(-p.satRange);
    s.satWidth = (1.0f - s.satStart) / (p.sat * 0.009f + 0.1f);
    s.attack = envelopeCoefficient(p.attack, sampleRate);
    s.release = envelopeCoefficient(p.release, sampleRate);
    s.windowCoefficient = float(std::exp(-1.0 / (double(p.window) * 0.001 * double(sampleRate))));
    return s;
}

// High pass with fixed damping at the note `lowCut`.
void setHighPass(ZQ_StereoBiquad& filter, float lowCut, float sampleRate)
{
    const float frequency = ZOFc::pitchToFrequencyFast(lowCut);
    const float w = frequency * (1.0f / sampleRate) * 2.0f * 3.1415927f;
    double cosine = 0.0;
    const float sine = float(ZOFc::fastSinCos(double(w), &cosine));
    const float c = float(cosine);
    const float alpha = sine * (1.0f / 0.707f);
    const float norm = 1.0f + alpha;
    filter.b0 = filter.b2 = (1.0f + c) * 0.5f / norm;
    filter.b1 = -(1.0f + c) / norm;
    filter.a1 = -2.0f * c / norm;
    filter.a2 = (1.0f - alpha) / norm;
}

// Gain change in dB at the level d: none below the knee, a quadratic through the knee, then the ratio.
float gainComputer(float d, float threshold, float knee, float ratioTerm)
{
    if (d < threshold - knee) return 0.0f;
    if (d > threshold + knee) return (threshold - d) * ratioTerm;
    const float z = d - (threshold - knee);
    return -0.25f / knee * z * (z * ratioTerm);
}

float bendGently(float r)
{
    const float a = std::min(std::abs(r), 1.2471f);
    return a - 0.24f * a * a + 0.18f * a * a * a - 0.16f * a * a * a * a;
}

float bendFully(float r)
{
    const float a = std::min(std::abs(r), 1.0f);
    return a + a * a - a * a * a;
}

// Left and right saturate with mirrored asymmetric curves: each bends one polarity harder.
template <bool Left> float saturate(float z, float m, float j)
{
    if (z > m)
    {
        const float r = (z - m) / j;
        return m + j * (Left ? bendGently(r) : bendFully(r));
    }
    if (z < -m)
    {
        const float r = (z + m) / j;
        return -m - j * (Left ? bendFully(r) : bendGently(r));
    }
    return z;
}

template <bool Rms> void detect(ZQ_CompressorVoice& voice, const CallSettings& s, float left, float right)
{
    const float filteredLeft = voice.sideChainFilter.runLeft(left);
    const float filteredRight = voice.sideChainFilter.runRight(right);
    float v;
    if constexpr (Rms)
    {
        const float q = filteredLeft * filteredLeft + filteredRight * filteredRight;
        voice.meanSquare = (voice.meanSquare - q) * s.windowCoefficient + q;
        v = std::sqrt(voice.meanSquare) * 0.7f;
    }
    else
        v = std::max(std::abs(filteredLeft), std::abs(filteredRight));
    const float e = voice.envelope;
    const float coefficient = v > e ? s.attack : s.release;
    voice.envelope = (e - v) * coefficient + v;
    voice.detector = v;
}

void clearOutputs(float* left, float* right, int32_t n)
{
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
}
} // namespace

ZOFc::ZOFc(ZQ_AudioManServices* audioMan, const char* name) : ZQ_AudioObject(audioMan, name)
{
    ++liveModules;
    numParameters = numOwnParameters;
    numChannels = 2;
    messageMask |= ZQ_TYPE_Switchable | ZQ_TYPE_Replicable;
}

ZOFc::~ZOFc()
{
    --liveModules;
}

int32_t ZOFc::getLiveCount()
{
    return liveModules;
}

int32_t ZOFc::getDataSize()
{
    return int32_t(sizeof(ZQ_CompressorVoice));
}

int32_t ZOFc::getParamBlockSize()
{
    return int32_t(sizeof(ZOFcParams));
}

const ZQ_ParameterInfo* ZOFc::getParameterInfo(int32_t localIndex)
{
    return ownParameterRecord(localIndex);
}

int32_t ZOFc::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    if (localIndex != 0)
    {
        *list = nullptr;
        return 0;
    }
    *list = typeNames;
    return int32_t(std::size(typeNames));
}

void* ZOFc::getParameterPointer(int32_t localIndex)
{
    if (!paramBlock || localIndex < 0 || localIndex >= numOwnParameters) return nullptr;
    return paramBlock + 4 * localIndex;
}

ZQ_ProcessFunction ZOFc::getProcessFunction(ZQ_RenderContext*)
{
    requestReset();
    const int32_t type = paramBlock ? reinterpret_cast<const ZOFcParams*>(paramBlock)->type : 0;
    switch (type)
    {
    case rmsFeedback:
        return &compressRmsFeedback;
    case peakFeedForward:
        return &compressPeakFeedForward;
    case rmsFeedForward:
        return &compressRmsFeedForward;
    default:
        return &compressPeakFeedback;
    }
}

void ZOFc::prepare()
{
    requestReset();
}

void ZOFc::initialize(ZQ_RenderContext*)
{
    requestReset();
}

void ZOFc::handleGateEvent(int32_t* voice, int32_t* gate, float*)
{
    if (*gate != 1 || !stateBlock || *voice < 0 || *voice >= getStateChannels()) return;
    static_cast<ZQ_CompressorVoice*>(getChannelData(*voice))->reset = 1;
}

void ZOFc::requestReset()
{
    for (int32_t copy = 0; stateBlock && copy < getStateChannels(); ++copy)
        static_cast<ZQ_CompressorVoice*>(getChannelData(copy))->reset = 1;
}

void ZOFc::setOutMeter(float value)
{
    if (void* meter = getParameterPointer(outMeterIndex)) *static_cast<float*>(meter) = value;
}

float ZOFc::pitchToFrequencyFast(float note)
{
    return 110.0f * ZQ_FastMathDetail::exp2WithCubic((note - 69.0f) / 12.0f, 0.079440236f);
}

double ZOFc::fastSinCos(double x, double* cosine)
{
    const double y = x * x;
    *cosine =
        ((((-2.605e-7 * y + 2.47609e-5) * y - 0.0013888397) * y + 0.0416666418) * y - 0.4999999963) * y + 1.0;
    return ((((2.7557318844628753e-6 * y - 0.00019841270113829523) * y + 0.008333333767950535) * y -
             0.1666666716337204) *
                y +
            1.0) *
           x;
}

template <bool Rms, bool FeedForward>
void ZOFc::compress(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context)
{
    auto& voice = *static_cast<ZQ_CompressorVoice*>(entry->channelState);
    const auto& p = *static_cast<const ZOFcParams*>(entry->parameters);
    const int32_t offset = ZQ_RenderContext::unitSamples * start;
    const int32_t n = ZQ_RenderContext::unitSamples * count;
    const float* inLeft = context->channel(entry->inputChannel) + offset;
    const float* inRight = context->channel(entry->inputChannel + 1) + offset;
    float* outLeft = context->channel(entry->outputChannel) + offset;
    float* outRight = context->channel(entry->outputChannel + 1) + offset;
    const bool inPlace = entry->inputChannel == entry->outputChannel;

    // A sparse look for silence: every 15th sample pair of the call.
    float sum = 0.0f;
    for (int32_t k = 0; k <= count; ++k)
        sum += std::abs(inLeft[15 * k]) + std::abs(inRight[15 * k]);
    if (sum < 0.00001f)
    {
        if (voice.silence == 2)
        {
            if (!inPlace) clearOutputs(outLeft, outRight, n);
            return;
        }
        voice.silence = 1;
    }
    else
        voice.silence = 0;

    const float sampleRate = context->sampleRate;
    const CallSettings s = settingsFor(p, sampleRate);
    if (!FeedForward || p.lowCut != 0.0f)
        setHighPass(voice.sideChainFilter, p.lowCut, sampleRate);
    else
        voice.sideChainFilter.setPassThrough();
    if (voice.reset) voice.sideChainFilter.clearStates();
    voice.sideChainFilter.sanitizeStates();
    voice.coefficientCopy.copyCoefficientsFrom(voice.sideChainFilter);

    if (voice.reset)
    {
        voice.envelope = voice.detector = voice.meanSquare = 0.0f;
        std::fill(std::begin(voice.spare), std::end(voice.spare), 0.0f);
        voice.reset = 0;
    }
    else if (voice.silence == 1 && !(voice.envelope > 2e-10f))
    {
        // The tail has decayed: stop until the input has signal again.
        voice.silence = 2;
        if (!inPlace) clearOutputs(outLeft, outRight, n);
        return;
    }

    float gainChange = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float xLeft = inLeft[i];
        const float xRight = inRight[i];
        if constexpr (FeedForward) detect<Rms>(voice, s, s.inputGain * xLeft, s.inputGain * xRight);
        const float e = voice.envelope;
        const float level = e >= 0.00001f ? fastLog2(e) * 6.0377364f : -120.0f;
        gainChange = gainComputer(level, p.threshold, p.knee, s.ratioTerm);
        const float g = fastDbToGain(gainChange);
        const float uLeft = g * s.inputGain * xLeft;
        const float uRight = g * s.inputGain * xRight;
        outLeft[i] = saturate<true>(uLeft * s.outputGain, s.satStart, s.satWidth);
        outRight[i] = saturate<false>(uRight * s.outputGain, s.satStart, s.satWidth);
        if constexpr (!FeedForward) detect<Rms>(voice, s, uLeft, uRight);
    }
    static_cast<ZOFc*>(entry->module)->setOutMeter(std::min(-gainChange, 36.0f));
}

void ZOFc::compressPeakFeedback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                ZQ_RenderContext* context)
{
    compress<false, false>(start, count, entry, context);
}

void ZOFc::compressRmsFeedback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                               ZQ_RenderContext* context)
{
    compress<true, false>(start, count, entry, context);
}

void ZOFc::compressPeakFeedForward(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                   ZQ_RenderContext* context)
{
    compress<false, true>(start, count, entry, context);
}

void ZOFc::compressRmsFeedForward(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                  ZQ_RenderContext* context)
{
    compress<true, true>(start, count, entry, context);
}

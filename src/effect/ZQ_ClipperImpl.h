#pragma once
// The output clipper "CLIP: Clipper", last module of the main loop: applies the main output level,
// limits the stereo output at 1, 2 or 4 times full scale with one of three anti-aliased curves run on
// a 4x (below 64 kHz) or 2x oversampled signal, and drives a clip meter. Works in place on its pair.
// Bypass and the curves delay the signal by the same whole frames, which it reports as its latency.
#include "effect/CeilingHold.h"
#include "effect/HardClipPair.h"
#include "effect/ZQ_Clipper.h"
#include "effect/ZQ_Polyphase.h"
#include "engine/ZQ_AudioObjectTmpl.h"

#include <cstdint>
#include <span>

struct ClipperParams
{
    int32_t algorithm;
    int32_t threshold;
};

// First-order anti-aliasing history of one channel: the previous curve input and its antiderivative.
struct ClipperFirstOrderHistory
{
    float x1;
    double integral1AtX1;
};

struct ClipperData
{
    static constexpr int maxFrames = 64;
    static constexpr int maxFactor = 4;
    static constexpr int maxLatency = 9;      // frames
    static constexpr int alignmentFloats = 4; // up to two interleaved high-rate frames

    HardClipPair hard;
    ClipperFirstOrderHistory medium[2];
    ClipperFirstOrderHistory soft[2];
    ZQ_Polyphase oversampler;
    // Interleaved L, R at the high rate; in front, the high-rate frames that the last call held back to
    // make the delay whole.
    alignas(16) float oversampled[alignmentFloats + maxFrames * maxFactor * 2];
    float recent[2][maxLatency]; // the last frames of level x input, oldest first, for Bypass
    float* levelPointer;         // the output level in percent, or none
    const int32_t* panicPointer; // the Panic switch, or none
    int32_t previousPanic;       // Panic acts on its rising edge
    CeilingHold ceilingHold;
    CeilingTiming ceilingTiming;
};

class ZQ_ClipperImpl final : public ZQ_AudioObjectTmpl<ZQ_Clipper, ZQ_ClipperImpl, ClipperParams, ClipperData>
{
  public:
    enum Algorithm : int32_t
    {
        bypass = 0,
        hard = 1,
        medium = 2,
        soft = 3,
    };
    enum Threshold : int32_t
    {
        k_0dB = 0,
        k_6dB = 1,
        k_12dB = 2,
    };

    ZQ_ClipperImpl(ZQ_AudioManServices* audioMan, const char* name, ZQ_AudioObject* levelOwner);

    static std::span<const Record> parameterTable();
    // 4 below 64 kHz, else 2.
    static int32_t oversamplingFactor(float sampleRate);
    // Whole frames of delay, the same for Bypass and every curve: 9 at 4x, 6 at 2x.
    static int32_t latencyFrames(int32_t factor);

    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void prepare() override;
    void render(int32_t start, int32_t count, ClipperParams& params, ClipperData& data,
                ZQ_RenderContext* context);
};

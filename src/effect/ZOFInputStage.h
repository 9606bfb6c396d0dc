#pragma once
// The input stage of a line pair (lines 1+2 or 3+4): a first-order low- or high-pass ("InFt12",
// "InFC12"), the transient shaper ("InTr12") and the input gain ("InGn12"). Both lines of a pair share
// the settings; each has its own filter and shaper memories.
#include "effect/SvfCoefficientRamp.h"
#include "effect/TransientShaper.h"
#include "effect/ZOF_RunRamp.h"
#include "engine/ZQ_SvfCoefficients.h"

#include <cstdint>

struct ZOFinputStageParameters;
struct ZQ_RenderContext;

struct ZOFinputStageState
{
    TransientShaper shaper[2]; // odd line, even line
    ZQ_SvfCoefficients filter[2];
    SvfCoefficientRamp ramp[2];
    float sampleRateInverse;
    float semitoneRateOffset;
    float bandWeight;
    ZOF_RunRamp balance;
    ZOF_RunRamp gain;
    // The filter records hold the coefficients of this cutoff and their glides rest: a run of the
    // same length and cutoff would write them again as they are.
    bool filtersSettled;
    float settledCutoff;
};

// The input filter of a pair: rewrites the 16 samples of A (odd line) and B (even line) in place.
using ZOFinputFilterRoutine = void (*)(float* a, float* b, ZOFinputStageState& stage);

void inputFilterBypass(float* a, float* b, ZOFinputStageState& stage);
void inputFilterLowpass(float* a, float* b, ZOFinputStageState& stage);
void inputFilterHighpass(float* a, float* b, ZOFinputStageState& stage);

// By "InFt12"; a value outside 0..2 bypasses the filter.
ZOFinputFilterRoutine inputFilterRoutine(int32_t filter);

// After the filters, the rest of the input stages of `pairs` pairs (1 or 2): all their transient
// shapers side by side, then each pair's balance and gain; lines holds A and B of each pair in turn.
// Both pairs at once keep four shapers in the four lanes.
void shapeInputStages(ZOFinputStageState* const* stages, float* const* lines, int32_t pairs);

// Once per run: on a reset run the shapers and filters start afresh for the sample rate; then the
// filter coefficients glide to the cutoff over the run, and balance and gain get their targets.
void setUpInputStage(ZOFinputStageState& stage, const ZOFinputStageParameters& parameters,
                     const ZQ_RenderContext& context, int32_t samples, bool reset);
// The reset of the engine: shaper levels at rest, filter integrators cleared.
void resetInputStage(ZOFinputStageState& stage);

// tan(pi f / 88200) of the note c (69 is 440 Hz) as a rational fit; with the rate offset added to c it
// gives tan(pi f / sr). Good to well under 1 % up to note 120; a pole near 152.6.
inline float noteToWarpedTan(float c)
{
    const float x = c * 0.01f;
    const float x2 = x * x;
    return (0.04281190807f * x2 + 0.009531444869415904f * x + 0.02873237161780127f) *
           (x2 + 0.8280682254f * x + 0.2399075636f) /
           ((x2 - 2.694492594f * x + 2.276450852f) * (x - 6.812407585f) * (x - 1.52631795f));
}

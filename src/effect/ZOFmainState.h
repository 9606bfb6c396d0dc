#pragma once
// The state record of one delay engine copy, laid out in the engine's state memory: references to the
// lines, the granulators and diffusor stages of both effect slots (heap objects owned through this
// record), the four-lane line output meter and the states of the effect slots and compressors.
#include "effect/ZOFEffectSlot.h"
#include "effect/ZOFFeedbackMatrix.h"
#include "effect/ZOFInputStage.h"
#include "effect/ZOFLineCompressor.h"

#include <cstdint>

class ZQ_Granulator;
class ZQ_SampleDelay;
struct ZOFchannelState;

// The memory of one effect slot (lines 1+2 or 3+4): a granulator per channel, and four diffusor stages
// per granulator, lent its ring.
struct ZOFslotMemory
{
    static constexpr int stages = 4;

    ZQ_Granulator* granulator[2];
    ZQ_SampleDelay* stageDelay[stages][2];
    // Set when the granulators or the stages have written into the rings since they were last zeroed:
    // a reset leaves zero rings as they are, so memory a sound never used is neither touched nor paid for.
    int32_t written;
};

struct ZOFlineOutputMeter
{
    alignas(16) float level[4];
    alignas(16) float attack[4];
    alignas(16) float release[4];
};

struct ZOFmainState
{
    static constexpr int lines = 4;
    static constexpr int slots = 2;

    int64_t resetRequest; // the next run resets effect, input-stage and reader states
    ZOFchannelState* lineState[lines];
    ZOFslotMemory slot[slots]; // pair "12", then pair "34"
    ZOFlineOutputMeter lineOutputMeter;
    int32_t previousPanic; // Panic acts on its rising edge
    float dcCoefficient;   // 1 - 126 / sr
    ZOFfeedbackGains feedbackGains;
    ZOFtailInputs tail; // of the last run
    ZOFinputStageState inputStage[slots];
    ZOFeffectSlotState effectSlot[slots];
    ZOFcompressorState compressor[slots];
};

#pragma once
// The parameter block of the delay engine as the block process reads it (90 four-byte slots; slot
// numbers in the comments). Selectors are integers, the rest floats.
#include <cstdint>

// One effect slot with its grain and diffusor settings: slots 14-36 for lines 1+2, 37-59 for 3+4.
struct ZOFeffectSlotParameters
{
    int32_t effect; // "Mfx1": Off, SoftClip, Decimate, Phaser, SideBand, Filter, Granular, Diffusor
    float softClip;
    int32_t softClipSource;
    float softClipDepth;
    float decimate;
    int32_t decimateSource;
    float decimateDepth;
    float frequencyShift;
    int32_t frequencyShiftSource;
    float frequencyShiftDepth;
    float phase;
    int32_t phaseSource;
    float phaseDepth;
    float phaseFeedback;
    float lowPass; // the low-pass slot lies before the high-pass slot
    float highPass;
    float grainSize;
    float grainTranspose;
    int32_t grainDirection;
    int32_t grainTimeBase;
    int32_t diffusorStages;
    float diffusorSize;
    float diffusion;
};
static_assert(sizeof(ZOFeffectSlotParameters) == 23 * 4);

// One compressor: slots 60-69 and 70-79.
struct ZOFcompressorParameters
{
    int32_t mode;
    int32_t peakSource;
    int32_t target;
    int32_t link;
    float threshold;
    float compression;
    float attack;
    float release;
    float gainReduction; // meter, written by the compressor
    float output;
};
static_assert(sizeof(ZOFcompressorParameters) == 10 * 4);

// One line pair's input stage: slots 82-85 and 86-89.
struct ZOFinputStageParameters
{
    float gain;      // "InGn12", percent
    int32_t filter;  // "InFt12": Bypass, Lowpass, Highpass
    float cutoff;    // "InFC12", a note
    float transient; // "InTr12", -100 to 100
};
static_assert(sizeof(ZOFinputStageParameters) == 4 * 4);

struct ZOFchannelParameters;

struct ZOFmainParameters
{
    ZOFchannelParameters* lineParameters[4]; // 0-7, written by the lines' prepare
    float dry;                               // 8
    int32_t panic;                           // 9
    float masterFeedback;                    // 10
    int32_t matrix;                          // 11
    float wet;                               // 12
    int32_t sampleRate;                      // 13
    ZOFeffectSlotParameters effectSlot[2];   // 14-59
    ZOFcompressorParameters compressor[2];   // 60-79
    int32_t modulationRoute;                 // 80: the engine's entry in the modulation routing
    int32_t feedbackMode;                    // 81: Proportional, Linear
    ZOFinputStageParameters inputStage[2];   // 82-89
};
static_assert(sizeof(ZOFmainParameters) == 90 * 4);

#pragma once
// The engine's two compressors: a peak compressor listening to a chosen detector tap and a maximizer
// listening to its own output, each acting on one tap of the engine (the dry input, lines 1+2, lines
// 3+4 or the final mix) at the early point of a unit (after the line writes) or the late point (after
// the lines reach the output).
#include <cstdint>

struct ZOFcompressorParameters;

// What a run's parameters and the sample rate make of the curve, the followers and the output gain.
struct ZOFcompressorCoefficients
{
    float threshold;
    float slope;
    float attack;
    float release;
    float makeup;
    float smoothing; // the maximizer's mean square
};

struct ZOFcompressorState
{
    int32_t reset;   // set by Panic: levels restart from 0
    float level[2];  // envelope levels left and right (linked: [0] only)
    float energy[2]; // the maximizer's 7 ms mean-square smoothers
    alignas(16) float detector[2][16];
    // The coefficients of the last run and the settings they were worked out from, bit for bit:
    // settings that stay put cost no exponentials per run.
    struct CoefficientSettings
    {
        int32_t mode, peakSource, target;
        float threshold, compression, attack, release, output, sampleRate;
    } coefficientSettings;
    ZOFcompressorCoefficients coefficients;
};

ZOFcompressorCoefficients compressorCoefficients(const ZOFcompressorParameters& parameters, float sampleRate);

// Copies the detector tap's 16 + 16 samples into the state.
void compressorCopyDetector(const float* left, const float* right, ZOFcompressorState& state);
// Both rewrite the target's 16 + 16 samples in place and set the parameters' gain-reduction meter; the
// routing runs them with the coefficients of its run.
void compressPeaks(float* left, float* right, ZOFcompressorParameters& parameters, ZOFcompressorState& state,
                   const ZOFcompressorCoefficients& coefficients);
void maximize(float* left, float* right, ZOFcompressorParameters& parameters, ZOFcompressorState& state,
              const ZOFcompressorCoefficients& coefficients);
// The same with the coefficients of the parameters as they are.
void peakCompressor(float* left, float* right, ZOFcompressorParameters& parameters, ZOFcompressorState& state,
                    float sampleRate);
void maximizer(float* left, float* right, ZOFcompressorParameters& parameters, ZOFcompressorState& state,
               float sampleRate);

// Gain change in dB of a level L in dB: a 12 dB soft knee ending at the threshold, then slope dB per dB.
float compressorKnee(float level, float threshold, float slope);

// Where the taps start in this run: the module's bus (Dry and Mix, moving 16 samples per unit) and the
// engine's line scratch buffers (rewritten every unit).
struct ZOFcompressorTaps
{
    float* bus[2];
    float* lines12[2];
    float* lines34[2];
};

enum class ZOFcompressorPoint
{
    early,
    late,
    none
};

// Once per run from the mode and taps: which routine runs at which point on which buffers.
struct ZOFcompressorRouting
{
    using Routine = void (*)(float*, float*, ZOFcompressorParameters&, ZOFcompressorState&,
                             const ZOFcompressorCoefficients&);

    Routine routine;
    ZOFcompressorCoefficients coefficients;
    ZOFcompressorPoint compressorPoint;
    ZOFcompressorPoint detectorPoint;
    float* source[2];
    float* target[2];
    int32_t sourceAdvance;
    int32_t targetAdvance;

    // The coefficients come from the state's copy while the settings are the same.
    void setUp(const ZOFcompressorParameters& parameters, ZOFcompressorState& state, const ZOFcompressorTaps& taps,
               float sampleRate);
    // The detector copy, then the compressor, as far as they belong to this point. Inline: the engine
    // asks at both points of every unit, and mostly neither belongs.
    void run(ZOFcompressorPoint point, ZOFcompressorParameters& parameters, ZOFcompressorState& state) const
    {
        if (detectorPoint == point) compressorCopyDetector(source[0], source[1], state);
        if (compressorPoint == point) routine(target[0], target[1], parameters, state, coefficients);
    }
    // On to the next unit.
    void advance()
    {
        for (int k = 0; k < 2; ++k)
        {
            source[k] += sourceAdvance;
            target[k] += targetAdvance;
        }
    }
};

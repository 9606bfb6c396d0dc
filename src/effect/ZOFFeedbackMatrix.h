#pragma once
// The 4x4 feedback matrix of the delay lines ("Mtrx", seven routings) and the lines' feedback gains,
// which follow "FBM" linearly or in proportion to each line's delay time ("FBMd").
#include <cstdint>

struct ZOFmainParameters;

struct ZOFfeedbackGains
{
    alignas(16) float gain[4];
    alignas(16) float increment[4];
};

// Per unit: line outputs L1..L4 (16 samples each, contiguous) in, feedback F1..F4 out; every gain
// moves by its increment once per sample before it is used.
using ZOFmatrixRoutine = void (*)(const float* lines, float* feedback, ZOFfeedbackGains& gains,
                                  const ZOFmainParameters& parameters);

void matrixFourMono(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);
void matrixDualPingpong(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);
void matrixQuadPingpong(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);
void matrixQuadPermute(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);
void matrixQuadNetwork(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);
void matrix12Into34(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);
void matrixUser(const float*, float*, ZOFfeedbackGains&, const ZOFmainParameters&);

// By "Mtrx"; a value outside 0..6 keeps the lines apart (Four Mono).
ZOFmatrixRoutine matrixRoutine(int32_t matrix);

// Once per run: targets from "FBM" (percent), "FBMd" (0 proportional, 1 linear) and the seconds each
// line asked for; the gains glide over the run's samples. The four targets are also left in `targets`.
void setFeedbackGainTargets(ZOFfeedbackGains& gains, float masterFeedback, int32_t mode, const float* seconds,
                            int32_t samples, float* targets);

// What a run leaves for the tail estimate: the seconds each line asked for, the lines' feedback gain
// targets and an upper bound of how much one pass through the matrix can raise a level. The estimate is
// worked out from it only when an adapter asks, once per block, not in every run.
struct ZOFtailInputs
{
    float seconds[4];
    float targets[4];
    float routingBound;
    int32_t known; // 0 until a run has left its values
};

// The bound of ZOFtailInputs for the run's routing.
float feedbackRoutingBound(const ZOFmainParameters& parameters);

// Seconds until echoes of the lines have died away (fallen by 60 dB); infinity while the loop can sustain
// itself; 0 before the first run. Filters and effect slots count only as a fixed margin.
float feedbackTailSeconds(const ZOFtailInputs& inputs);

#pragma once
// Up to four Schroeder allpass stages in series on each line of a pair, with golden-ratio sizes; the
// right line's stages are 0.786 times as long as the left's. The stage rings are lent by the slot's
// granulators.
#include "effect/ZOF_RunRamp.h"

#include <cstdint>

class ZQ_SampleDelay;

struct ZOFfxDiffusor
{
    static constexpr int stages = 4;

    double sampleRate;
    ZOF_RunRamp size[stages]; // samples, left line

    // Every run, whatever the slot's type: stage 0 of max(size ms, 10 samples), each further stage
    // 0.618 times the one before.
    void setUp(float sizeMilliseconds, float rate, int32_t samples, bool reset);
    // The pair's 16 + 16 samples, in place, through the first `stageCount` stages (clamped to 1..4);
    // b = diffusion per cent, 30..70.
    void process(float* pair, int32_t stageCount, float diffusionPercent,
                 ZQ_SampleDelay* const (&stageDelay)[stages][2]);
};

// A stage length in samples of stage k (0..3).
float diffusorStageLength(float sizeMilliseconds, float sampleRate, int k);

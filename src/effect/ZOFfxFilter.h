#pragma once
// A first-order high-pass then a first-order low-pass on each line of a pair; the four filters share
// one four-lane coefficient glide.
#include "engine/ZQ_SvfCoefficients.h"

#include <cstdint>

// SvfCoefficientRamp over four records at once: lanes left high-pass, right high-pass, left low-pass,
// right low-pass. Its tests look at all four lanes together.
struct SvfCoefficientRamp4
{
    enum Value
    {
        valueG,
        valueK,
        valueM0,
        valueM1,
        valueM2,
        valueCount
    };

    alignas(16) float value[valueCount][4];
    alignas(16) float increment[valueCount][4];
    alignas(16) float lastTargetG[4];
    int32_t samples;
    int32_t active;
    ZQ_SvfCoefficients* record[4];

    // The records hold the new targets; n samples to reach them (0 jumps).
    void start(int32_t n);
    // One sample further; a1 from a reciprocal estimate refined by one Newton step.
    void step();
};

struct ZOFfxFilter
{
    ZQ_SvfCoefficients filter[4]; // left high-pass, right high-pass, left low-pass, right low-pass
    SvfCoefficientRamp4 ramp;

    // highPass "HiD1" and lowPass "LoD1", 0..100; the glide runs over `samples` (0 on a reset run).
    void setUp(float highPass, float lowPass, float sampleRate, int32_t samples);
    // The pair's 16 + 16 samples, in place.
    void process(float* pair);
    // Zeroes the integrators.
    void clearMemory();
};

// Corner frequencies in Hz: the high-pass from 8.2 Hz (0) to about 2.6 kHz (100), the low-pass at note
// lowPass + 50 with note 69 at 110 Hz.
float filterFxHighPassFrequency(float highPass);
float filterFxLowPassFrequency(float lowPass);

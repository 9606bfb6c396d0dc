#pragma once
// Glides the coefficients of a state-variable filter record towards the targets its owner has just
// written into it, one step per filtered sample over a run. A change that leaves the cutoff (g) and
// the run length alone acts at once.
#include <cstdint>

struct ZQ_SvfCoefficients;

struct SvfCoefficientRamp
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

    float value[valueCount];
    float increment[valueCount];
    float lastTargetG;
    int32_t samples; // the length of the current ramp
    int32_t active;
    ZQ_SvfCoefficients* record;

    // The record holds the new targets; n samples to reach them (0 jumps).
    void start(int32_t n);
    // One sample further; a1 from a reciprocal estimate refined by one Newton step.
    void step();
    // The same with an exact division.
    void stepExact();

  private:
    void advance();
    void writeMix();
};

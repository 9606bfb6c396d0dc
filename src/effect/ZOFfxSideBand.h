#pragma once
// Single-sideband frequency shift of a line pair after Weaver: each line is mixed down by a quarter
// of the sample rate into two quadrature branches, half-band low-passed, and mixed back up by an
// oscillator at a quarter of the sample rate plus the shift.
#include <cstdint>

// One first-order allpass section at the doubled delay: y[n] = c (u[n] - y[n-2]) + u[n-2].
struct ZOFhalfbandSection
{
    float input[2];  // u[n-1], u[n-2]
    float output[2]; // y[n-1], y[n-2]
};

// The half-band low-pass A[n] + B[n-1] of one quadrature branch.
struct ZOFhalfbandLowpass
{
    ZOFhalfbandSection a[2];
    ZOFhalfbandSection b[2];
    float previousB;

    float process(float u);
};

struct ZOFsideBandLine
{
    ZOFhalfbandLowpass sine;
    ZOFhalfbandLowpass cosine;
};

struct ZOFfxSideBand
{
    float phase;     // radians, 0..2 pi
    float increment; // radians per sample
    ZOFsideBandLine line[2];

    // shift = "FS1" + its modulation: moves the spectrum by 10 shift / (2 pi) Hz, about 1.59 Hz per unit.
    void setUp(float shift, float sampleRate);
    // The pair's 16 + 16 samples, in place; the quarter-rate carrier restarts every 16 samples.
    void process(float* pair);
    void clearMemory();
};

#pragma once
// Four first-order allpass stages in series with feedback around them, on each line of a pair; one
// coefficient and one feedback glide shared by both lines, memories per line.
#include <cstdint>

struct ZOFphaserLine
{
    float previousInput[4];
    float previousOutput[4]; // [3] is the chain's output, fed back
};

struct ZOFfxPhaser
{
    float coefficient; // t, -1 < t <= tan(0.999) - 1
    float coefficientIncrement;
    float feedback; // u, 0..0.89
    float feedbackIncrement;
    ZOFphaserLine line[2];

    // control = 1.3 "PS1" + its modulation, a note from 8.2 Hz (0) to 21.1 kHz (136); feedback in
    // percent; both glide over the run's samples, always.
    void setUp(float control, float feedbackPercent, float sampleRate, int32_t samples);
    // The pair's 16 + 16 samples, in place.
    void process(float* pair);
    // Coefficient, feedback, their increments and the stage memories.
    void clear();
};

// The corner frequency in Hz of a control value, clamped to notes 0..136.
float phaserCornerFrequency(float control);

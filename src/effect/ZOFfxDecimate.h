#pragma once
// Amplitude quantisation of a line pair: from 512 steps per unit of amplitude (amount 0) down to
// about 4 (amount 100).

struct ZOFfxDecimate
{
    float amount; // 0..100
    float steps;  // 2^(9 - 0.07 amount)

    void setUp(float newAmount);
    // The pair's 16 + 16 samples, in place.
    void process(float* pair) const;
};

#pragma once
// Soft saturation of a line pair, run at twice the sample rate through a polyphase half-band pair of
// first-order allpass branches, so the curve's overtones fold back far less.

// The per-line memories of the upsampler and downsampler branches.
struct ZOFsoftClipLine
{
    float previousInput;  // the last driven input, shared by both upsampler branches
    float upA[2], upB[2]; // outputs of the upsampler's sections
    float previousClipA;  // the last clipped samples entering the downsampler
    float previousClipB;
    float downA[2], downB[2];
};

struct ZOFfxSoftClip
{
    float amount; // 0..100
    ZOFsoftClipLine line[2];

    void setUp(float newAmount);
    // The pair's 16 + 16 samples, in place.
    void process(float* pair);
    void clearMemory();
};

// The saturating curve: 0.5 h for small h, flat at +-0.8359 from |h| = 2.4942 on.
float softClipCurve(float h);

#pragma once
// Granular pitch shift of a line pair: one granulator per line, transposing and optionally reversing
// its grains; the grain follows the tempo ("Sync") or a time in milliseconds ("Second").
#include <cstdint>

class ZQ_Granulator;

struct ZOFgrainSettings
{
    float size;      // "GSize12", 0..100
    float transpose; // "GTrsp12", semitones
    int32_t reverse; // "GDir12": 0 Forward, 1 Reverse
    int32_t seconds; // "GTime12": 0 Sync, 1 Second
};

struct ZOFfxGranular
{
    double tempo;
    double sampleRate;

    void setUp(double hostTempo, double rate)
    {
        tempo = hostTempo;
        sampleRate = rate;
    }
    // Sets both granulators' grain and ratio, then runs the pair's 16 + 16 samples through them.
    void process(float* pair, const ZOFgrainSettings& settings, ZQ_Granulator* const (&granulator)[2]) const;
};

// Grain length in milliseconds for a ratio r: 2^(size / 10) ms, or size per cent of a beat times r;
// never shorter than 0.1 ms nor than two samples.
double grainMilliseconds(const ZOFgrainSettings& settings, double ratio, double tempo, double sampleRate);

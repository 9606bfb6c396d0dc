#pragma once
// A whole stereo render kept as a 24-bit WAV file, and how far another render strays from it: the
// golden renders' null test.
#include <string>
#include <utility>
#include <vector>

struct WholeRender
{
    double sampleRate = 48000.0;
    std::vector<float> channels[2];
};

// 24-bit PCM with full scale at 4 (+12 dBFS), rounded to the nearest step; false when the file cannot be
// written or a sample lies outside (the file would not hold it).
bool writeWholeRender(const std::string& path, const WholeRender& render);
bool readWholeRender(const std::string& path, WholeRender& render);

// What a render may stray from another by: what no listener hears, over the whole render, and in the
// windows where stages start from re-seeded state, what settles at once.
constexpr double boundRmsDb = -110.0, boundPeakDb = -96.0, boundWindowPeakDb = -60.0;

// The difference signal got - want in dBFS (-inf where it is 0): RMS over the whole render (the louder
// channel's), peak outside `windows` and peak inside them; windows are [first, second) frame ranges.
struct NullDifference
{
    double rmsDb, peakDb, windowPeakDb;
};
NullDifference nullDifference(const WholeRender& got, const WholeRender& want,
                              const std::vector<std::pair<size_t, size_t>>& windows);

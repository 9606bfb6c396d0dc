#pragma once
// Signals for the feedback-path effects: a pair of lines fed unit by unit, and measures of the result.
#include "support/SignalMeasures.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace EffectSignal
{
inline std::vector<float> sine(double frequency, double sampleRate, int samples, double amplitude = 0.5)
{
    std::vector<float> out(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        out[size_t(i)] = float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));
    return out;
}

// Runs `left` and `right` (whole units) through process(pair), 16 + 16 samples at a time.
template <class Process> void runPair(std::vector<float>& left, std::vector<float>& right, Process&& process)
{
    float pair[32];
    for (size_t at = 0; at + 16 <= left.size(); at += 16)
    {
        for (int i = 0; i < 16; ++i)
        {
            pair[i] = left[at + size_t(i)];
            pair[16 + i] = right[at + size_t(i)];
        }
        process(pair);
        for (int i = 0; i < 16; ++i)
        {
            left[at + size_t(i)] = pair[i];
            right[at + size_t(i)] = pair[16 + i];
        }
    }
}

using SignalMeasures::peak;
using SignalMeasures::rms;
using SignalMeasures::zeroCrossingFrequency;
} // namespace EffectSignal

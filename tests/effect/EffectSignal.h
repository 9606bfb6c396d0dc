#pragma once
// Signals for the feedback-path effects: a pair of lines fed unit by unit, and measures of the result.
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

// Frequency of a steady tone from its upward zero crossings between `from` and the end.
inline double zeroCrossingFrequency(const std::vector<float>& x, size_t from, double sampleRate)
{
    int crossings = 0;
    double first = -1.0, last = -1.0;
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

inline double rms(const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(x.size() - from));
}

inline float peak(const std::vector<float>& x, size_t from)
{
    float p = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}
} // namespace EffectSignal

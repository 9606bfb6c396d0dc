#pragma once
// Measures of rendered test signals: frequency from zero crossings, RMS and peak from a position on, the
// delay of an impulse's response.
#include <algorithm>
#include <cmath>
#include <vector>

namespace SignalMeasures
{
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

// The centre of gravity of an impulse's response, in samples; -1 for silence. The oversampler's filters
// spread an impulse over a few samples around its delay.
inline double centroid(const std::vector<float>& x)
{
    double sum = 0.0, moment = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        sum += x[n];
        moment += double(n) * x[n];
    }
    return sum != 0.0 ? moment / sum : -1.0;
}
} // namespace SignalMeasures

#pragma once
// Measures of rendered test signals: frequency from zero crossings, RMS and peak from a position on, the
// integrated loudness of a stereo signal and the delay of an impulse's response.
#include <algorithm>
#include <cmath>
#include <limits>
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
// Integrated loudness in LUFS of a stereo signal at 48 kHz (ITU-R BS.1770-4): K-weighted mean squares
// of 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU under the mean of the blocks left.
// -inf when every block is under the absolute gate.
inline double integratedLoudness(const std::vector<float>& left, const std::vector<float>& right)
{
    struct Biquad
    {
        double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;
        double operator()(double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    constexpr size_t step = 4800, blockSteps = 4; // 100 ms, 400 ms at 48 kHz
    std::vector<double> stepSquares(left.size() / step, 0.0);
    for (const std::vector<float>* channel : {&left, &right})
    {
        Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                     0.73248077421585};
        Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
        for (size_t i = 0; i < stepSquares.size() * step; ++i)
        {
            const double y = highPass(shelf((*channel)[i]));
            stepSquares[i / step] += y * y;
        }
    }
    std::vector<double> blocks; // mean square of each block, both channels summed
    for (size_t first = 0; first + blockSteps <= stepSquares.size(); ++first)
    {
        double sum = 0.0;
        for (size_t s = first; s < first + blockSteps; ++s)
            sum += stepSquares[s];
        blocks.push_back(sum / double(blockSteps * step));
    }
    const auto lufs = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
    const auto gatedMean = [&](double gate)
    {
        double sum = 0.0;
        size_t count = 0;
        for (double z : blocks)
            if (z > 0.0 && lufs(z) > gate)
            {
                sum += z;
                ++count;
            }
        return count ? sum / double(count) : 0.0;
    };
    const double ungated = gatedMean(-70.0);
    if (ungated == 0.0) return -std::numeric_limits<double>::infinity();
    return lufs(gatedMean(lufs(ungated) - 10.0));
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

#include "WholeRender.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The renders reach +9 dBFS where no clipper holds them: the files keep 12 dB of headroom, a step of
// 2^-21 (an error of at most -132 dBFS, -137 dBFS RMS).
constexpr double stepsPerUnit = 8388608.0 / 4.0;
constexpr double steps = 8388608.0; // 2^23 either side in 24 bits

double dbfs(double v)
{
    return v > 0.0 ? 20.0 * std::log10(v) : -std::numeric_limits<double>::infinity();
}

bool inside(size_t frame, const std::vector<std::pair<size_t, size_t>>& windows)
{
    return std::any_of(windows.begin(), windows.end(),
                       [frame](const auto& w) { return frame >= w.first && frame < w.second; });
}
} // namespace

bool writeWholeRender(const std::string& path, const WholeRender& render)
{
    const size_t frames = render.channels[0].size();
    std::vector<int32_t> interleaved(2 * frames);
    for (size_t i = 0; i < frames; ++i)
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const double step = std::nearbyint(double(render.channels[ch][i]) * stepsPerUnit);
            if (!(step >= -steps && step < steps)) return false;
            // libsndfile takes 24-bit samples in the upper bits of an int.
            interleaved[2 * i + ch] = int32_t(step) * 256;
        }
    SF_INFO info{};
    info.samplerate = int(render.sampleRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const bool whole = sf_writef_int(file, interleaved.data(), sf_count_t(frames)) == sf_count_t(frames);
    return sf_close(file) == 0 && whole;
}

bool readWholeRender(const std::string& path, WholeRender& render)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    const bool stereo24 = info.channels == 2 && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24;
    std::vector<int32_t> interleaved(stereo24 ? 2 * size_t(info.frames) : 0);
    const bool whole = stereo24 && sf_readf_int(file, interleaved.data(), info.frames) == info.frames;
    sf_close(file);
    if (!whole) return false;
    render.sampleRate = info.samplerate;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        render.channels[ch].resize(size_t(info.frames));
        for (size_t i = 0; i < size_t(info.frames); ++i)
            render.channels[ch][i] = float(double(interleaved[2 * i + ch] / 256) / stepsPerUnit);
    }
    return true;
}

NullDifference nullDifference(const WholeRender& got, const WholeRender& want,
                              const std::vector<std::pair<size_t, size_t>>& windows)
{
    double louderSquares = 0.0, peak = 0.0, windowPeak = 0.0;
    const size_t frames = std::min(got.channels[0].size(), want.channels[0].size());
    for (size_t ch = 0; ch < 2; ++ch)
    {
        double squares = 0.0;
        for (size_t i = 0; i < frames; ++i)
        {
            const double d = double(got.channels[ch][i]) - double(want.channels[ch][i]);
            squares += d * d;
            double& worst = inside(i, windows) ? windowPeak : peak;
            worst = std::max(worst, std::abs(d));
        }
        louderSquares = std::max(louderSquares, squares);
    }
    return {dbfs(std::sqrt(louderSquares / double(std::max<size_t>(frames, 1)))), dbfs(peak),
            dbfs(windowPeak)};
}

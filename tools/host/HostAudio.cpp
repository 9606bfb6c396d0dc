#include "HostAudio.h"

#include "HostError.h"
#include "HostFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
struct SndfileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

float toDb(double linear)
{
    return linear < 1e-6 ? -120.0f : float(20.0 * std::log10(linear));
}
} // namespace

HostAudio readWav(const std::string& path)
{
    SF_INFO info{};
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) throw HostError("cannot read '" + path + "': " + sf_strerror(nullptr));
    if (info.channels < 1 || info.frames < 0) throw HostError("'" + path + "' holds no audio");
    std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(file.get(), interleaved.data(), info.frames);
    HostAudio audio;
    audio.rate = info.samplerate;
    audio.fileChannels = info.channels;
    audio.resize(size_t(std::max<sf_count_t>(got, 0)));
    const size_t stride = size_t(info.channels);
    for (size_t i = 0; i < audio.frames(); ++i)
    {
        audio.left[i] = interleaved[i * stride];
        audio.right[i] = interleaved[i * stride + (stride > 1 ? 1 : 0)];
    }
    return audio;
}

void writeWav(const std::string& path, const HostAudio& audio)
{
    std::vector<float> interleaved(audio.frames() * 2);
    for (size_t i = 0; i < audio.frames(); ++i)
    {
        interleaved[2 * i] = audio.left[i];
        interleaved[2 * i + 1] = audio.right[i];
    }
    replaceFile(path,
                [&](const std::string& temporary)
                {
                    SF_INFO info{};
                    info.samplerate = audio.rate;
                    info.channels = 2;
                    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
                    SndfilePtr file(sf_open(temporary.c_str(), SFM_WRITE, &info));
                    if (!file) throw HostError("cannot write '" + path + "': " + sf_strerror(nullptr));
                    if (sf_writef_float(file.get(), interleaved.data(), sf_count_t(audio.frames())) !=
                        sf_count_t(audio.frames()))
                        throw HostError("cannot write '" + path + "': " + sf_strerror(file.get()));
                    // The header's sizes and the last frames are written at the close.
                    if (sf_close(file.release()) != 0) throw HostError("cannot write '" + path + "'");
                });
}

HostAudio makeImpulse(int rate, size_t frames)
{
    HostAudio audio;
    audio.rate = rate;
    audio.resize(frames);
    if (frames > 0) audio.left[0] = 1.0f;
    return audio;
}

HostAudio makeSine(int rate, size_t frames, double hz)
{
    HostAudio audio;
    audio.rate = rate;
    audio.resize(frames);
    const double step = 2.0 * M_PI * hz / rate;
    for (size_t i = 0; i < frames; ++i)
        audio.left[i] = audio.right[i] = float(0.5 * std::sin(step * double(i)));
    return audio;
}

HostAudio makeNoise(int rate, size_t frames)
{
    HostAudio audio;
    audio.rate = rate;
    audio.resize(frames);
    uint32_t state = 0x12345678u;
    auto draw = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return float(int32_t(state) / 2147483648.0) * 0.5f;
    };
    for (size_t i = 0; i < frames; ++i)
    {
        audio.left[i] = draw();
        audio.right[i] = draw();
    }
    return audio;
}

HostAudio makeDrumPattern(int rate, double tailSeconds)
{
    constexpr double beatSeconds = 0.25; // eighth notes at 120 BPM
    constexpr int steps = 8;
    // 0 kick, 1 hat, 2 snare
    constexpr int pattern[steps] = {0, 1, 2, 1, 0, 0, 2, 1};
    HostAudio audio;
    audio.rate = rate;
    audio.resize(size_t((steps * beatSeconds + tailSeconds) * rate));
    HostAudio noise = makeNoise(rate, size_t(beatSeconds * rate));
    const size_t hitFrames = noise.frames();
    for (int step = 0; step < steps; ++step)
    {
        const size_t start = size_t(step * beatSeconds * rate);
        double phase = 0.0;
        for (size_t i = 0; i < hitFrames; ++i)
        {
            const double t = double(i) / rate;
            double left = 0.0, right = 0.0;
            switch (pattern[step])
            {
            case 0: // a sine falling from 150 Hz to 50 Hz
                phase += 2.0 * M_PI * (50.0 + 100.0 * std::exp(-t * 30.0)) / rate;
                left = right = 0.9 * std::sin(phase) * std::exp(-t * 12.0);
                break;
            case 1:
                left = 0.6 * noise.left[i] * std::exp(-t * 60.0);
                right = 0.6 * noise.right[i] * std::exp(-t * 60.0);
                break;
            default:
                left = (0.9 * noise.left[i] + 0.4 * std::sin(2.0 * M_PI * 180.0 * t)) * std::exp(-t * 20.0);
                right = (0.9 * noise.right[i] + 0.4 * std::sin(2.0 * M_PI * 180.0 * t)) * std::exp(-t * 20.0);
                break;
            }
            audio.left[start + i] += float(left);
            audio.right[start + i] += float(right);
        }
    }
    return audio;
}

LevelReport measure(const HostAudio& audio)
{
    double peak = 0.0, sum = 0.0;
    for (const std::vector<float>* channel : {&audio.left, &audio.right})
        for (float x : *channel)
        {
            peak = std::max(peak, double(std::fabs(x)));
            sum += double(x) * double(x);
        }
    const size_t count = 2 * audio.frames();
    const double rms = count ? std::sqrt(sum / double(count)) : 0.0;
    return {float(peak), toDb(rms), toDb(peak)};
}

#pragma once
// What the product's render benchmarks play and how they count it: 10 s of 48 kHz stereo silence, a
// sine pair or white noise, the sounds timed at the host's block sizes, the real-time factor, and the
// check that a fed sound was heard. Shared by bench_product (the audio manager called directly) and
// bench_clap_bundle (the built bundle as a host calls it), so that both render the same.
#include "support/ProductSounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace ProductRender
{
constexpr int sampleRate = 48000;
constexpr double seconds = 10.0;
constexpr size_t frames = size_t(seconds * sampleRate);

// A stereo signal, one vector a channel.
using Channels = std::vector<float>[2];

enum class Input
{
    silence,
    sines,
    noise,
};

// 10 s of `input` in both channels.
inline void fill(Channels& in, Input input)
{
    uint32_t seed = 0x2545f491u;
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(frames);
        for (size_t i = 0; i < frames; ++i)
        {
            float v = 0.0f;
            if (input == Input::sines)
                v = 0.25f *
                    float(std::sin(2.0 * std::numbers::pi * (220.0 + 110.0 * ch) * double(i) / sampleRate));
            else if (input == Input::noise)
            {
                seed = seed * 1664525u + 1013904223u;
                v = 0.5f * (float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
            }
            in[ch][i] = v;
        }
    }
}

// Renders 10 s of `input` through the sound the settings make, in host blocks of `block` frames.
using Render = void (*)(benchmark::State&, const std::vector<ProductSounds::Setting>&, Input, size_t block);

// Registers the sounds both programs time, named <prefix><sound>: the default sound on silence and on
// noise at host blocks of 16, 64, 512 and 4096 (<prefix>DefaultSoundOnNoise/512), everything busy and
// one plain line on noise at 512. True, for the static that registers them.
inline bool registerSounds(const std::string& prefix, Render render)
{
    for (const auto& [name, input] :
         {std::pair{"DefaultSoundOnSilence", Input::silence}, std::pair{"DefaultSoundOnNoise", Input::noise}})
        benchmark::RegisterBenchmark((prefix + name).c_str(), [render, input](benchmark::State& state)
                                     { render(state, {}, input, size_t(state.range(0))); })
            ->Arg(16)
            ->Arg(64)
            ->Arg(512)
            ->Arg(4096)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const auto& [name, settings] : {std::pair{"EverythingBusyOnNoise", ProductSounds::busySound()},
                                         std::pair{"OnePlainLineOnNoise", ProductSounds::plainLine()}})
        benchmark::RegisterBenchmark((prefix + name).c_str(), [render, settings](benchmark::State& state)
                                     { render(state, settings, Input::noise, 512); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}

// The timed loop: 10 s of `input` through `processBlock(in, out, start, count)` in host blocks of `block`
// frames, then seconds of audio per second of rendering. A block that fails (false) ends the run with an
// error, and so does a fed sound that rendered silence (it would time a sound that does nothing).
template <typename ProcessBlock>
void timeTenSeconds(benchmark::State& state, Input input, size_t block, ProcessBlock processBlock)
{
    Channels in, out;
    fill(in, input);
    for (std::vector<float>& channel : out)
        channel.assign(frames, 0.0f);
    for (auto _ : state)
    {
        for (size_t start = 0; start < frames; start += block)
            if (!processBlock(in, out, start, std::min(block, frames - start)))
            {
                state.SkipWithError("a host block failed");
                return;
            }
        benchmark::DoNotOptimize(out[0].back());
    }
    if (input != Input::silence &&
        std::none_of(out[0].begin(), out[0].end(), [](float v) { return v != 0.0f; }))
        state.SkipWithError("the render stayed silent");
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace ProductRender

#pragma once
// What the product's render benchmarks play and how they count it: 10 s of 48 kHz stereo silence, a
// sine pair or white noise, the host block sizes, the real-time factor, and the check that a fed sound
// was heard. Shared by bench_product (the audio manager called directly) and bench_clap_bundle (the
// built bundle as a host calls it), so that both render the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace ProductRender
{
constexpr int sampleRate = 48000;
constexpr double seconds = 10.0;
constexpr size_t frames = size_t(seconds * sampleRate);

enum class Input
{
    silence,
    sines,
    noise,
};

inline void fill(std::vector<float> (&in)[2], Input input)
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

// The benchmarks that take the host's block size as their argument.
inline void hostBlockSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(16)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// After the timed loop: seconds of audio per second of rendering, and an error if a fed sound rendered
// silence (it would time a sound that does nothing).
inline void count(benchmark::State& state, const std::vector<float>& out, Input input)
{
    if (input != Input::silence && std::none_of(out.begin(), out.end(), [](float v) { return v != 0.0f; }))
        state.SkipWithError("the render stayed silent");
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace ProductRender

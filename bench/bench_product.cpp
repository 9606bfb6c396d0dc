// Real-time factor of the whole product as a host drives it: 10 s of 48 kHz stereo in blocks of 512,
// through the initial sound and through a sound with all four lines audible, each line's time modulated
// by its own LFO and fed back into the next.
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr double seconds = 10.0;
constexpr size_t frames = size_t(seconds * sampleRate);
constexpr size_t block = 512;
constexpr float lfo1Source = 11.0f; // the modulation sources: none, 8 MIDI and key sources, 2 MSEGs, LFO1..4

struct Setting
{
    std::string module, key;
    float value;
};

std::vector<Setting> busySound()
{
    std::vector<Setting> settings = {
        {"ZOF2", "Dry", 100.0f}, {"ZOF2", "Wet", 100.0f}, {"ZOF2", "FBM", 60.0f}};
    for (int line = 0; line < 4; ++line)
    {
        const std::string module = "ZOFc" + std::to_string(line + 1);
        settings.push_back({module, "Out", 100.0f});
        settings.push_back({module, "MSSrc", lfo1Source + float(line)});
        settings.push_back({module, "MSMod", 20.0f});
        settings.push_back({module, "FB" + std::to_string((line + 1) % 4 + 1), 40.0f});
    }
    return settings;
}

// Applies every setting through the parameter API; false if one is unknown or does not take its value.
bool apply(ZOF2_AudioMan& audioMan, const std::vector<Setting>& settings)
{
    for (const Setting& s : settings)
    {
        const int32_t index = audioMan.findParameterIndex(s.module.c_str(), s.key.c_str());
        if (index < 0) return false;
        audioMan.setParameterValue(index, s.value, false);
        if (audioMan.getParameterValue(index, false) != s.value) return false;
    }
    return true;
}

void renderTenSeconds(benchmark::State& state, const std::vector<Setting>& settings)
{
    auto audioMan = std::make_unique<ZOF2_AudioMan>(ZQ_FourCC("ZOF2"));
    audioMan->setHostName("bench");
    audioMan->setPluginAPI("engine");
    audioMan->engage();
    ZQ_RenderContext* context = audioMan->getRenderContext();
    context->setSampleRate(sampleRate);
    audioMan->reset();
    if (!apply(*audioMan, settings))
    {
        state.SkipWithError("a setting did not take");
        audioMan->beforeDelete();
        return;
    }

    std::vector<float> in[2], out[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].resize(frames);
        out[ch].assign(frames, 0.0f);
        for (size_t i = 0; i < frames; ++i)
            in[ch][i] =
                0.25f *
                float(std::sin(2.0 * std::numbers::pi * (220.0 + 110.0 * ch) * double(i) / sampleRate));
    }
    for (auto _ : state)
    {
        for (size_t start = 0; start < frames; start += block)
        {
            context->numSamples = uint32_t(std::min(block, frames - start));
            for (int ch = 0; ch < 2; ++ch)
            {
                context->inputs[ch] = in[ch].data() + start;
                context->outputs[ch] = out[ch].data() + start;
            }
            audioMan->process();
        }
        benchmark::DoNotOptimize(out[0].back());
    }
    // A silent render would time a sound that does nothing.
    if (std::none_of(out[0].begin(), out[0].end(), [](float v) { return v != 0.0f; }))
        state.SkipWithError("the render stayed silent");
    // Seconds of audio per second of rendering.
    state.counters["realtime_factor"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    for (float** pointers : {context->inputs, context->outputs})
        std::fill(pointers, pointers + ZQ_RenderContext::maxChannels, nullptr);
    audioMan->beforeDelete();
}
} // namespace

static void BM_ProductInitialSound(benchmark::State& state)
{
    renderTenSeconds(state, {});
}
BENCHMARK(BM_ProductInitialSound)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ProductFourLinesModulatedWithFeedback(benchmark::State& state)
{
    renderTenSeconds(state, busySound());
}
BENCHMARK(BM_ProductFourLinesModulatedWithFeedback)->Unit(benchmark::kMillisecond)->UseRealTime();

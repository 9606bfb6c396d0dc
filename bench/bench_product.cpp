// Real-time factor of the whole product as a host drives it: the audio manager's process call on 10 s
// of 48 kHz stereo, block by block, through the initial sound, a sound with every line, effect slot,
// compressor and input stage at work, and a single plain line; on silence, a sine pair and white noise.
// Besides, what a new instance costs up to its first block: the memory it makes resident and the time;
// and what it holds once it has played ten seconds.
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"
#include "support/ProductSounds.h"

#include "ProductRender.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ProductRender::Channels;
using ProductRender::frames;
using ProductRender::Input;
using ProductRender::sampleRate;
using ProductSounds::Setting;

void renderTenSeconds(benchmark::State& state, const std::vector<Setting>& settings, Input input,
                      size_t block)
{
    auto audioMan = std::make_unique<ZOF2_AudioMan>(ZQ_FourCC("ZOF2"));
    audioMan->setHostName("bench");
    audioMan->setPluginAPI("engine");
    audioMan->engage();
    ZQ_RenderContext* context = audioMan->getRenderContext();
    context->setSampleRate(sampleRate);
    audioMan->reset();
    if (!ProductSounds::apply(*audioMan, settings))
    {
        state.SkipWithError("a setting did not take");
        audioMan->beforeDelete();
        return;
    }

    ProductRender::timeTenSeconds(state, input, block,
                                  [&](Channels& in, Channels& out, size_t start, size_t count)
                                  {
                                      ProductSounds::processFrames(*audioMan, in, out, start, count);
                                      return true;
                                  });
    state.counters["clipper"] =
        audioMan->getParameterValue(audioMan->findParameterIndex("CLIP", "Algo"), false);
    for (float** pointers : {context->inputs, context->outputs})
        std::fill(pointers, pointers + ZQ_RenderContext::maxChannels, nullptr);
    audioMan->beforeDelete();
}
} // namespace

static void BM_ProductInitialSound(benchmark::State& state)
{
    renderTenSeconds(state, {}, Input::sines, 512);
}
BENCHMARK(BM_ProductInitialSound)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ProductFourLinesModulatedWithFeedback(benchmark::State& state)
{
    renderTenSeconds(state, ProductSounds::fourLinesModulatedWithFeedback(), Input::sines, 512);
}
BENCHMARK(BM_ProductFourLinesModulatedWithFeedback)->Unit(benchmark::kMillisecond)->UseRealTime();

[[maybe_unused]] static const bool soundsRegistered =
    ProductRender::registerSounds("BM_Product", renderTenSeconds);

namespace
{
// Resident bytes of the process, from the kernel's page count.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0.0, resident = 0.0;
    statm >> pages >> resident;
    return resident * 4096.0;
}
} // namespace

// A host loading the plug-in: a new instance, engaged and reset at 48 kHz, renders its first block of
// 512. The resident memory counted is the first instance's, taken before it is deleted: later ones may
// reuse pages the first freed. Run it on its own (--benchmark_filter) for the same reason.
static void BM_ProductNewInstanceFirstBlock(benchmark::State& state)
{
    Channels in, out;
    for (int ch = 0; ch < 2; ++ch)
    {
        in[ch].assign(512, 0.0f);
        out[ch].assign(512, 0.0f);
    }
    double resident = -1.0;
    double residentPlayed = 0.0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        auto audioMan = std::make_unique<ZOF2_AudioMan>(ZQ_FourCC("ZOF2"));
        audioMan->setHostName("bench");
        audioMan->setPluginAPI("engine");
        audioMan->engage();
        ZQ_RenderContext* context = audioMan->getRenderContext();
        context->setSampleRate(sampleRate);
        audioMan->reset();
        ProductSounds::processFrames(*audioMan, in, out, 0, 512);
        if (resident < 0.0)
        {
            resident = residentBytes() - before;
            // The rings become resident as the lines write them: ten seconds of noise on the default
            // sound show what an instance holds once it has played.
            state.PauseTiming();
            Channels noise;
            ProductRender::fill(noise, Input::noise);
            for (size_t start = 0; start + 512 <= frames; start += 512)
            {
                for (int ch = 0; ch < 2; ++ch)
                    std::copy_n(noise[ch].begin() + std::ptrdiff_t(start), 512, in[ch].begin());
                ProductSounds::processFrames(*audioMan, in, out, 0, 512);
            }
            residentPlayed = residentBytes() - before - 2.0 * double(frames) * sizeof(float);
            std::fill(in[0].begin(), in[0].end(), 0.0f);
            std::fill(in[1].begin(), in[1].end(), 0.0f);
            state.ResumeTiming();
        }
        for (float** pointers : {context->inputs, context->outputs})
            std::fill(pointers, pointers + ZQ_RenderContext::maxChannels, nullptr);
        audioMan->beforeDelete();
    }
    state.counters["resident_MiB"] = resident / (1024.0 * 1024.0);
    state.counters["resident_after_10s_MiB"] = residentPlayed / (1024.0 * 1024.0);
}
BENCHMARK(BM_ProductNewInstanceFirstBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// Real-time factor of the delay engine: 10 s of 48 kHz stereo rendered in blocks of 512 samples (eight
// 64-sample chunks each), once with the modules' default parameter values and once with all four lines
// audible, feedback through the Quad Network, line filters, input stages and delay times and cutoffs
// moved every block as a modulator would move them. FTZ/DAZ on as on the render thread.
#include "ModuleTestHost.h"
#include "effect/ZOFmain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <xmmintrin.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 10;
constexpr int blocks = int(sampleRate) * seconds / blockSize;

class EngineRig
{
  public:
    EngineRig()
    {
        host.context.setSampleRate(sampleRate);
        host.context.tempo = 120.0;
        engine = new ZOFmain(&host, "ZOF2: ZOF2");
        engine->createLines();
        host.addModule(engine);
        host.engage();
    }

    void set(const char* module, const char* key, float value)
    {
        host.setParameterValue(host.findParameterIndex(module, key), value, false);
    }

    // One block of a noisy stereo tone.
    void renderBlock(int block)
    {
        for (int chunk = 0; chunk < blockSize / 64; ++chunk)
        {
            float* left = host.context.channel(0);
            float* right = host.context.channel(1);
            for (int s = 0; s < 64; ++s)
            {
                const float t = float((block * blockSize + chunk * 64 + s) % 48000) / 48000.0f;
                seed = seed * 1664525u + 1013904223u;
                left[s] = 0.3f * std::sin(6.2831853f * 220.0f * t) + float(seed >> 9) * 1e-8f;
                right[s] = 0.3f * std::sin(6.2831853f * 330.0f * t) - float(seed >> 9) * 1e-8f;
            }
            host.renderChunk(4);
        }
    }

    ModuleTestHost host;
    ZOFmain* engine = nullptr;
    uint32_t seed = 1;
};

const char* const lineNames[] = {"ZOFc1", "ZOFc2", "ZOFc3", "ZOFc4"};

void allLinesWithFeedback(EngineRig& rig)
{
    rig.set("ZOF2", "Wet", 60.0f);
    rig.set("ZOF2", "FBM", 85.0f);
    rig.set("ZOF2", "Mtrx", 4.0f);
    for (int pair = 0; pair < 2; ++pair)
    {
        rig.set("ZOF2", pair ? "InFt34" : "InFt12", 1.0f);
        rig.set("ZOF2", pair ? "InFC34" : "InFC12", 120.0f);
        rig.set("ZOF2", pair ? "InTr34" : "InTr12", 50.0f);
    }
    for (int k = 0; k < 4; ++k)
    {
        rig.set(lineNames[k], "Out", 100.0f);
        rig.set(lineNames[k], "Inp", float(k % 3));
        rig.set(lineNames[k], "Tbse", 2.0f);
        rig.set(lineNames[k], "Flow", float(k % 3));
        rig.set(lineNames[k], "FTyp", float(1 + k));
        rig.set(lineNames[k], "Res", 40.0f);
        rig.set(lineNames[k], "Pan", k % 2 ? 60.0f : -60.0f);
    }
}

// What an LFO on delay time and cutoff does: new values every block, so the heads crossfade and the
// filters glide in every run.
void modulate(EngineRig& rig, int block)
{
    for (int k = 0; k < 4; ++k)
    {
        const float phase = 6.2831853f * float(block) / 94.0f + float(k);
        rig.set(lineNames[k], "MS", 180.0f + 70.0f * float(k) + 20.0f * std::sin(phase));
        rig.set(lineNames[k], "Cut", 110.0f + 20.0f * std::sin(phase * 1.3f));
    }
}

void reportRealTimeFactor(benchmark::State& state)
{
    state.counters["realtime_factor"] =
        benchmark::Counter(double(seconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DelayEngineDefaultParameters(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
    EngineRig rig;
    for (auto _ : state)
        for (int block = 0; block < blocks; ++block)
            rig.renderBlock(block);
    reportRealTimeFactor(state);
}

void BM_DelayEngineAllLinesModulatedWithFeedback(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
    EngineRig rig;
    allLinesWithFeedback(rig);
    for (auto _ : state)
        for (int block = 0; block < blocks; ++block)
        {
            modulate(rig, block);
            rig.renderBlock(block);
        }
    reportRealTimeFactor(state);
}
} // namespace

BENCHMARK(BM_DelayEngineDefaultParameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelayEngineAllLinesModulatedWithFeedback)->Unit(benchmark::kMillisecond);

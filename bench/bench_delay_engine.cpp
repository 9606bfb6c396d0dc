// Real-time factor of the delay engine: 10 s of 48 kHz stereo rendered in blocks of 512 samples (eight
// 64-sample chunks each), once with the modules' default parameter values and once with all four lines
// audible, feedback through the Quad Network, line filters, input stages and delay times and cutoffs
// moved every block as a modulator would move them. FTZ/DAZ on as on the render thread.
#include "ModuleTestHost.h"
#include "effect/ZOFmain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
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

// Both effect slots on the same type (argument: "Mfx1" 1..7) with settings that keep each one working
// (moving phaser, shifting side band, four diffusor stages, transposed grains), and both compressors.
void bothSlotsBusy(EngineRig& rig, float effect)
{
    rig.set("ZOF2", "Mfx1", effect);
    rig.set("ZOF2", "Mfx2", effect);
    for (int slot = 1; slot <= 2; ++slot)
    {
        // Slot keys end in 1 or 2, grain and diffusor keys in 12 or 34.
        const auto key = [slot](const char* stem) { return std::string(stem) + (slot == 1 ? "1" : "2"); };
        const auto pairKey = [slot](const char* stem)
        { return std::string(stem) + (slot == 1 ? "12" : "34"); };
        rig.set("ZOF2", key("SC").c_str(), 70.0f);
        rig.set("ZOF2", key("FS").c_str(), 40.0f);
        rig.set("ZOF2", key("PSF").c_str(), 70.0f);
        rig.set("ZOF2", key("HiD").c_str(), 30.0f);
        rig.set("ZOF2", key("LoD").c_str(), 70.0f);
        rig.set("ZOF2", pairKey("GTrsp").c_str(), 7.0f);
        rig.set("ZOF2", pairKey("DFStg").c_str(), 4.0f);
        rig.set("ZOF2", key("DyMo").c_str(), float(slot)); // PeakComp, Maximize
        rig.set("ZOF2", key("DyCT").c_str(), slot == 1 ? 1.0f : 3.0f);
        rig.set("ZOF2", key("DyPS").c_str(), slot == 1 ? 0.0f : 3.0f);
    }
}

// The phaser's corner and the filter's cutoffs glide in every run.
void modulateSlots(EngineRig& rig, int block)
{
    const float phase = 6.2831853f * float(block) / 60.0f;
    rig.set("ZOF2", "PS1", 50.0f + 40.0f * std::sin(phase));
    rig.set("ZOF2", "PS2", 50.0f + 40.0f * std::cos(phase));
    rig.set("ZOF2", "LoD1", 60.0f + 30.0f * std::sin(phase));
    rig.set("ZOF2", "LoD2", 60.0f + 30.0f * std::cos(phase));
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

void BM_DelayEngineBothSlotsOfAllLinesBusy(benchmark::State& state)
{
    _mm_setcsr(_mm_getcsr() | 0x8040);
    EngineRig rig;
    allLinesWithFeedback(rig);
    bothSlotsBusy(rig, float(state.range(0)));
    for (auto _ : state)
        for (int block = 0; block < blocks; ++block)
        {
            modulate(rig, block);
            modulateSlots(rig, block);
            rig.renderBlock(block);
        }
    reportRealTimeFactor(state);
}
} // namespace

BENCHMARK(BM_DelayEngineDefaultParameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelayEngineAllLinesModulatedWithFeedback)->Unit(benchmark::kMillisecond);
// 1 SoftClip, 2 Decimate, 3 Phaser, 4 SideBand, 5 Filter, 6 Granular, 7 Diffusor.
BENCHMARK(BM_DelayEngineBothSlotsOfAllLinesBusy)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

#pragma once
// One delay engine with its four lines under its own stand-in audio manager, driven chunk by chunk with
// a signal on the module's bus.
#include "ZOFEngineTree.h"
#include "effect/ZOFmainParameters.h"

#include <algorithm>
#include <cstddef>
#include <vector>

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

class DelayRig
{
  public:
    explicit DelayRig(double sampleRate = 48000.0)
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
        const int32_t index = host.findParameterIndex(module, key);
        ASSERT_GE(index, 0) << module << " " << key;
        host.setParameterValue(index, value, false);
    }
    void setLine(int line, const char* key, float value)
    {
        const char* names[] = {"ZOFc1", "ZOFc2", "ZOFc3", "ZOFc4"};
        set(names[line], key, value);
    }

    // One line audible: input Left, filter bypassed, Pan 0, no feedback, Dry 0, Wet 100, MilliSec F.
    void oneLineAudible(float milliseconds = 100.0f)
    {
        set("ZOF2", "Dry", 0.0f);
        set("ZOF2", "Wet", 100.0f);
        set("ZOF2", "FBM", 0.0f);
        for (int k = 0; k < 4; ++k)
            setLine(k, "Out", k == 0 ? 100.0f : 0.0f);
        setLine(0, "Inp", 0.0f);
        setLine(0, "FTyp", 0.0f);
        setLine(0, "Pan", 0.0f);
        setLine(0, "Tbse", 2.0f);
        setLine(0, "MS", milliseconds);
    }

    // Renders `samples` (a multiple of 16) in chunks of up to `chunk` samples of the given input.
    Stereo render(const std::vector<float>& left, const std::vector<float>& right, size_t samples,
                  int32_t chunk = 64)
    {
        Stereo out;
        for (size_t done = 0; done < samples;)
        {
            const int32_t units = int32_t(std::min<size_t>(size_t(chunk), samples - done) / 16);
            for (int32_t s = 0; s < 16 * units; ++s)
            {
                const size_t t = done + size_t(s);
                host.context.channel(0)[s] = t < left.size() ? left[t] : 0.0f;
                host.context.channel(1)[s] = t < right.size() ? right[t] : 0.0f;
            }
            host.renderChunk(units);
            out.left.insert(out.left.end(), host.context.channel(0), host.context.channel(0) + 16 * units);
            out.right.insert(out.right.end(), host.context.channel(1), host.context.channel(1) + 16 * units);
            done += size_t(16 * units);
        }
        return out;
    }

    Stereo renderImpulse(size_t samples) { return render({1.0f}, {}, samples); }

    ZOFmainParameters& parameters() { return *static_cast<ZOFmainParameters*>(engine->getParamBlock()); }
    ZOFchannelState* line(int index) { return engine->getLine(index)->getLineState(0); }
    ZOFmainState* state() { return engine->getEngineState(0); }

    ModuleTestHost host;
    ZOFmain* engine = nullptr;
};

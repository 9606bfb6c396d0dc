#pragma once
// Sounds of the product as parameter settings, shared by the product's render tests and benchmarks.
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

namespace ProductSounds
{
// The modulation sources: none, 8 MIDI and key sources, 2 MSEGs, LFO1..4.
constexpr float mseg1Source = 9.0f;
constexpr float lfo1Source = 11.0f;

struct Setting
{
    std::string module, key;
    float value;
};

inline std::string line(int index)
{
    return "ZOFc" + std::to_string(index + 1);
}

// Four lines fed back into each other, each with its delay time modulated by its own LFO.
inline std::vector<Setting> fourLinesModulatedWithFeedback()
{
    std::vector<Setting> settings = {
        {"ZOF2", "Dry", 100.0f}, {"ZOF2", "Wet", 100.0f}, {"ZOF2", "FBM", 60.0f}};
    for (int i = 0; i < 4; ++i)
    {
        settings.push_back({line(i), "Out", 100.0f});
        settings.push_back({line(i), "MSSrc", lfo1Source + float(i)});
        settings.push_back({line(i), "MSMod", 20.0f});
        settings.push_back({line(i), "FB" + std::to_string((i + 1) % 4 + 1), 40.0f});
    }
    return settings;
}

// Every line fed, filtered and modulated, both effect slots, both compressors, both input stages with
// their transient shapers, and the Hard clipper.
inline std::vector<Setting> busySound()
{
    std::vector<Setting> settings = fourLinesModulatedWithFeedback();
    const float filters[] = {2.0f, 3.0f, 4.0f, 6.0f};
    for (int i = 0; i < 4; ++i)
    {
        settings.push_back({line(i), "Inp", 2.0f});
        settings.push_back({line(i), "Flow", float(i % 3)});
        settings.push_back({line(i), "FTyp", filters[i]});
        settings.push_back({line(i), "FS1", lfo1Source + float(3 - i)});
        settings.push_back({line(i), "FM1", 20.0f});
    }
    settings.insert(settings.end(), {{"ZOF2", "Mfx1", 3.0f},
                                     {"ZOF2", "Mfx2", 7.0f},
                                     {"ZOF2", "DyMo1", 1.0f},
                                     {"ZOF2", "DyMo2", 2.0f},
                                     {"ZOF2", "DyCT2", 3.0f},
                                     {"ZOF2", "InFt12", 1.0f},
                                     {"ZOF2", "InTr12", 50.0f},
                                     {"ZOF2", "InFt34", 2.0f},
                                     {"ZOF2", "InTr34", -50.0f},
                                     {"CLIP", "Algo", 1.0f}});
    return settings;
}

// Line 1 alone, unfiltered, no compressor, no clipper: what a single-line delay does.
inline std::vector<Setting> plainLine()
{
    std::vector<Setting> settings = {
        {"ZOF2", "Wet", 100.0f}, {"ZOF2", "DyMo1", 0.0f}, {"CLIP", "Algo", 0.0f},   {"ZOFc1", "Inp", 2.0f},
        {"ZOFc1", "Flow", 0.0f}, {"ZOFc1", "FTyp", 0.0f}, {"ZOFc1", "RTMod", 0.0f}, {"ZOFc1", "FM1", 0.0f}};
    for (int i = 1; i < 4; ++i)
    {
        settings.push_back({line(i), "Inp", 3.0f});
        settings.push_back({line(i), "Out", 0.0f});
    }
    return settings;
}

// Applies every setting through the parameter API; false if one is unknown or does not take its value.
inline bool apply(ZOF2_AudioMan& product, const std::vector<Setting>& settings)
{
    for (const Setting& s : settings)
    {
        const int32_t index = product.findParameterIndex(s.module.c_str(), s.key.c_str());
        if (index < 0) return false;
        product.setParameterValue(index, s.value, false);
        if (product.getParameterValue(index, false) != s.value) return false;
    }
    return true;
}

// A fresh instance as the render tests use it, engaged and reset at `sampleRate`; returns its context.
inline ZQ_RenderContext* start(ZOF2_AudioMan& product, const char* host, double sampleRate)
{
    product.setHostName(host);
    product.setPluginAPI("engine");
    product.engage();
    ZQ_RenderContext* context = product.getRenderContext();
    context->setSampleRate(sampleRate);
    product.reset();
    return context;
}

// Lets go of the buffers processFrames handed over, before the instance goes.
inline void finish(ZOF2_AudioMan& product)
{
    ZQ_RenderContext* context = product.getRenderContext();
    for (int ch = 0; ch < 2; ++ch)
        context->inputs[ch] = context->outputs[ch] = nullptr;
    product.beforeDelete();
}

// One host call: `count` frames of the stereo buffers from `start` through the product.
inline void processFrames(ZOF2_AudioMan& product, std::vector<float> (&in)[2], std::vector<float> (&out)[2],
                          size_t start, size_t count)
{
    ZQ_RenderContext* context = product.getRenderContext();
    context->numSamples = uint32_t(count);
    for (int ch = 0; ch < 2; ++ch)
    {
        context->inputs[ch] = in[ch].data() + start;
        context->outputs[ch] = out[ch].data() + start;
    }
    product.process();
}
} // namespace ProductSounds

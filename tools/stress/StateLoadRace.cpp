#include "StateLoadRace.h"

#include "ClapEventLists.h"
#include "Vst3HostObjects.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace StateLoadRace
{
namespace
{
constexpr float hostInput = 0.25f;

bool allFinite(const std::vector<float>& left, const std::vector<float>& right)
{
    return std::all_of(left.begin(), left.end(), [](float x) { return std::isfinite(x); }) &&
           std::all_of(right.begin(), right.end(), [](float x) { return std::isfinite(x); });
}

uint64_t firstChange(const Automation& automation, uint32_t block)
{
    return uint64_t(block) * automation.frames * automation.perSample;
}

uint32_t changesPerBlock(const Automation& automation)
{
    return automation.frames * automation.perSample;
}
} // namespace

std::vector<std::string> presetsIn(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".qmp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> states;
    for (const auto& file : files)
    {
        std::ifstream stream(file, std::ios::binary);
        states.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    return states;
}

std::pair<uint32_t, double> Automation::change(uint64_t k) const
{
    const Automated& p = parameters[k % parameters.size()];
    const double phase = std::fmod(double(k / parameters.size()) * 0.618034, 1.0);
    return {p.id, p.low + (p.high - p.low) * phase};
}

Outcome run(const std::vector<std::string>& states, const Limits& limits, const Parts& parts)
{
    Outcome outcome;
    if (states.empty()) return outcome;
    std::atomic<bool> stop{false}, known{false}, finite{true};
    std::atomic<uint32_t> blocks{0};
    std::thread audio(
        [&]
        {
            while (!known.load(std::memory_order_acquire))
                std::this_thread::yield();
            parts.begin();
            for (uint32_t b = 0; !stop.load(std::memory_order_relaxed); ++b)
            {
                if (!parts.block(b)) finite = false;
                blocks.store(b + 1, std::memory_order_relaxed);
            }
            parts.end();
        });
    parts.started(audio.get_id());
    known.store(true, std::memory_order_release);
    while (blocks.load(std::memory_order_relaxed) < 2)
        std::this_thread::yield();
    const uint32_t first = blocks.load();
    const auto until = std::chrono::steady_clock::now() + limits.duration;
    for (; outcome.loads < limits.loads && std::chrono::steady_clock::now() < until; ++outcome.loads)
    {
        if (!parts.load(states[size_t(outcome.loads) % states.size()])) ++outcome.refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.blocks = blocks.load() - first;
    stop = true;
    audio.join();
    outcome.finite = finite.load();
    return outcome;
}

// ---------------------------------------------------------------------------------------------
// CLAP

std::vector<Automated> Clap::automatable(const clap_plugin* plugin, const clap_plugin_params* params)
{
    std::vector<Automated> parameters;
    for (uint32_t id = 0, n = params->count(plugin); id < n; ++id)
    {
        clap_param_info info{};
        if (params->get_info(plugin, id, &info) && (info.flags & CLAP_PARAM_IS_AUTOMATABLE))
            parameters.push_back({info.id, info.min_value, info.max_value});
    }
    return parameters;
}

bool Clap::processBlock(const clap_plugin* plugin, const Automation& automation, uint32_t block)
{
    ClapInputEvents events;
    for (uint32_t t = 0; t < changesPerBlock(automation); ++t)
    {
        const auto [id, value] = automation.change(firstChange(automation, block) + t);
        events.addValue(id, value, t / automation.perSample);
    }
    const uint32_t frames = automation.frames;
    std::vector<float> in(frames, hostInput), left(frames), right(frames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
    clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
    const clap_process data{-1, frames, nullptr, &inPort, &outPort, 1, 1, &events.list, nullptr};
    plugin->process(plugin, &data);
    return allFinite(left, right);
}

bool Clap::load(const clap_plugin* plugin, const clap_plugin_state* state, const std::string& text)
{
    ClapTextStream stream(text);
    return state->load(plugin, &stream.stream);
}

// ---------------------------------------------------------------------------------------------
// VST 3

std::vector<Automated> Vst3::automatable(vst3::IEditController* controller)
{
    std::vector<Automated> parameters;
    vst3::ParameterInfo info{};
    for (int32_t i = 0; controller->getParameterInfo(i, info) == vst3::kResultOk && info.id < 200000; ++i)
        if (info.flags & vst3::ParameterInfo::kCanAutomate) parameters.push_back({info.id, 0.0, 1.0});
    return parameters;
}

bool Vst3::processBlock(vst3::IAudioProcessor* processor, const Automation& automation, uint32_t block)
{
    vst3host::ParameterChanges changes, reports;
    for (uint32_t t = 0; t < changesPerBlock(automation); ++t)
    {
        const auto [id, value] = automation.change(firstChange(automation, block) + t);
        changes.add(id, vst3::int32(t / automation.perSample), value);
    }
    const uint32_t frames = automation.frames;
    std::vector<float> in(frames, hostInput), left(frames), right(frames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    vst3::AudioBusBuffers inputBus{}, outputBus{};
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus.channelBuffers32 = outputs;
    vst3::ProcessData data{};
    data.numSamples = vst3::int32(frames);
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &changes;
    data.outputParameterChanges = &reports;
    processor->process(data);
    return allFinite(left, right);
}

bool Vst3::load(vst3::IComponent* component, const std::string& text)
{
    // The stream holds the text's length, then the text.
    const int32_t length = int32_t(text.size());
    vst3host::MemoryStream stream(std::string(reinterpret_cast<const char*>(&length), sizeof length) + text);
    return component->setState(&stream) == vst3::kResultOk;
}

// ---------------------------------------------------------------------------------------------
// VST 2

std::vector<Automated> Vst2::automatable(AEffect* effect)
{
    std::vector<Automated> parameters;
    for (VstInt32 index = 0; index < effect->numParams; ++index)
        if (effect->dispatcher(effect, effCanBeAutomated, index, 0, nullptr, 0.0f) == 1)
            parameters.push_back({uint32_t(index), 0.0, 1.0});
    return parameters;
}

bool Vst2::processBlock(AEffect* effect, const Automation& automation, uint32_t block)
{
    for (uint32_t t = 0; t < changesPerBlock(automation); ++t)
    {
        const auto [index, value] = automation.change(firstChange(automation, block) + t);
        effect->setParameter(effect, VstInt32(index), float(value));
    }
    const uint32_t frames = automation.frames;
    std::vector<float> in(frames, hostInput), left(frames), right(frames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, inputs, outputs, VstInt32(frames));
    return allFinite(left, right);
}

bool Vst2::load(AEffect* effect, const std::string& text)
{
    std::string chunk = text;
    return effect->dispatcher(effect, effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data(), 0.0f) == 1;
}
} // namespace StateLoadRace

#include "EngineHost.h"

#include "HostError.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ParameterSteps.h"
#include "engine/ZQ_RenderContext.h"
#include "params/ZQ_StateCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
struct TimedNote
{
    int64_t frame;
    const MidiNote* note;
};
} // namespace

EngineHost::EngineHost(int sampleRate)
    : audioMan(std::make_unique<ZOF2_AudioMan>(ZQ_FourCC("ZOF2"))), sampleRate(sampleRate)
{
    audioMan->setHostName("zof2-host");
    audioMan->setPluginAPI("engine");
    audioMan->engage();
    audioMan->getRenderContext()->setSampleRate(sampleRate);
    audioMan->reset();
}

EngineHost::~EngineHost()
{
    audioMan->beforeDelete();
}

void EngineHost::loadStateFile(const std::string& path, int32_t mode)
{
    std::string text = readStateBytes(path, mode);
    if (text.size() >= size_t(std::numeric_limits<int32_t>::max()))
        throw HostError("the plug-in refused the state in '" + path + "': it is too large");
    // Checked whole first, as the plug-in formats check what a host hands them.
    if (const auto why = ZQ_StateCheck::refusal(text.data(), int32_t(text.size()), *audioMan->getParaMan()))
        throw HostError("the plug-in refused the state in '" + path + "': " + *why);
    audioMan->setStateInfo(text.data(), int32_t(text.size()), mode);
}

void EngineHost::saveStateFile(const std::string& path)
{
    int32_t length = 0;
    const char* text = audioMan->getStateInfo(&length, nullptr);
    writeStateBytes(path, text && length > 0 ? std::string(text, size_t(length)) : std::string());
}

float EngineHost::valueFor(int32_t index, const ParameterSetting& setting) const
{
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(index, false);
    const std::string name = setting.module + ":" + setting.key;
    if (info->kind() > ZQ_PARAM_META) throw HostError("parameter " + name + " takes no number");
    double value = 0.0;
    const char* end = setting.value.data() + setting.value.size();
    auto [at, error] = std::from_chars(setting.value.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value))
    {
        const ZQ_ValueName* names = nullptr;
        int32_t count = audioMan->getValueStrings(index, &names, false);
        const ZQ_ValueName* found = std::find_if(
            names, names + count,
            [&](const ZQ_ValueName& n) { return std::strncmp(setting.value.c_str(), n, sizeof n) == 0; });
        if (count <= 0 || found == names + count)
            throw HostError("bad value '" + setting.value + "' for " + name);
        value = info->minValue + double(found - names);
    }
    if (value < info->minValue || value > info->maxValue)
    {
        char range[96];
        std::snprintf(range, sizeof range, " (%g to %g)", info->minValue, info->maxValue);
        throw HostError("value '" + setting.value + "' out of range for " + name + range);
    }
    requireWholeStep(setting, value, info->minValue, info->maxValue, ZQ_ParameterSteps::stepCount(*info));
    return float(value);
}

void EngineHost::apply(const ParameterSetting& setting)
{
    int32_t index = audioMan->findParameterIndex(setting.module.c_str(), setting.key.c_str());
    if (index < 0 || !audioMan->getParamInfo(index, false))
        throw HostError("unknown parameter " + setting.module + ":" + setting.key);
    audioMan->setParameterValue(index, valueFor(index, setting), false);
}

HostAudio EngineHost::render(const HostAudio& input, const HostOptions& options)
{
    HostAudio output;
    output.rate = sampleRate;
    output.resize(input.frames());
    HostAudio source = input; // the plug-in's inputs are writable pointers

    std::vector<TimedNote> notes;
    for (const MidiNote& note : options.notes)
        notes.push_back({int64_t(std::llround(note.seconds * sampleRate)), &note});
    std::stable_sort(notes.begin(), notes.end(),
                     [](const TimedNote& a, const TimedNote& b) { return a.frame < b.frame; });

    ZQ_RenderContext* context = audioMan->getRenderContext();
    auto nextNote = notes.begin();
    const double quartersPerSample = options.tempo / 60.0 / sampleRate;
    for (size_t start = 0; start < input.frames(); start += size_t(options.block))
    {
        const size_t count = std::min(size_t(options.block), input.frames() - start);
        for (; nextNote != notes.end() && nextNote->frame < int64_t(start + count); ++nextNote)
        {
            const MidiNote& note = *nextNote->note;
            int32_t offset = int32_t(std::max<int64_t>(nextNote->frame - int64_t(start), 0));
            audioMan->handleMidiEvent(0, note.channel - 1, float(note.note),
                                      note.on ? float(note.velocity) : 0.0f, offset);
        }
        context->numSamples = uint32_t(count);
        context->inputs[0] = source.left.data() + start;
        context->inputs[1] = source.right.data() + start;
        context->outputs[0] = output.left.data() + start;
        context->outputs[1] = output.right.data() + start;
        context->tempo = options.tempo;
        context->QuartersPerBar = 4.0f;
        const double quarter = options.play ? double(start) * quartersPerSample : 0.0;
        context->setCurrentQuarter(quarter, std::floor(quarter / 4.0) * 4.0, options.play);
        audioMan->process();
    }
    for (float** pointers : {context->inputs, context->outputs})
        std::fill(pointers, pointers + ZQ_RenderContext::maxChannels, nullptr);
    return output;
}

int32_t EngineHost::latency() const
{
    return audioMan->getInstanceInfo()->latencySamples;
}

void EngineHost::printInfo() const
{
    const ProcessDescription* description = audioMan->getInstanceInfo();
    const int32_t id = audioMan->getPluginID();
    std::printf("plug-in: %s (%s, id '%c%c%c%c', version 0x%X, maker %s)\n", description->displayName,
                description->productName, char(id >> 24), char(id >> 16), char(id >> 8), char(id),
                uint32_t(description->versionCode), description->makerWord);
    std::printf("buses: %d in, %d out, %d channels each\n", description->inputBusses,
                description->outputBusses, description->channelsPerBus);
    std::printf("sample rate: %d Hz\nlatency: %d samples\n", sampleRate, latency());
    const int32_t count = audioMan->getNumParameters(false);
    std::printf("parameters: %d\n", count);
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        if (!info) continue;
        const ZQ_ModuleInfo* module = audioMan->getModuleInfo(info->moduleID);
        const char* text = audioMan->getParameterValueText(i, false);
        std::printf("%d\t%s:%s\t%s\t%g\t%s\n", i, module ? module->shortID : "?", info->key, info->name,
                    audioMan->getParameterValue(i, false), text ? text : "");
    }
}

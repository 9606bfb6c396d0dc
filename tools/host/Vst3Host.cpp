#include "Vst3Host.h"

#include "BuiltPlugins.h"
#include "HostError.h"
#include "Vst3EditorLoop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
template <typename Interface> Interface* query(vst3::FUnknown* object, const char* what)
{
    Interface* found = nullptr;
    if (object->queryInterface(Interface::iid.data(), reinterpret_cast<void**>(&found)) != vst3::kResultOk ||
        !found)
        throw HostError(std::string("the plug-in offers no ") + what);
    return found;
}

vst3::Event noteEvent(const MidiNote& note, int32_t offset)
{
    vst3::Event event{};
    event.sampleOffset = offset;
    if (note.on)
    {
        event.type = vst3::Event::kNoteOnEvent;
        event.noteOn = {
            int16_t(note.channel - 1), int16_t(note.note), 0.0f, float(note.velocity / 127.0), 0, -1};
    }
    else
    {
        event.type = vst3::Event::kNoteOffEvent;
        event.noteOff = {int16_t(note.channel - 1), int16_t(note.note), 0.0f, -1, 0.0f};
    }
    return event;
}
} // namespace

Vst3Host::Vst3Host(const std::string& path, int sampleRate, int block)
    : module(std::make_unique<Vst3Module>(path.empty() ? builtVst3Bundle() : path)), sampleRate(sampleRate)
{
    const vst3::PClassInfo info = module->audioClass();
    void* object = nullptr;
    if (module->factory()->createInstance(info.cid, vst3::IComponent::iid.data(), &object) !=
            vst3::kResultOk ||
        !object)
        throw HostError("the factory cannot create the audio processor");
    component = static_cast<vst3::IComponent*>(object);
    if (component->initialize(&application) != vst3::kResultOk)
        throw HostError("the plug-in failed to initialise");
    processor = query<vst3::IAudioProcessor>(component, "audio processor");
    controller = query<vst3::IEditController>(component, "edit controller in the component");
    controller->setComponentHandler(&handler);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, block, double(sampleRate)};
    if (processor->setupProcessing(setup) != vst3::kResultOk)
        throw HostError("the plug-in refused the set-up");
    component->setActive(1);
    processor->setProcessing(1);
}

Vst3Host::~Vst3Host()
{
    processor->setProcessing(0);
    component->setActive(0);
    controller->setComponentHandler(nullptr);
    controller->release();
    processor->release();
    component->terminate();
    component->release();
}

void Vst3Host::loadStateFile(const std::string& path, int32_t mode)
{
    const std::string text = readStateBytes(path, mode);
    const int32_t length = int32_t(text.size());
    std::string bytes(reinterpret_cast<const char*>(&length), sizeof length);
    vst3host::MemoryStream stream(bytes + text);
    if (component->setState(&stream) != vst3::kResultOk)
        throw HostError("the plug-in refused the state '" + path + "'");
}

void Vst3Host::saveStateFile(const std::string& path)
{
    vst3host::MemoryStream stream;
    if (component->getState(&stream) != vst3::kResultOk) throw HostError("the plug-in gave no state");
    const std::string& bytes = stream.data();
    int32_t length = 0;
    if (bytes.size() < sizeof length) throw HostError("the plug-in's state is too short");
    std::memcpy(&length, bytes.data(), sizeof length);
    if (length < 0 || size_t(length) != bytes.size() - sizeof length)
        throw HostError("the plug-in's state length field does not match its text");
    writeStateBytes(path, bytes.substr(sizeof length));
}

std::string Vst3Host::unitName(vst3::UnitID unit) const
{
    vst3::IUnitInfo* units = nullptr;
    if (component->queryInterface(vst3::IUnitInfo::iid.data(), reinterpret_cast<void**>(&units)) !=
        vst3::kResultOk)
        return {};
    std::string name;
    const vst3::int32 count = units->getUnitCount();
    for (vst3::int32 i = 0; i < count && name.empty(); ++i)
    {
        vst3::UnitInfo info{};
        if (units->getUnitInfo(i, info) == vst3::kResultOk && info.id == unit)
            name = vst3host::narrow(info.name);
    }
    units->release();
    return name;
}

vst3::ParamValue Vst3Host::normalizedFor(const vst3::ParameterInfo& info,
                                         const ParameterSetting& setting) const
{
    const std::string name = setting.module + ":" + setting.key;
    double value = 0.0;
    const char* end = setting.value.data() + setting.value.size();
    auto [at, error] = std::from_chars(setting.value.data(), end, value);
    if (error == std::errc() && at == end && std::isfinite(value))
    {
        const double low = controller->normalizedParamToPlain(info.id, 0.0);
        const double high = controller->normalizedParamToPlain(info.id, 1.0);
        if (value < std::min(low, high) || value > std::max(low, high))
        {
            char range[96];
            std::snprintf(range, sizeof range, " (%g to %g)", low, high);
            throw HostError("value '" + setting.value + "' out of range for " + name + range);
        }
        requireWholeStep(setting, value, low, high, info.stepCount);
        return controller->plainParamToNormalized(info.id, value);
    }
    // A value name: the step whose display text it is.
    for (vst3::int32 step = 0; step <= info.stepCount && info.stepCount > 0; ++step)
    {
        const double x = double(step) / info.stepCount;
        vst3::String128 text = {};
        if (controller->getParamStringByValue(info.id, x, text) == vst3::kResultOk &&
            vst3host::narrow(text) == setting.value)
            return x;
    }
    throw HostError("bad value '" + setting.value + "' for " + name);
}

void Vst3Host::apply(const ParameterSetting& setting)
{
    const vst3::int32 count = controller->getParameterCount();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != vst3::kResultOk) continue;
        if (vst3host::narrow(info.shortTitle) != setting.key || unitName(info.unitId) != setting.module)
            continue;
        if (controller->setParamNormalized(info.id, normalizedFor(info, setting)) != vst3::kResultOk)
            throw HostError("the plug-in refused " + setting.module + ":" + setting.key);
        return;
    }
    throw HostError("unknown parameter " + setting.module + ":" + setting.key +
                    " (VST 3 lists published ones only)");
}

HostAudio Vst3Host::render(const HostAudio& input, const HostOptions& options)
{
    HostAudio output;
    output.rate = sampleRate;
    output.resize(input.frames());
    HostAudio source = input;

    std::vector<std::pair<int64_t, const MidiNote*>> notes;
    for (const MidiNote& note : options.notes)
        notes.emplace_back(int64_t(std::llround(note.seconds * sampleRate)), &note);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto nextNote = notes.begin();

    const double quartersPerSample = options.tempo / 60.0 / sampleRate;
    vst3host::EventList events;
    vst3host::ParameterChanges inputChanges, outputChanges;
    for (size_t start = 0; start < input.frames(); start += size_t(options.block))
    {
        const size_t count = std::min(size_t(options.block), input.frames() - start);
        events.events.clear();
        for (; nextNote != notes.end() && nextNote->first < int64_t(start + count); ++nextNote)
            events.events.push_back(noteEvent(
                *nextNote->second, int32_t(std::max<int64_t>(nextNote->first - int64_t(start), 0))));
        outputChanges.clear();

        float* in[2] = {source.left.data() + start, source.right.data() + start};
        float* out[2] = {output.left.data() + start, output.right.data() + start};
        vst3::AudioBusBuffers inputBus{}, outputBus{};
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = in;
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = out;

        vst3::ProcessContext transport{};
        transport.state = options.play ? uint32_t(vst3::ProcessContext::kPlaying) : 0u;
        transport.sampleRate = sampleRate;
        transport.projectTimeSamples = int64_t(start);
        transport.tempo = options.tempo;
        transport.timeSigNumerator = 4;
        transport.timeSigDenominator = 4;
        transport.projectTimeMusic = options.play ? double(start) * quartersPerSample : 0.0;
        transport.barPositionMusic = std::floor(transport.projectTimeMusic / 4.0) * 4.0;
        transport.state |= vst3::ProcessContext::kTempoValid | vst3::ProcessContext::kTimeSigValid |
                           vst3::ProcessContext::kProjectTimeMusicValid |
                           vst3::ProcessContext::kBarPositionValid;

        vst3::ProcessData data{};
        data.processMode = vst3::kRealtime;
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = int32_t(count);
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &inputChanges;
        data.outputParameterChanges = &outputChanges;
        data.inputEvents = &events;
        data.processContext = &transport;
        if (processor->process(data) != vst3::kResultOk)
            throw HostError("the plug-in failed to process a block");
    }
    return output;
}

int32_t Vst3Host::latency() const
{
    return int32_t(processor->getLatencySamples());
}

void Vst3Host::printInfo() const
{
    const vst3::PClassInfo info = module->audioClass();
    std::printf("plug-in: %.*s (VST 3 class, category %.*s)\n", int(sizeof info.name), info.name,
                int(sizeof info.category), info.category);
    for (vst3::BusDirection direction : {vst3::kInput, vst3::kOutput})
        for (vst3::int32 i = 0; i < component->getBusCount(vst3::kAudio, direction); ++i)
        {
            vst3::BusInfo bus{};
            component->getBusInfo(vst3::kAudio, direction, i, bus);
            std::printf("%s bus %d: %s, %d channels\n", direction == vst3::kInput ? "input" : "output",
                        int(i), vst3host::narrow(bus.name).c_str(), bus.channelCount);
        }
    std::printf("sample rate: %d Hz\nlatency: %d samples\n", sampleRate, latency());
    const vst3::int32 count = controller->getParameterCount();
    std::printf("parameters: %d\n", count);
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::ParameterInfo parameter{};
        if (controller->getParameterInfo(i, parameter) != vst3::kResultOk) continue;
        const double x = controller->getParamNormalized(parameter.id);
        vst3::String128 text = {};
        controller->getParamStringByValue(parameter.id, x, text);
        std::printf("%u\t%s:%s\t%s\t%g\t%s\n", parameter.id, unitName(parameter.unitId).c_str(),
                    vst3host::narrow(parameter.shortTitle).c_str(), vst3host::narrow(parameter.title).c_str(),
                    controller->normalizedParamToPlain(parameter.id, x), vst3host::narrow(text).c_str());
    }
}

void Vst3Host::showEditor(const HostOptions& options)
{
    Vst3EditorLoop editor;
    vst3::IPlugView* view = controller->createView("editor");
    if (!view) throw HostError("the VST 3 plug-in has no editor");
    editor.open(view, options.scale);
    for (const vst3::ViewRect& rect : editor.resizeRequests())
        std::printf("editor: resizeView %d x %d\n", rect.getWidth(), rect.getHeight());
    editor.run(editorRunMs(options));
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = editor.capture(width, height);
    editor.close();
    writeEditorPicture(options.pngPath, pixels, width, height);
}

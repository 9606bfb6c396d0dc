#include "Vst2Host.h"

#include "BuiltPlugins.h"
#include "HostError.h"
#include "Vst2EditorLoop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The events of one block as the interface lays them out: the header, then one pointer per event.
class BlockEvents
{
  public:
    void clear() { midi.clear(); }
    void add(const MidiNote& note, VstInt32 offset)
    {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.deltaFrames = offset;
        event.midiData[0] = char((note.on ? 0x90 : 0x80) | (note.channel - 1));
        event.midiData[1] = char(note.note);
        event.midiData[2] = char(note.on ? note.velocity : 0);
        midi.push_back(event);
    }
    VstEvents* list()
    {
        const size_t pointers = std::max<size_t>(midi.size(), 2);
        storage.assign(offsetof(VstEvents, events) + pointers * sizeof(VstEvent*), 0);
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = VstInt32(midi.size());
        for (size_t i = 0; i < midi.size(); ++i)
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        return events;
    }
    bool empty() const { return midi.empty(); }

  private:
    std::vector<VstMidiEvent> midi;
    std::vector<VstIntPtr> storage; // pointer-aligned
};
} // namespace

Vst2Host::Vst2Host(const std::string& path, int sampleRate, int block)
    : library(std::make_unique<Vst2Library>(path.empty() ? builtVst2Plugin() : path))
{
    Vst2HostAnswers answers;
    answers.sampleRate = sampleRate;
    answers.blockSize = block;
    effect = std::make_unique<Vst2Effect>(answers);
    if (!effect->open(library->entry())) throw HostError("the VST 2 plug-in made no effect");
    const AEffect* e = effect->effect();
    if (!(e->flags & effFlagsCanReplacing)) throw HostError("the VST 2 plug-in cannot replace its output");
    effect->dispatch(effOpen);
    effect->dispatch(effSetSampleRate, 0, 0, nullptr, float(sampleRate));
    effect->dispatch(effSetBlockSize, 0, block);
    effect->dispatch(effMainsChanged, 0, 1);
}

Vst2Host::~Vst2Host()
{
    effect->dispatch(effMainsChanged, 0, 0);
    effect.reset(); // closes the effect before the library goes
}

void Vst2Host::loadStateFile(const std::string& path, int32_t mode)
{
    std::string text = readStateBytes(path, mode);
    if (effect->dispatch(effSetChunk, 0, VstIntPtr(text.size()), text.data()) == 0)
        throw HostError("the plug-in refused the state '" + path + "'");
}

void Vst2Host::saveStateFile(const std::string& path)
{
    void* data = nullptr;
    const VstIntPtr size = effect->dispatch(effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) throw HostError("the plug-in gave no state");
    writeStateBytes(path, std::string(static_cast<const char*>(data), size_t(size)));
}

void Vst2Host::apply(const ParameterSetting& setting)
{
    const std::string wanted = setting.module + ": " + setting.key;
    const std::string name = setting.module + ":" + setting.key;
    for (VstInt32 i = 0; i < effect->effect()->numParams; ++i)
    {
        if (effect->text(effGetParamName, i) != wanted) continue;
        double value = 0.0;
        const char* end = setting.value.data() + setting.value.size();
        auto [at, error] = std::from_chars(setting.value.data(), end, value);
        if (error != std::errc() || at != end || !std::isfinite(value))
            throw HostError("bad value '" + setting.value + "' for " + name + " (VST 2 takes 0 to 1)");
        if (value < 0.0 || value > 1.0)
            throw HostError("value '" + setting.value + "' out of range for " + name + " (0 to 1)");
        AEffect* e = effect->effect();
        e->setParameter(e, i, float(value));
        return;
    }
    throw HostError("unknown parameter " + name + " (VST 2 names published parameters as \"SECTION: NAME\")");
}

HostAudio Vst2Host::render(const HostAudio& input, const HostOptions& options)
{
    AEffect* e = effect->effect();
    HostAudio output;
    output.rate = options.rate;
    output.resize(input.frames());
    HostAudio source = input;

    std::vector<std::pair<int64_t, const MidiNote*>> notes;
    for (const MidiNote& note : options.notes)
        notes.emplace_back(int64_t(std::llround(note.seconds * options.rate)), &note);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto nextNote = notes.begin();

    // Channels beyond the two of the file are silent inputs and discarded outputs.
    const size_t block = size_t(options.block);
    std::vector<std::vector<float>> spareIn(size_t(std::max(e->numInputs - 2, 0)), std::vector<float>(block));
    std::vector<std::vector<float>> spareOut(size_t(std::max(e->numOutputs - 2, 0)),
                                             std::vector<float>(block));
    std::vector<float*> in(size_t(std::max(e->numInputs, 2))), out(size_t(std::max(e->numOutputs, 2)));

    const double quartersPerSample = options.tempo / 60.0 / options.rate;
    BlockEvents events;
    effect->dispatch(effStartProcess);
    for (size_t start = 0; start < input.frames(); start += block)
    {
        const size_t count = std::min(block, input.frames() - start);
        events.clear();
        for (; nextNote != notes.end() && nextNote->first < int64_t(start + count); ++nextNote)
            events.add(*nextNote->second, VstInt32(std::max<int64_t>(nextNote->first - int64_t(start), 0)));
        if (!events.empty()) effect->dispatch(effProcessEvents, 0, 0, events.list());

        VstTimeInfo& time = effect->time;
        time = {};
        time.samplePos = double(start);
        time.sampleRate = options.rate;
        time.tempo = options.tempo;
        time.ppqPos = options.play ? double(start) * quartersPerSample : 0.0;
        time.barStartPos = std::floor(time.ppqPos / 4.0) * 4.0;
        time.timeSigNumerator = 4;
        time.timeSigDenominator = 4;
        time.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid |
                     (options.play ? kVstTransportPlaying : 0);

        in[0] = source.left.data() + start;
        in[1] = source.right.data() + start;
        out[0] = output.left.data() + start;
        out[1] = output.right.data() + start;
        for (size_t i = 0; i < spareIn.size(); ++i)
            in[2 + i] = spareIn[i].data();
        for (size_t i = 0; i < spareOut.size(); ++i)
            out[2 + i] = spareOut[i].data();
        e->processReplacing(e, in.data(), out.data(), VstInt32(count));
    }
    effect->dispatch(effStopProcess);
    return output;
}

void Vst2Host::showEditor(const HostOptions& options)
{
    if (options.scale != 1.0) throw HostError("the VST 2 editor takes no scale");
    Vst2EditorLoop editor(*effect);
    editor.open();
    for (const auto& [width, height] : effect->recorded.sizeRequests)
        std::printf("editor: sizeWindow %d x %d\n", width, height);
    editor.run(editorRunMs(options));
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = editor.capture(width, height);
    editor.close();
    writeEditorPicture(options.pngPath, pixels, width, height);
}

int32_t Vst2Host::latency() const
{
    return effect->effect()->initialDelay;
}

void Vst2Host::printInfo() const
{
    const AEffect* e = effect->effect();
    const VstInt32 id = e->uniqueID;
    std::printf("plug-in: %s (VST 2 effect '%c%c%c%c', product %s, vendor %s, version 0x%X)\n",
                effect->text(effGetEffectName).c_str(), char(id >> 24), char(id >> 16), char(id >> 8),
                char(id), effect->text(effGetProductString).c_str(), effect->text(effGetVendorString).c_str(),
                uint32_t(effect->dispatch(effGetVendorVersion)));
    std::printf("pins: %d in, %d out; flags 0x%X\n", e->numInputs, e->numOutputs, uint32_t(e->flags));
    std::printf("sample rate: %g Hz\nlatency: %d samples\n", effect->answers.sampleRate, latency());
    std::printf("parameters: %d\n", e->numParams);
    for (VstInt32 i = 0; i < e->numParams; ++i)
    {
        AEffect* record = effect->effect();
        std::printf("%d\t%s\t%g\t%s\t%s\n", i, effect->text(effGetParamName, i).c_str(),
                    record->getParameter(record, i), effect->text(effGetParamDisplay, i).c_str(),
                    effect->text(effGetParamLabel, i).c_str());
    }
}

#include "params/AudioPrefEnum.h"

#include "params/ZQ_MidiControllerNames.h"

void AudioPrefChoice::registerValues()
{
    values.clear();
    for (const auto& sibling : kind.choices)
        values.push_back(sibling.get());
}

const char* AudioPrefChoice::getKey() const
{
    return kind.key;
}

int32_t AudioPrefChoice::getOverrideIndex() const
{
    return kind.overrideIndex;
}

AudioPrefKind::AudioPrefKind(const char* key, int32_t overrideIndex,
                             std::initializer_list<std::pair<const char*, int32_t>> list)
    : key(key), overrideIndex(overrideIndex)
{
    for (const auto& [name, value] : list)
        addChoice(name, value);
}

void AudioPrefKind::addChoice(const char* name, int32_t value)
{
    choices.push_back(std::make_unique<AudioPrefChoice>(*this, name, value));
}

AudioPrefEnum* AudioPrefKind::choice(size_t position) const
{
    return position < choices.size() ? choices[position].get() : nullptr;
}

AudioPrefEnum* AudioPrefKind::find(const char* name) const
{
    return choices.empty() ? nullptr : choices.front()->find(name);
}

namespace
{
const std::initializer_list<std::pair<const char*, int32_t>> noYes = {{"NO", 0}, {"YES", 1}};
const std::initializer_list<std::pair<const char*, int32_t>> autoSetup = {
    {"never", 0}, {"on load", 1}, {"if empty", 2}};

AudioPrefKind* makeControllerKind(const char* key)
{
    auto* kind = new AudioPrefKind(key, -1, {{"none", 0}});
    for (const MidiControllerName& entry : midiControllerNameTable())
        kind->addChoice(entry.name.c_str(), entry.number);
    return kind;
}
} // namespace

namespace AudioPrefKinds
{
AudioPrefKind& MidiControlSmoothing()
{
    static AudioPrefKind kind("SmoothMidiCtrls", 4, {{"OFF", 0}, {"LIGHT", 1}, {"SMOOTH", 2}});
    return kind;
}

AudioPrefKind& BaseLatency()
{
    static AudioPrefKind kind("BaseLatencyBuffer16", 1, noYes);
    return kind;
}

AudioPrefKind& ControlADefaultCC()
{
    static std::unique_ptr<AudioPrefKind> kind(makeControllerKind("Control A Default"));
    return *kind;
}

AudioPrefKind& ControlBDefaultCC()
{
    static std::unique_ptr<AudioPrefKind> kind(makeControllerKind("Control B Default"));
    return *kind;
}

AudioPrefKind& RT_LatencyCompensation()
{
    static AudioPrefKind kind("RT Latency Compensation", -1, noYes);
    return kind;
}

AudioPrefKind& OutputClipperAlgorithm()
{
    static AudioPrefKind kind("Output Clipper Algorithm", -1,
                              {{"Bypass", 0}, {"Hard", 1}, {"Medium", 2}, {"Soft", 3}});
    return kind;
}

AudioPrefKind& OutputClipperThreshold()
{
    static AudioPrefKind kind("Output Clipper Threshold", -1, {{"0 dB", 0}, {"6 dB", 1}, {"12 dB", 2}});
    return kind;
}

AudioPrefKind& XY_AutoSetup()
{
    static AudioPrefKind kind("XY Auto Setup", -1, autoSetup);
    return kind;
}

AudioPrefKind& NKS_AutoMap()
{
    static AudioPrefKind kind("NKS Auto Map", -1, noYes);
    return kind;
}

AudioPrefKind& NKS_ColourFit()
{
    static AudioPrefKind kind("NKS Colour Fit", -1, noYes);
    return kind;
}

AudioPrefKind& AutoTag_Features()
{
    static AudioPrefKind kind("Auto Tag Features", -1, autoSetup);
    return kind;
}

AudioPrefKind& Sequencer_AutoRootNote()
{
    static AudioPrefKind kind("SequencerAutoRoot", -1, noYes);
    return kind;
}

AudioPrefKind& Multicore_NumberOfThreads()
{
    static AudioPrefKind kind("Number Of Threads", -1,
                              {{"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}});
    return kind;
}

AudioPrefKind& HQ_On_By_Default()
{
    static AudioPrefKind kind("HQ Default", -1, noYes);
    return kind;
}

AudioPrefKind& Sleepy_On_By_Default()
{
    static AudioPrefKind kind("Sleepy Default", -1, noYes);
    return kind;
}
} // namespace AudioPrefKinds

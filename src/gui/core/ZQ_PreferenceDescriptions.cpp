#include "gui/core/ZQ_PreferenceDescriptions.h"

#include "gui/core/ZQ_GuiOptionNames.h"
#include "params/ZQ_MidiControllerNames.h"
#include "params/ZQ_PreferenceOptionTexts.h"
#include "platform/ZQ_UnloadStatic.h"

#include <cstring>
#include <memory>

namespace
{
using Options = ZQ_PreferenceOptionList;

// The MIDI controller names, "None" first, as 32-byte option texts.
Options controllerNames()
{
    // Held as long as the descriptions that point at them.
    static ZQ_UnloadStatic<std::unique_ptr<ZQ_ValueName[]>> texts;
    const std::vector<ZQ_NameSlot>& list = midiControllerMenuList();
    if (!*texts)
    {
        *texts = std::make_unique<ZQ_ValueName[]>(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            std::memcpy((*texts)[i], list[i].text, sizeof(ZQ_ValueName));
    }
    return {texts->get(), int32_t(list.size())};
}

const char* optionAt(const Options& options, int32_t index)
{
    return index < options.count ? options.texts[index] : "";
}

ZQ_PreferenceDescription describe(const char* section, const char* key, const char* value, int32_t id,
                                  int32_t scope, const Options& options, uint8_t flag = 1)
{
    ZQ_PreferenceDescription description{};
    std::strncpy(description.section, section, ZQ_PreferenceDescription::textSize - 1);
    std::strncpy(description.key, key, ZQ_PreferenceDescription::textSize - 1);
    std::strncpy(description.defaultValue, value, ZQ_PreferenceDescription::textSize - 1);
    description.id = id;
    description.scope = scope;
    description.flag = flag;
    description.options = options.texts;
    description.optionCount = options.count;
    return description;
}

std::vector<ZQ_PreferenceDescription> build()
{
    namespace texts = ZQ_PreferenceOptionTexts;
    constexpr int32_t view = ZQ_PreferenceDescription::scopeControlType;
    constexpr int32_t audio = ZQ_PreferenceDescription::scopeAudio;
    const Options noYes = texts::noYes;
    const Options controllers = controllerNames();
    return {
        describe("All", "MouseWheel Raster", "YES", 0, view, noYes),
        describe("All", "Scroll Horizontal", "standard", 0, ZQ_PreferenceDescription::scopeAllViews,
                 texts::scrollDirection),
        describe("AllViews", "Graphics Gamma", "neutral", 0, view, texts::gamma),
        describe("AllViews", "DefaultUISize", "100%", 0, view, texts::userInterfaceSize, 0),
        describe("AllViews", "KeyControl", "NO", 0, view, noYes),
        describe("AllViews", "Text Antialiasing", "YES", 0, view, noYes),
        describe("AudioPrefs", "BaseLatencyBuffer16", "YES", 0, audio, noYes),
        describe("AudioPrefs", "SmoothMidiCtrls", "LIGHT", 0, audio, texts::controllerSmoothing),
        describe("AudioPrefs", "Control A Default", optionAt(controllers, 2), 0, audio, controllers),
        describe("AudioPrefs", "Control B Default", optionAt(controllers, 11), 0, audio, controllers),
        // The engine's own initial choices: these are what an editor closed before the audio side
        // answered writes to the file.
        describe("AudioPrefs", "Output Clipper Algorithm", "Hard", 0, audio, texts::clipperAlgorithm),
        describe("AudioPrefs", "Output Clipper Threshold", "0 dB", 0, audio, texts::clipperThreshold),
        describe("AudioPrefs", "NKS Colour Fit", "NO", 0, audio, noYes),
        describe("AudioPrefs", "XY Auto Setup", "if empty", 0, audio, texts::autoSetup),
        describe("AudioPrefs", "NKS Auto Map", "NO", 0, audio, noYes),
        describe("AudioPrefs", "Auto Tag Features", "never", 0, audio, texts::autoSetup),
        describe("AudioPrefs", "Number Of Threads", "4", 0, audio, texts::threadCounts, 0),
        describe("AudioPrefs", "SequencerAutoRoot", "YES", 0, audio, noYes),
        describe("AudioPrefs", "HQ Default", "NO", 0, audio, noYes),
        describe("AudioPrefs", "Sleepy Default", "NO", 0, audio, noYes),
        describe("PresetBrowser", "ShowJunk", "NO", 0, view, noYes),
        describe("PresetBrowser", "ShowEmptyFolders", "NO", 0, view, noYes),
        describe("PresetBrowser", "ShowTagInspector", "YES", 0, view, noYes),
        describe("PresetBrowser", "ShowPresetInspector", "YES", 0, view, noYes),
        describe("PresetBrowser", "Always Save Into User Folder", "YES", 0, view, noYes),
        describe("PresetBrowser", "Generational Save", "YES", 0, view, noYes),
        describe("PresetBrowser", "Duplicate Names Folder", "NO", 0, view, noYes),
        describe("PresetBrowser", "Scan On Startup", "YES", 0, view, noYes),
        describe("PresetBrowser", "Profile Preset Scan", "NO", 0, view, noYes),
        describe("PresetBrowser", "Slow Preset Scan", "NO", 0, view, noYes),
        describe("PresetBrowser", "Show Folder Icons", "YES", 0, view, noYes),
        describe("PresetBrowser", "Consolidate Library", "NO", 0, view, noYes),
        describe("Wire In", "WireWeight", "slim", 1, view, ZQ_GuiOptionNames::wireWeights),
        describe("Wire In", "WireTransparency", "see thru", 1, view, ZQ_GuiOptionNames::wireTransparencies),
        describe("Slider", "Iterative Mode", "Off", 0, view, ZQ_GuiOptionNames::sliderIterativeModes),
    };
}
} // namespace

namespace ZQ_PreferenceDescriptions
{
// Editors closed from a host's static objects still look their preferences up (see ZQ_UnloadStatic).
const std::vector<ZQ_PreferenceDescription>& all()
{
    static ZQ_UnloadStatic<std::vector<ZQ_PreferenceDescription>> descriptions(build());
    return *descriptions;
}

const ZQ_PreferenceDescription* find(const char* section, const char* key)
{
    if (!section || !key) return nullptr;
    for (const ZQ_PreferenceDescription& description : all())
        if (std::strcmp(description.section, section) == 0 && std::strcmp(description.key, key) == 0)
            return &description;
    return nullptr;
}
} // namespace ZQ_PreferenceDescriptions

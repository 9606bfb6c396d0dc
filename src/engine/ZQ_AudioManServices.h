#pragma once
// What a module needs of the audio manager that owns it. The audio manager implements this;
// tests drive modules with a small fake. The parameter manager's calls have neutral defaults so that
// module fakes need not provide them.
#include "engine/ZQ_IParameterProvider.h"

#include <string>

class ZQ_CircuitObject;
class ZQ_PresetAdapter;
struct ZQ_RenderContext;

// Values the audio manager keeps that the parameter manager publishes as meters.
enum class ZQ_ManagerValue : int32_t
{
    MidiActivity,
    ActiveLayoutCode,
    InputLevelDb,
    InputPeakDb,
    OutputLevelDb,
    OutputPeakDb,
};

// Commands of the MIDI learn parameter ("MidiC"); 2 is unused.
enum class ZQ_MidiLearnCommand : int32_t
{
    RemoveAssign = 0,
    StartLearn = 1,
    AddLearnParameter = 3,
    ClearAssigns = 4,
};

class ZQ_AudioManServices : public ZQ_IParameterProvider
{
  public:
    // Host callback codes: 1 parameter changed (value = internal index), 2 state, 3 latency, 8 MIDI map.
    // Returns the adapter's answer, 0 when the call does not pass.
    virtual int32_t callHostCallback(int32_t code, int32_t value) = 0;
    // Internal index of a module's local parameter, or -1.
    virtual int32_t findParameterIndexByModuleID(int32_t moduleID, int32_t localIndex) = 0;
    virtual ZQ_RenderContext* getRenderContext() = 0;
    // Next number in [0, 1) from the instance's generator, shared by all its modules.
    virtual float nextRandom() = 0;
    // A circuit parameter changed; what a product does with it is its own affair.
    virtual void circuitParameterChanged(ZQ_CircuitObject* circuit, int32_t index, int32_t value) = 0;

    // For the parameter manager.
    virtual const char* getPluginAPI() { return ""; }
    virtual const char* getHostName() { return ""; }
    virtual const char* getProductName() { return ""; }
    virtual int32_t getChannelsPerBus() { return 2; }
    virtual bool declaresModSources() { return true; }
    // Cleared only under the host "Bitwig Studio".
    virtual bool getChannelLayoutFlag() { return true; }
    // Modulation sources counted at engage, "none" included.
    virtual int32_t getNumModSources() { return 1; }
    // Product hook between copying the parameter records and publishing them.
    virtual void setupParameterAttributes() {}
    // The number of an audio preference; false when there is none.
    virtual bool findPreferenceNumber(const char* key, float& value)
    {
        (void)key;
        (void)value;
        return false;
    }
    virtual void requestModulationUpdate() {}
    // A module's own latency changed or a module joined the tree; called on the thread that did it.
    virtual void latencySourcesChanged() {}
    virtual void midiLearnCommand(ZQ_MidiLearnCommand command, int32_t argument)
    {
        (void)command;
        (void)argument;
    }
    // Address of a meter value, or null.
    virtual float* getManagerValue(ZQ_ManagerValue which)
    {
        (void)which;
        return nullptr;
    }
    // Developer settings, numbered; state-text directives set some of them.
    virtual void setOverride(int32_t number, int32_t value)
    {
        (void)number;
        (void)value;
    }
    virtual int32_t getOverride(int32_t number)
    {
        (void)number;
        return 0;
    }
    // The product's version code, as written into state dumps.
    virtual int32_t getProductVersionCode() { return 0; }
    // The importer of another product's state texts, or null.
    virtual ZQ_PresetAdapter* findPresetAdapter(const char* productName)
    {
        (void)productName;
        return nullptr;
    }
    // The feature words that describe the current sound, for automatic preset tags.
    virtual std::string composeFeatureText() { return {}; }
    // The folder of that kind (UTF-8) where files may be written, empty when there is none.
    virtual std::string findDataFolder(int32_t kind)
    {
        (void)kind;
        return {};
    }
    // RMS level of a channel in the last block; -1 for a channel without a buffer.
    virtual float getChannelRms(bool output, int32_t channel)
    {
        (void)output;
        (void)channel;
        return -1.0f;
    }
};

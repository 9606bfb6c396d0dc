#pragma once
// Drives the plug-in through its VST 3 interface only: loads the module, creates the instance,
// sets it up, and passes states, parameter values, notes and audio the way a VST 3 host does.
#include "PluginHost.h"
#include "Vst3HostObjects.h"
#include "Vst3Module.h"

#include <memory>

class Vst3Host : public PluginHost
{
  public:
    // `path`: the bundle or library; empty for the bundle of this build.
    Vst3Host(const std::string& path, int sampleRate, int block);
    ~Vst3Host() override;

    // States travel as the state text; the host adds and strips the stream's length field.
    void loadStateFile(const std::string& path, int32_t mode) override;
    void saveStateFile(const std::string& path) override;
    // MODULE is the unit's name (the module's display name) or, for convenience, any unit whose
    // parameter has the short title KEY when MODULE names no unit.
    void apply(const ParameterSetting& setting) override;
    HostAudio render(const HostAudio& input, const HostOptions& options) override;
    void printInfo() const override;
    void showEditor(const HostOptions& options) override;
    int32_t latency() const override;

  private:
    std::string unitName(vst3::UnitID unit) const;
    vst3::ParamValue normalizedFor(const vst3::ParameterInfo& info, const ParameterSetting& setting) const;

    std::unique_ptr<Vst3Module> module;
    vst3host::Application application{"zof2-host"};
    vst3host::ComponentHandler handler;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    int sampleRate;
};

#pragma once
// Drives one ZOF2_AudioMan linked into the host the way a plug-in adapter does: names the interface,
// engages, sets the sample rate, applies states and parameter settings, and renders blocks.
#include "PluginHost.h"

class ZOF2_AudioMan;

class EngineHost : public PluginHost
{
  public:
    explicit EngineHost(int sampleRate);
    ~EngineHost() override;

    void loadStateFile(const std::string& path, int32_t mode) override;
    void saveStateFile(const std::string& path) override;
    void apply(const ParameterSetting& setting) override;
    HostAudio render(const HostAudio& input, const HostOptions& options) override;
    void printInfo() const override;
    int32_t latency() const override;

  private:
    float valueFor(int32_t index, const ParameterSetting& setting) const;

    std::unique_ptr<ZOF2_AudioMan> audioMan;
    int sampleRate;
};

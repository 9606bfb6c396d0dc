#pragma once
// Drives one ZOF2_AudioMan linked into the host the way a plug-in adapter does: names the interface,
// engages, sets the sample rate, applies states and parameter settings, and renders blocks.
#include "HostAudio.h"
#include "HostOptions.h"

#include <memory>
#include <string>

class ZOF2_AudioMan;

class EngineHost
{
  public:
    explicit EngineHost(int sampleRate);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Each throws HostError for an unreadable file, an unknown parameter or a bad value.
    void loadStateFile(const std::string& path, int32_t mode);
    void saveStateFile(const std::string& path);
    void apply(const ParameterSetting& setting);

    // Renders the input through the plug-in in blocks of `block` samples.
    HostAudio render(const HostAudio& input, const HostOptions& options);

    // Identity, latency and every parameter, one line each.
    void printInfo() const;
    int32_t latency() const;

  private:
    float valueFor(int32_t index, const ParameterSetting& setting) const;

    std::unique_ptr<ZOF2_AudioMan> audioMan;
    int sampleRate;
};

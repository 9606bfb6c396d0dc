#pragma once
// Drives the plug-in through its VST 2.4 interface only: loads the library, creates the effect with
// our audioMaster, sets it up and resumes it, and passes chunks, parameter values, MIDI, the
// transport and audio the way a VST 2 host does. The interface has no parameter ranges, so --set
// takes the normalised value (0 to 1) and names a parameter as effGetParamName does, "SECTION: NAME".
#include "PluginHost.h"
#include "Vst2Effect.h"
#include "Vst2Library.h"

#include <memory>

class Vst2Host : public PluginHost
{
  public:
    // `path`: the library; empty for the one of this build.
    Vst2Host(const std::string& path, int sampleRate, int block);
    ~Vst2Host() override;

    // States travel as the effect's bank chunk: the state text led by its "#pgm=" line.
    void loadStateFile(const std::string& path, int32_t mode) override;
    void saveStateFile(const std::string& path) override;
    void apply(const ParameterSetting& setting) override;
    HostAudio render(const HostAudio& input, const HostOptions& options) override;
    void printInfo() const override;
    int32_t latency() const override;
    // The editor in an X11 window of this host's, run by its idle calls; says each size the editor
    // asked the host for.
    void showEditor(const HostOptions& options) override;

  private:
    std::unique_ptr<Vst2Library> library;
    std::unique_ptr<Vst2Effect> effect;
};

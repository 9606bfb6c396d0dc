#pragma once
// Loads a .clap file with the dynamic loader and drives its first plug-in only through the CLAP
// interface: init, activate, process with transport, note and parameter events, state save and load,
// parameter info and text. Parameters are named as the plug-in's parameter info gives them: the
// module's section (the text before ": " of the info's module) and the parameter's name.
#include "PluginHost.h"

#include <memory>

class ClapHost : public PluginHost
{
  public:
    // Throws HostError when the file does not load or holds no usable CLAP plug-in.
    explicit ClapHost(const HostOptions& options);
    ~ClapHost() override;

    void loadStateFile(const std::string& path, int32_t mode) override;
    void saveStateFile(const std::string& path) override;
    void apply(const ParameterSetting& setting) override;
    HostAudio render(const HostAudio& input, const HostOptions& options) override;
    void printInfo() const override;
    int32_t latency() const override;
    void showEditor(const HostOptions& options) override;

    struct Session;

  private:
    std::unique_ptr<Session> session;
};

#pragma once
// What zof2-host asks of a loaded plug-in, whatever interface it goes through. Each format has one
// implementation; `openPluginHost` picks it by --format.
#include "HostAudio.h"
#include "HostOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PluginHost
{
  public:
    PluginHost() = default;
    virtual ~PluginHost() = default;
    // A host owns its loaded library and instance.
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Each throws HostError for an unreadable file, an unknown parameter or a bad value.
    // `mode` 0 loads a preset, 1 a saved state.
    virtual void loadStateFile(const std::string& path, int32_t mode) = 0;
    virtual void saveStateFile(const std::string& path) = 0;
    virtual void apply(const ParameterSetting& setting) = 0;

    // Renders the input through the plug-in in blocks of `options.block` samples.
    virtual HostAudio render(const HostAudio& input, const HostOptions& options) = 0;

    // Identity, latency and every parameter, one line each.
    virtual void printInfo() const = 0;
    virtual int32_t latency() const = 0;

    // Opens the plug-in's editor, lets it run a moment and writes its window's pixels to options.pngPath.
    virtual void showEditor(const HostOptions& options);

  protected:
    // How long an editor runs before its picture is taken: the editor command's --seconds, else a moment.
    static int32_t editorRunMs(const HostOptions& options);
    // Writes an editor's picture (opaque 0xAARRGGBB) and says so; throws HostError when it cannot.
    static void writeEditorPicture(const std::string& path, const std::vector<uint32_t>& pixels,
                                   int32_t width, int32_t height);
    // The whole of a state file (mode 1), or of a preset file (mode 0) after the name line "#pgm=" that
    // names the preset after its file, as a host that loads one names it; throws HostError when the file
    // cannot be read.
    static std::string readStateBytes(const std::string& path, int32_t mode);
    // A state file written whole or not at all; throws HostError when it cannot be.
    static void writeStateBytes(const std::string& path, const std::string& bytes);
    // A stepped parameter (steps > 0 between low and high) takes whole steps only: throws HostError
    // naming the setting when the value lies between two.
    static void requireWholeStep(const ParameterSetting& setting, double value, double low, double high,
                                 int32_t steps);
};

// Throws HostError when the plug-in cannot be loaded through the chosen interface.
std::unique_ptr<PluginHost> openPluginHost(const HostOptions& options);

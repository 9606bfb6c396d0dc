#include "PluginHost.h"

#include "ClapHost.h"
#include "EngineHost.h"
#include "HostError.h"
#include "Vst2Host.h"
#include "Vst3Host.h"

void PluginHost::showEditor(const HostOptions&)
{
    throw HostError("the editor opens with --format clap only");
}

std::unique_ptr<PluginHost> openPluginHost(const HostOptions& options)
{
    if (options.format == "engine") return std::make_unique<EngineHost>(options.rate);
    if (options.format == "clap") return std::make_unique<ClapHost>(options);
    if (options.format == "vst3")
        return std::make_unique<Vst3Host>(options.pluginPath, options.rate, options.block);
    if (options.format == "vst2")
        return std::make_unique<Vst2Host>(options.pluginPath, options.rate, options.block);
    throw HostError("unknown format '" + options.format + "'");
}

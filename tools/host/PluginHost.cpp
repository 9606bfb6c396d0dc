#include "PluginHost.h"

#include "ClapHost.h"
#include "EngineHost.h"
#include "HostError.h"

std::unique_ptr<PluginHost> openPluginHost(const HostOptions& options)
{
    if (options.format == "engine") return std::make_unique<EngineHost>(options.rate);
    if (options.format == "clap") return std::make_unique<ClapHost>(options);
    throw HostError("unknown format '" + options.format + "'");
}

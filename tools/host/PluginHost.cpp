#include "PluginHost.h"

#include "EngineHost.h"
#include "HostError.h"

std::unique_ptr<PluginHost> openPluginHost(const HostOptions& options)
{
    if (options.format == "engine") return std::make_unique<EngineHost>(options.rate);
    throw HostError("unknown format '" + options.format + "'");
}

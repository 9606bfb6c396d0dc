#pragma once
// The library's CLAP entry: descriptors for the plug-in definitions and the plug-in factory that
// creates `ZQ_CLAP_Plugin` instances. The exported `clap_entry` record points at these functions.
#include "formats/clap/abi/ClapCore.h"

#include <cstdint>

namespace ZQ_CLAP_Entry
{
inline constexpr char idPrefix[] = "com.q-vo.";

// Builds one descriptor per plug-in definition; the path is not needed. Calls are counted, so a host
// that calls init more than once keeps the descriptors until the matching last deinit.
bool init(const char* pluginPath);
void deinit();
// The plug-in factory for CLAP_PLUGIN_FACTORY_ID, null for any other id.
const void* getFactory(const char* factoryID);

uint32_t pluginCount();
const clap_plugin_descriptor* descriptor(uint32_t index);
// Null unless the host's CLAP version is compatible with ours and the id names a definition.
const clap_plugin* createPlugin(const clap_host* host, const char* pluginID);
} // namespace ZQ_CLAP_Entry

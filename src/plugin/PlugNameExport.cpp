// The product name of a plug-in definition, exported by name for installers and tools.
#include "audioman/ZQ_PluginDefinition.h"
#include "foundation/ZQ_Log.h"

#include <cstdint>

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

// Null for an index without a definition, so a tool's wrong guess cannot read past the table.
ZQ_EXPORT const char* getPlugName(int32_t index)
{
    ZQ_STD::logPrintf("getPlugName %d", index);
    if (index < 0 || index >= ZQ_PluginDefinition::count()) return nullptr;
    return ZQ_PluginDefinition::table()[index].name;
}

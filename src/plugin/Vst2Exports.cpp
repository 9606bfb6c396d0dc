// The VST 2.4 way into the library: VSTPluginMain, the same entry under the name "main" that older
// Linux hosts look up, and the build number.
#include "formats/vst2/ZQ_VST_Entry.h"
#include "formats/vst2/ZQ_VST_base.h"

#include <cstdint>

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

ZQ_EXPORT AEffect* VSTPluginMain(audioMasterCallback hostCallback)
{
    return ZQ_VST_Entry::createEffect(hostCallback);
}

// C++ allows no function `main` of this type, so the symbol is an alias made by the tool chain.
ZQ_EXPORT AEffect* vstMainAlias(audioMasterCallback) __asm__("main") __attribute__((alias("VSTPluginMain")));

ZQ_EXPORT int32_t getBuildNo()
{
    return ZQ_VST_base::buildNumber;
}

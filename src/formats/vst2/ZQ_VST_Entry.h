#pragma once
// What the library's VST 2.4 entry does: asks whether a host is there and creates the effect.
#include "formats/vst2/abi/AEffect.h"

namespace ZQ_VST_Entry
{
// Null when the host answers audioMasterVersion with 0 or the effect cannot be made; nothing is
// created then.
AEffect* createEffect(audioMasterCallback hostCallback);
} // namespace ZQ_VST_Entry

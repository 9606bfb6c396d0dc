#pragma once
// What the library's ACF entries do (formats/aax/abi/AAX_ACF.h describes the calls).
#include "formats/aax/abi/AAX_ACF.h"

namespace ZQ_AAX_Entry
{
AAX_Result registerPlugin(AAX_ICollection* collection);
AAX_Result registerComponent();
AAX_Result getClassFactory(const void* classID, void** factory);
AAX_Result canUnloadNow();
AAX_Result startup();
AAX_Result shutdown();
AAX_Result getSDKVersion(uint64_t* version);
} // namespace ZQ_AAX_Entry

#include "formats/aax/ZQ_AAX_Entry.h"

#include "formats/aax/ZQ_AAX_Describe.h"
#include "formats/aax/ZQ_AAX_Parameters.h"

namespace ZQ_AAX_Entry
{
AAX_Result registerPlugin(AAX_ICollection* collection)
{
    return GetEffectDescriptions(collection);
}

AAX_Result registerComponent()
{
    return AAX_SUCCESS;
}

AAX_Result getClassFactory(const void*, void** factory)
{
    if (factory) *factory = nullptr;
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result canUnloadNow()
{
    return ZQ_AAX_Parameters::liveInstances() == 0 ? 0 : 1;
}

AAX_Result startup()
{
    return AAX_SUCCESS;
}

AAX_Result shutdown()
{
    return AAX_SUCCESS;
}

AAX_Result getSDKVersion(uint64_t* version)
{
    if (!version) return AAX_ERROR_NULL_OBJECT;
    *version = AAX_DeclarationsVersion;
    return AAX_SUCCESS;
}
} // namespace ZQ_AAX_Entry

// The AAX way into the library: the seven ACF entries (formats/aax/abi/AAX_ACF.h).
#include "formats/aax/ZQ_AAX_Entry.h"

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

ZQ_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection)
{
    return ZQ_AAX_Entry::registerPlugin(collection);
}

ZQ_EXPORT AAX_Result ACFRegisterComponent()
{
    return ZQ_AAX_Entry::registerComponent();
}

ZQ_EXPORT AAX_Result ACFGetClassFactory(const void* classID, void** factory)
{
    return ZQ_AAX_Entry::getClassFactory(classID, factory);
}

ZQ_EXPORT AAX_Result ACFCanUnloadNow()
{
    return ZQ_AAX_Entry::canUnloadNow();
}

ZQ_EXPORT AAX_Result ACFStartup()
{
    return ZQ_AAX_Entry::startup();
}

ZQ_EXPORT AAX_Result ACFShutdown()
{
    return ZQ_AAX_Entry::shutdown();
}

ZQ_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* version)
{
    return ZQ_AAX_Entry::getSDKVersion(version);
}

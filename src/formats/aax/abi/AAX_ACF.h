#pragma once
// The library's seven ACF entries as our glue defines them. All are C functions with default
// visibility, called by the host on its main thread with the System V x86-64 calling convention;
// every object they pass is one of the abstract classes of AAX_Interfaces.h.
//
// ACFStartup once after loading and ACFShutdown once before unloading; ACFCanUnloadNow answers 0
// while no effect instance lives and 1 otherwise. ACFRegisterPlugin receives the host's collection
// and describes every effect of the library into it (a plug-in's GetEffectDescriptions); the host
// then creates instances through the registered proc pointers, so there are no further components to
// register and no class factory: ACFRegisterComponent does nothing and ACFGetClassFactory gives none.
// ACFGetSDKVersion reports the version of these declarations.
#include "formats/aax/abi/AAX_Interfaces.h"

extern "C"
{
    using ACFRegisterPluginProc = AAX_Result (*)(AAX_ICollection* collection);
    using ACFRegisterComponentProc = AAX_Result (*)();
    using ACFGetClassFactoryProc = AAX_Result (*)(const void* classID, void** factory);
    using ACFCanUnloadNowProc = AAX_Result (*)();
    using ACFStartupProc = AAX_Result (*)();
    using ACFShutdownProc = AAX_Result (*)();
    using ACFGetSDKVersionProc = AAX_Result (*)(uint64_t* version);
}

// major << 32 | minor: what ACFGetSDKVersion reports.
constexpr uint64_t AAX_DeclarationsVersion = uint64_t(2) << 32 | 4;

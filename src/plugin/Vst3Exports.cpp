// The VST 3 way into the library: the factory and the module entry and exit functions a host calls
// around it (InitDll/ExitDll by name, ModuleEntry/ModuleExit on Linux).
#include "formats/vst3/ZQ_VST3_Factory.h"

#define ZQ_EXPORT extern "C" __attribute__((visibility("default")))

ZQ_EXPORT vst3::IPluginFactory* GetPluginFactory()
{
    return ZQ_VST3_Factory::acquire();
}

// Nothing to count: the library holds no state that entry and exit would set up or tear down.
ZQ_EXPORT bool InitDll()
{
    return true;
}

ZQ_EXPORT bool ExitDll()
{
    return true;
}

ZQ_EXPORT bool ModuleEntry(void*)
{
    return true;
}

ZQ_EXPORT bool ModuleExit()
{
    return true;
}

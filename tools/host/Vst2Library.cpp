#include "Vst2Library.h"

#include "HostError.h"

#include <dlfcn.h>

Vst2Library::Vst2Library(const std::string& path)
{
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        const char* why = dlerror();
        throw HostError("cannot load '" + path + "': " + (why ? why : "unknown error"));
    }
    void* found = symbol("VSTPluginMain");
    if (!found) found = symbol("main");
    if (!found)
    {
        dlclose(library);
        throw HostError("'" + path + "' is no VST 2 plug-in (VSTPluginMain missing)");
    }
    entryProc = reinterpret_cast<Vst2Effect::EntryProc>(found);
}

Vst2Library::~Vst2Library()
{
    dlclose(library);
}

void* Vst2Library::symbol(const char* name) const
{
    return dlsym(library, name);
}

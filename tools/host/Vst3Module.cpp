#include "Vst3Module.h"

#include "HostError.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>

std::string Vst3Module::libraryOf(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path given(path);
    if (!fs::is_directory(given)) return path;
    return (given / "Contents" / "x86_64-linux" / given.stem().concat(".so")).string();
}

Vst3Module::Vst3Module(const std::string& path)
{
    const std::string file = libraryOf(path);
    library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        const char* why = dlerror();
        throw HostError("cannot load '" + file + "': " + (why ? why : "unknown error"));
    }
    using Entry = bool (*)(void*);
    using GetFactory = vst3::IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry>(symbol("ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactory>(symbol("GetPluginFactory"));
    if (!entry || !getFactory)
    {
        dlclose(library);
        throw HostError("'" + file + "' is no VST 3 module (ModuleEntry or GetPluginFactory missing)");
    }
    if (!entry(library) || !(pluginFactory = getFactory()))
    {
        dlclose(library);
        throw HostError("'" + file + "' refused to start");
    }
}

Vst3Module::~Vst3Module()
{
    pluginFactory->release();
    if (auto exit = reinterpret_cast<bool (*)()>(symbol("ModuleExit"))) exit();
    dlclose(library);
}

void* Vst3Module::symbol(const char* name) const
{
    return dlsym(library, name);
}

vst3::PClassInfo Vst3Module::audioClass() const
{
    const vst3::int32 count = pluginFactory->countClasses();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::PClassInfo info{};
        if (pluginFactory->getClassInfo(i, &info) == vst3::kResultOk &&
            std::strncmp(info.category, "Audio Module Class", sizeof info.category) == 0)
            return info;
    }
    throw HostError("the module offers no audio processor class");
}

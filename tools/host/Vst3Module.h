#pragma once
// A VST 3 module loaded from a bundle or a library file: the library, its entry function and its
// factory. Throws HostError when any of them is missing.
#include "formats/vst3/abi/Vst3Base.h"

#include <string>

class Vst3Module
{
  public:
    // `path`: a ".vst3" bundle folder or the library itself.
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    vst3::IPluginFactory* factory() const { return pluginFactory; }
    // Looks up an exported symbol; null when absent.
    void* symbol(const char* name) const;
    // The factory's first class whose category is "Audio Module Class".
    vst3::PClassInfo audioClass() const;

    static std::string libraryOf(const std::string& path);

  private:
    void* library = nullptr;
    vst3::IPluginFactory* pluginFactory = nullptr;
};

#pragma once
// A VST 2.4 plug-in library opened as a Linux host opens one: dlopen, then its VSTPluginMain or,
// from older plug-ins, its "main". Throws HostError when either is missing.
#include "Vst2Effect.h"

#include <string>

class Vst2Library
{
  public:
    explicit Vst2Library(const std::string& path);
    ~Vst2Library();
    Vst2Library(const Vst2Library&) = delete;
    Vst2Library& operator=(const Vst2Library&) = delete;

    Vst2Effect::EntryProc entry() const { return entryProc; }
    // An exported symbol; null when absent.
    void* symbol(const char* name) const;

  private:
    void* library = nullptr;
    Vst2Effect::EntryProc entryProc = nullptr;
};

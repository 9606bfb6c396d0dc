#pragma once
// One NKS preset in memory: sound information, controller assignments, plug-in identification and the
// plug-in's own state bytes.
#include "content/ControllerAssignmentChunk.h"
#include "content/PluginInfoChunk.h"
#include "content/SoundInfoChunk.h"

#include <cstdint>
#include <vector>

class NKS_Data
{
  public:
    NKS_Data() = default;
    NKS_Data(const NKS_Data&) = delete;
    NKS_Data& operator=(const NKS_Data&) = delete;

    // Replaces the state with a copy of the bytes.
    void setPluginState(const char* bytes, uint32_t size);
    const char* getPluginState() const { return pluginState.data(); }
    uint32_t getPluginStateSize() const { return static_cast<uint32_t>(pluginState.size()); }

    SoundInfoChunk soundInfo;
    ControllerAssignmentChunk controllerAssignments;
    PluginInfoChunk pluginInfo;

  private:
    std::vector<char> pluginState;
};

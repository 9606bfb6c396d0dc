#pragma once
// One NKS preset in memory: sound information, controller assignments, plug-in identification and the
// plug-in's own state bytes.
#include "content/ControllerAssignmentChunk.h"
#include "content/PluginInfoChunk.h"
#include "content/SoundInfoChunk.h"

#include <cstdint>
#include <string>
#include <vector>

class NKS_Data
{
  public:
    NKS_Data() = default;
    NKS_Data(const NKS_Data&) = delete;
    NKS_Data& operator=(const NKS_Data&) = delete;

    void setSoundInfoString(MsgPackKeyValuePairDefinition* definition, const std::string& value);
    // Appends while the bank chain holds fewer than 3 names; later names are dropped.
    void addBank(const std::string& name);
    // Replaces the name at index, or appends it past the end; throws IndexOutOfBoundsException above 2.
    void setBank(const std::string& name, int index);
    void addMode(const std::string& mode);
    void addType(const std::string& type);
    void addType(const std::string& type, const std::string& subtype);

    // Replaces the state with a copy of the bytes.
    void setPluginState(const char* bytes, uint32_t size);
    // Replaces the state with size bytes for the caller to fill.
    char* allocPluginState(uint32_t size);
    const char* getPluginState() const { return pluginState.data(); }
    uint32_t getPluginStateSize() const { return static_cast<uint32_t>(pluginState.size()); }

    SoundInfoChunk soundInfo;
    ControllerAssignmentChunk controllerAssignments;
    PluginInfoChunk pluginInfo;

  private:
    std::vector<char> pluginState;
};

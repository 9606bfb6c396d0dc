#pragma once
// The plug-in identification of an NKS preset ("PLID"): the plug-in identifier as "VST.magic".
#include "content/MsgPackChunk.h"

class PluginInfoChunk : public MsgPackChunk
{
  public:
    PluginInfoChunk();

    // True when "VST.magic" is set.
    bool validate() override;
    bool unpackArray(const std::string&, const msgpack::object&) override { return false; }
};

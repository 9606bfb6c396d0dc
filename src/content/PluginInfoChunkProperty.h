#pragma once
// Keys of the plug-in identification chunk ("PLID").
#include "content/MsgPackKeyValuePairDefinition.h"

class PluginInfoChunkProperty : public MsgPackKeyValuePairDefinition
{
  public:
    static PluginInfoChunkProperty VSTmagic; // "VST.magic"

    // The table; filled on first use, which is its construction.
    static PluginInfoChunkProperty& table();

  private:
    using MsgPackKeyValuePairDefinition::MsgPackKeyValuePairDefinition;
    void registerValues() override;
};

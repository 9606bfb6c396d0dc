#pragma once
// Keys of the sound information chunk ("NISI").
#include "content/MsgPackKeyValuePairDefinition.h"

class SoundInfoChunkProperty : public MsgPackKeyValuePairDefinition
{
  public:
    static SoundInfoChunkProperty author, name, comment, vendor, deviceType, UUID, uuid, bankchain, types,
        modes;

    // The table; filled on first use, which is its construction.
    static SoundInfoChunkProperty& table();

  private:
    using MsgPackKeyValuePairDefinition::MsgPackKeyValuePairDefinition;
    void registerValues() override;
};

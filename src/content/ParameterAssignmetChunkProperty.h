#pragma once
// Keys of one controller slot of the controller assignment chunk.
#include "content/MsgPackKeyValuePairDefinition.h"

class ParameterAssignmetChunkProperty : public MsgPackKeyValuePairDefinition
{
  public:
    static ParameterAssignmetChunkProperty id, name, section, autoname, vflag;

    // The table; filled on first use, which is its construction.
    static ParameterAssignmetChunkProperty& table();

  private:
    using MsgPackKeyValuePairDefinition::MsgPackKeyValuePairDefinition;
    void registerValues() override;
};

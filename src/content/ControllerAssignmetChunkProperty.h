#pragma once
// Keys of the controller assignment chunk ("NICA").
#include "content/MsgPackKeyValuePairDefinition.h"

class ControllerAssignmetChunkProperty : public MsgPackKeyValuePairDefinition
{
  public:
    static ControllerAssignmetChunkProperty ni8;

    // The table; filled on first use, which is its construction.
    static ControllerAssignmetChunkProperty& table();

  private:
    using MsgPackKeyValuePairDefinition::MsgPackKeyValuePairDefinition;
    void registerValues() override;
};

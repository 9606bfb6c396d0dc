#pragma once
// One controller slot of a page of the controller assignments: parameter id, name, section, flags.
#include "content/MsgPackChunk.h"

class ParameterAssignmetChunk : public MsgPackChunk
{
  public:
    ParameterAssignmetChunk();

    bool validate() override { return true; }
    bool unpackArray(const std::string&, const msgpack::object&) override { return true; }
};

#pragma once
// The controller assignments of an NKS preset ("NICA"): pages of up to 8 controller slots ("ni8").
#include "content/MsgPackChunk.h"
#include "content/ParameterAssignmetChunk.h"

class ControllerAssignmentChunk : public MsgPackChunk
{
  public:
    using Page = std::vector<ParameterAssignmetChunk>;

    ControllerAssignmentChunk();

    // Needs at least one page; two slots of one page in a row may not name the same section.
    bool validate() override;
    bool unpackArray(const std::string& key, const msgpack::object& value) override;

    std::vector<Page> pages;
};

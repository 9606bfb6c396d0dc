#pragma once
// The controller assignments of an NKS preset ("NICA"): pages of up to 8 controller slots ("ni8").
#include "content/MsgPackChunk.h"
#include "content/ParameterAssignmetChunk.h"

struct ZQ_ControllerLayoutPage;

class ControllerAssignmentChunk : public MsgPackChunk
{
  public:
    using Page = std::vector<ParameterAssignmetChunk>;
    static constexpr std::size_t slotsPerPage = 8;

    ControllerAssignmentChunk();
    // One page of 8 slots per layout page, filled in layout order; the slots no parameter takes stay
    // "unassigned". Throws IndexOutOfBoundsException for a page of more than 8 parameters.
    explicit ControllerAssignmentChunk(const std::vector<ZQ_ControllerLayoutPage>& layout);

    // Needs at least one page; two slots of one page in a row may not name the same section.
    bool validate() override;
    bool unpackArray(const std::string& key, const msgpack::object& value) override;
    // Validates first; each page as an array of the slots it holds.
    int pack(std::string& out) override;

    std::vector<Page> pages;
};

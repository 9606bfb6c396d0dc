#include "content/ControllerAssignmentChunk.h"

#include "content/ControllerAssignmetChunkProperty.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/ZQ_Exception.h"
#include "content/formatString.h"

#include <algorithm>

namespace
{
constexpr std::size_t slotsPerPage = 8;
}

ControllerAssignmentChunk::ControllerAssignmentChunk()
    : MsgPackChunk(ControllerAssignmetChunkProperty::table())
{
}

bool ControllerAssignmentChunk::validate()
{
    if (pages.empty()) throw ValueNotSetException("no pages!");
    for (Page& page : pages)
    {
        std::string lastSection;
        for (ParameterAssignmetChunk& slot : page)
        {
            if (!slot.doValidateState()) return false;
            if (!slot.findPair(&ParameterAssignmetChunkProperty::section)) continue;
            const std::string section = slot.getStringValue(&ParameterAssignmetChunkProperty::section);
            if (!lastSection.empty() && lastSection == section)
                throw NotStandardConformException(formatString(
                    "Two controllers with same section name \"%s\" next to each other, on the same page. "
                    "NI really doesn't like that.. Death by snu snu!!",
                    section.c_str()));
            lastSection = section;
        }
    }
    return true;
}

bool ControllerAssignmentChunk::unpackArray(const std::string& key, const msgpack::object& value)
{
    if (key != "ni8") return true;
    for (const auto& slots : value.as<std::vector<std::vector<msgpack::object>>>())
    {
        Page& page = pages.emplace_back();
        for (std::size_t i = 0; i < std::min(slots.size(), slotsPerPage); ++i)
        {
            ParameterAssignmetChunk& slot = page.emplace_back();
            slot.setStringValue(&ParameterAssignmetChunkProperty::name, "unassigned");
            slot.parseMap(slots[i]);
        }
    }
    return true;
}

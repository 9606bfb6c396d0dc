#include "content/ControllerAssignmentChunk.h"

#include "content/ControllerAssignmetChunkProperty.h"
#include "content/MsgPackOldFormat.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/ZQ_Exception.h"
#include "content/formatString.h"
#include "engine/ZQ_ControllerLayout.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>

namespace
{
using Property = ParameterAssignmetChunkProperty;

void fillSlot(ParameterAssignmetChunk& slot, const ZQ_ControllerLayoutParameter& parameter,
              const ZQ_ControllerLayoutPageSection& section, const ZQ_ControllerLayoutPage& page, bool& first)
{
    if (parameter.parameter)
    {
        slot.setIntValue(&Property::id, parameter.parameter->publishedIndex);
        slot.setStringValue(&Property::name, parameter.name);
        if (first) slot.setStringValue(&Property::section, section.name);
        first = false;
        ZQ_STD::logPrintf("added %s to section %s on page %s", parameter.name.c_str(), section.name.c_str(),
                          page.name.c_str());
    }
    else
    {
        slot.setStringValue(&Property::name, "unset");
        ZQ_STD::logPrintf("added empty controller slot section %s on page %s", section.name.c_str(),
                          page.name.c_str());
    }
    slot.setBoolValue(&Property::autoname, false);
    slot.setBoolValue(&Property::vflag, false);
}
} // namespace

ControllerAssignmentChunk::ControllerAssignmentChunk()
    : MsgPackChunk(ControllerAssignmetChunkProperty::table())
{
}

ControllerAssignmentChunk::ControllerAssignmentChunk(const std::vector<ZQ_ControllerLayoutPage>& layout)
    : ControllerAssignmentChunk()
{
    for (std::size_t pageIndex = 0; pageIndex < layout.size(); ++pageIndex)
    {
        const ZQ_ControllerLayoutPage& page = layout[pageIndex];
        Page& slots = pages.emplace_back(slotsPerPage);
        for (ParameterAssignmetChunk& slot : slots)
            slot.setStringValue(&Property::name, "unassigned");
        std::size_t i = 0;
        for (const ZQ_ControllerLayoutPageSection& section : page.sections)
        {
            bool first = true;
            for (const ZQ_ControllerLayoutParameter& parameter : section.parameters)
            {
                if (i >= slotsPerPage)
                {
                    ZQ_STD::logPrintf("Too many param on page %d, param %d", int(pageIndex), int(i));
                    throw IndexOutOfBoundsException(
                        formatString("Error: index %d out of bounds, only 8 params exist", int(i)));
                }
                fillSlot(slots[i++], parameter, section, page, first);
            }
        }
    }
}

int ControllerAssignmentChunk::pack(std::string& out)
{
    doValidateState();
    const std::size_t start = out.size();
    packMapHeader(out, 1);
    packString(out, "ni8");
    packArrayHeader(out, static_cast<uint32_t>(pages.size()));
    for (Page& page : pages)
    {
        // A page read from a file may hold fewer than 8 slots: its header counts what follows.
        packArrayHeader(out, static_cast<uint32_t>(page.size()));
        for (ParameterAssignmetChunk& slot : page)
            slot.pack(out);
    }
    return static_cast<int>(out.size() - start);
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

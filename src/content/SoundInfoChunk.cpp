/*
 * Packs and unpacks the sound information as a msgpack map. Plain properties go through the base
 * class, while the bank chain, types and modes live in vectors that pack writes itself and
 * unpackArray fills by key.
 */
#include "content/SoundInfoChunk.h"

#include "content/MsgPackOldFormat.h"
#include "content/SoundInfoChunkProperty.h"
#include "content/ZQ_Exception.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>

namespace
{
void appendStrings(const msgpack::object& array, std::vector<std::string>& list)
{
    // Converts the whole array before appending, so an element that is no string throws with list
    // unchanged.
    for (const std::string& text : array.as<std::vector<std::string>>())
        list.push_back(text);
}

void packStrings(std::string& out, const std::vector<std::string>& list)
{
    packArrayHeader(out, static_cast<uint32_t>(list.size()));
    for (const std::string& text : list)
        packString(out, text);
}
} // namespace

SoundInfoChunk::SoundInfoChunk() : MsgPackChunk(SoundInfoChunkProperty::table()) {}

bool SoundInfoChunk::validate()
{
    if (bankChain.empty() || bankChain.front().empty())
        throw ValueNotSetException("bankChain has to have at least one entry\n");
    return true;
}

int SoundInfoChunk::pack(std::string& out)
{
    // Comes before the first write, so a failed validation leaves out as it was.
    doValidateState();
    const std::size_t start = out.size();
    // The header states the entry count up front, so it must match the blocks below: three
    // properties and types but no modes give 3 + 1 + 1 + 0 = 5.
    packMapHeader(out, static_cast<uint32_t>(getPairs().size() + 1 + !types.empty() + !modes.empty()));
    packProperties(out);
    packString(out, "bankchain");
    packStrings(out, bankChain);
    if (!types.empty())
    {
        packString(out, "types");
        packArrayHeader(out, static_cast<uint32_t>(types.size()));
        for (const std::vector<std::string>& entry : types)
            packStrings(out, entry);
    }
    if (!modes.empty())
    {
        packString(out, "modes");
        packStrings(out, modes);
    }
    return static_cast<int>(out.size() - start);
}

bool SoundInfoChunk::unpackArray(const std::string& key, const msgpack::object& value)
{
    if (key == "bankchain")
        appendStrings(value, bankChain);
    else if (key == "modes")
        appendStrings(value, modes);
    else if (key == "types")
    {
        for (const auto& inner : value.as<std::vector<std::vector<msgpack::object>>>())
        {
            std::vector<std::string>& entry = types.emplace_back();
            // Keeps at most type and subtype: ["Bass", "Sub", "x"] becomes "Bass", "Sub". Further
            // elements are never converted, so they may be of another type.
            for (std::size_t i = 0; i < std::min<std::size_t>(inner.size(), 2); ++i)
                entry.push_back(inner[i].as<std::string>());
        }
    }
    else
    {
        ZQ_STD::logPrintf("%s", ("Error: unexpected array, key " + key).c_str());
        return false;
    }
    return true;
}

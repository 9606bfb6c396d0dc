#pragma once
// The chunk list of a VST 3 preset file (".vstpreset"): a 48-byte header ("VST3", version, class id
// of 32 characters, the list's offset) and, at that offset, "List", an entry count and entries of
// four-character id, offset and size, all little-endian. Nothing outside the given bytes is read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct VstPresetChunk
{
    uint32_t id = 0; // the four characters, first in the lowest byte as they stand in the file
    uint64_t offset = 0;
    uint64_t size = 0;
};

// The entries; none when the header or the list does not fit in the bytes or carries the wrong tag.
std::optional<std::vector<VstPresetChunk>> readVstPresetChunks(const uint8_t* bytes, size_t size);
// The entry with that id ("Comp", "Cont"...), or none.
const VstPresetChunk* findVstPresetChunk(const std::vector<VstPresetChunk>& chunks, const char (&id)[5]);
// Whether the entry's range lies inside bytes of that size.
bool isInside(const VstPresetChunk& chunk, size_t size);

#include "presets/browser/VstPresetChunks.h"

#include <cstring>

namespace
{
constexpr size_t headerSize = 48;
constexpr size_t listOffsetAt = 40;
constexpr size_t listHeaderSize = 8;
constexpr size_t entrySize = 20;

uint32_t tagOf(const char (&id)[5])
{
    uint32_t tag;
    std::memcpy(&tag, id, sizeof tag);
    return tag;
}

template <typename Number> Number readLittleEndian(const uint8_t* at)
{
    Number value = 0;
    for (size_t byte = sizeof(Number); byte-- > 0;)
        value = Number(value << 8 | at[byte]);
    return value;
}
} // namespace

bool isInside(const VstPresetChunk& chunk, size_t size)
{
    return chunk.offset <= size && chunk.size <= size - chunk.offset;
}

std::optional<std::vector<VstPresetChunk>> readVstPresetChunks(const uint8_t* bytes, size_t size)
{
    if (size < headerSize || std::memcmp(bytes, "VST3", 4) != 0) return std::nullopt;
    const uint64_t listOffset = readLittleEndian<uint64_t>(bytes + listOffsetAt);
    if (listOffset > size || size - listOffset < listHeaderSize) return std::nullopt;
    const uint8_t* list = bytes + listOffset;
    if (std::memcmp(list, "List", 4) != 0) return std::nullopt;
    const int32_t count = int32_t(readLittleEndian<uint32_t>(list + 4));
    const size_t room = (size - listOffset - listHeaderSize) / entrySize;
    if (count < 0 || size_t(count) > room) return std::nullopt;

    std::vector<VstPresetChunk> chunks(static_cast<size_t>(count));
    for (size_t index = 0; index < chunks.size(); ++index)
    {
        const uint8_t* entry = list + listHeaderSize + index * entrySize;
        chunks[index].id = readLittleEndian<uint32_t>(entry);
        chunks[index].offset = readLittleEndian<uint64_t>(entry + 4);
        chunks[index].size = readLittleEndian<uint64_t>(entry + 12);
    }
    return chunks;
}

const VstPresetChunk* findVstPresetChunk(const std::vector<VstPresetChunk>& chunks, const char (&id)[5])
{
    for (const VstPresetChunk& chunk : chunks)
        if (chunk.id == tagOf(id)) return &chunk;
    return nullptr;
}

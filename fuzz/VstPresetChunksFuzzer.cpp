// Reads arbitrary bytes as the chunk list of a ".vstpreset" file, as loading one does. Nothing
// outside the bytes may be read, and the entries the list gives are those the loader then checks.
#include "presets/browser/VstPresetChunks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past its end is a sanitizer report.
    const std::vector<uint8_t> bytes(data, data + size);
    const auto chunks = readVstPresetChunks(bytes.data(), bytes.size());
    if (!chunks) return 0;
    for (const char* id : {"Comp", "Cont", "Info"})
    {
        const char name[5] = {id[0], id[1], id[2], id[3], 0};
        if (const VstPresetChunk* chunk = findVstPresetChunk(*chunks, name); chunk && isInside(*chunk, size))
        {
            volatile uint8_t last = chunk->size ? bytes[chunk->offset + chunk->size - 1] : 0;
            (void)last;
        }
    }
    return 0;
}

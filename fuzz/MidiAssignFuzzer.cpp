// Reads arbitrary text as the MIDI assign file against the product's parameters, then writes every
// item back as a line, as the editor and InterCom do with what the file gave them.
#include "FuzzProduct.h"

#include "params/MidiAssignMap.h"
#include "params/ZQ_MidiAssignFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZOF2_AudioMan& product = fuzzProduct();
    const std::string text(reinterpret_cast<const char*>(data), size);
    MidiAssignMap map;
    parseMidiAssignText(text.c_str(), &map, &product);
    char line[ZQ_MidiAssign::lineCapacity];
    if (map.count < 0 || map.count > MidiAssignMap::maxItems) __builtin_trap();
    for (int32_t i = 0; i < map.count; ++i)
    {
        const int32_t length = formatMidiAssignLine(line, sizeof line, map.items[i], &product);
        if (length < 0 || size_t(length) >= sizeof line) __builtin_trap();
    }
    return 0;
}

// Parses arbitrary bytes as a tuning file, as a dropped or browsed ".tun" file is read: every pitch the
// table ends with must be a finite number.
#include "presets/database/ZQ_TuningFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // the reader takes a C string
    TuningTable table;
    parseTuningText(table, text.c_str());
    for (int note = 0; note < int(table.size()); ++note)
        if (!std::isfinite(clampedTuningValue(table, note))) __builtin_trap();
    return 0;
}

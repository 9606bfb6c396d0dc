#include "gui/presets/PresetListKey.h"

#include <cctype>
#include <cstdint>

std::string presetListShortName(const char* key)
{
    std::string name = key ? key : "";
    while (!name.empty() && (std::isdigit(uint8_t(name.back())) || name.back() == ' '))
        name.pop_back();
    return name;
}

#include "gui/presets/TextCut.h"

#include <algorithm>

std::string cutAtCharacter(const std::string& text, size_t maxBytes)
{
    size_t length = std::min(text.size(), maxBytes);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

#include "gui/base/ZQ_Font.h"

#include "foundation/ZQ_Unicode.h"

#include <algorithm>

namespace
{
// File names are UTF-8 bytes here; whatever the locale, they widen without throwing.
std::wstring widen(const std::string& text)
{
    std::wstring wide;
    for (size_t at = 0; at < text.size();)
    {
        int32_t length = 0;
        const uint32_t character = ZQ_STD::decodeUtf8Char(text.c_str() + at, &length);
        wide.push_back(wchar_t(character));
        at += size_t(std::max(length, 1));
    }
    return wide;
}
} // namespace

ZQ_Font::ZQ_Font(const std::filesystem::path& file) : ZQ_GuiObject(nullptr), path(widen(file.native()))
{
    setObjectFlags(fontFlags);
    const std::string stem = file.stem().native();
    size_t length = std::min(stem.size(), nameSize - 1);
    // Never half a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (length > 0 && length < stem.size() && (uint8_t(stem[length]) & 0xC0) == 0x80)
        --length;
    setName(stem.substr(0, length));
}

#include "gui/agg/ZQ_AGG_TextCopy.h"

#include <cstdint>
#include <cstring>
#include <string>

size_t utf8PrefixLength(std::string_view text, size_t limit)
{
    if (text.size() <= limit) return text.size();
    size_t length = limit;
    // Back over the continuation bytes of a character the limit would split.
    while (length > 0 && (uint8_t(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

bool copyUtf8Cut(std::string_view text, char* out, size_t capacity)
{
    if (capacity == 0) return !text.empty();
    const size_t length = utf8PrefixLength(text, capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
    return length < text.size();
}

void expandLineEnds(const char* text, size_t maxBytes, char* out, size_t capacity)
{
    std::string expanded;
    for (size_t i = 0; i < maxBytes && text[i]; ++i)
    {
        if (text[i] == '\r' || text[i] == '\n')
        {
            if (text[i] == '\r' && i + 1 < maxBytes && text[i + 1] == '\n') ++i;
            expanded += "\r\n";
        }
        else
            expanded += text[i];
    }
    copyUtf8Cut(expanded, out, capacity);
}

void copyToTarget(const char* text, char* out, size_t capacity)
{
    std::string single;
    for (size_t i = 0; text[i]; ++i)
    {
        const char c = text[i];
        if (c != '\r' && c != '\n')
        {
            single += c;
            continue;
        }
        const char pair = c == '\r' ? '\n' : '\r';
        if (text[i + 1] == pair) ++i;
        single += '\n';
    }
    copyUtf8Cut(single, out, capacity);
}

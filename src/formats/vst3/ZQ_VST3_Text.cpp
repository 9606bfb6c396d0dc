#include "formats/vst3/ZQ_VST3_Text.h"

#include <cstring>

namespace ZQ_VST3_Text
{
void widen(vst3::char16* target, size_t capacity, const char* text)
{
    if (!target || capacity == 0) return;
    size_t n = 0;
    for (; text && text[n] && n + 1 < capacity; ++n)
        target[n] = vst3::char16(uint8_t(text[n]));
    target[n] = 0;
}

void narrow(char* target, size_t capacity, const vst3::char16* text)
{
    if (!target || capacity == 0) return;
    size_t n = 0;
    for (; text && text[n] && n + 1 < capacity; ++n)
        target[n] = text[n] < 0x100 ? char(uint8_t(text[n])) : '?';
    target[n] = 0;
}

void copyField(char* target, size_t capacity, const char* text)
{
    if (!target || capacity == 0) return;
    std::memset(target, 0, capacity);
    if (text) std::strncpy(target, text, capacity - 1);
}
} // namespace ZQ_VST3_Text

#pragma once
// Reading code points out of NUL-terminated UTF-16 text.

namespace ZQ_STD
{
// The code point at text, which it moves past; a lone surrogate reads as U+FFFD. text must not be at
// its NUL.
inline char32_t nextUtf16CodePoint(const char16_t*& text)
{
    char32_t unit = *text++;
    if (unit >= 0xD800 && unit <= 0xDBFF && *text >= 0xDC00 && *text <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (*text++ - 0xDC00);
    if (unit >= 0xD800 && unit <= 0xDFFF) return 0xFFFD;
    return unit;
}
} // namespace ZQ_STD

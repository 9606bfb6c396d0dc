/*
 * Converts single-byte text to UTF-8, decodes single UTF-8 characters and shortens UTF-8 text
 * without splitting a grapheme cluster. toUtf8 looks up the bytes from 0x80 on in one of two
 * constant tables. truncateUtf8 first has decompose validate and normalise its text, and then
 * walks the result by code points. decodeUtf8Char works on its own: it logs malformed input and
 * still returns a value.
 */
#include "foundation/ZQ_Unicode.h"

#include "foundation/ZQ_Log.h"

#include <cstdlib>
#include <iterator>
#include <utf8.h>
#include <utf8proc.h>

namespace ZQ_STD
{
namespace
{
// Code points of the bytes 0x80 to 0xFF; Apple's published mapping, with 0xDB as the euro sign.
constexpr char16_t macRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Can serve as a marker because no byte from 0x80 on maps to code point 0; a NUL byte in the input
// bypasses the tables and is copied.
constexpr char16_t dropped = 0;

// Windows-1252; its unassigned bytes 0x81, 0x8F, 0x90 and 0x9D read as a blank and 0x8D is dropped.
constexpr char16_t windows1252[128] = {
    0x20AC,  0x0020, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    dropped, 0x017D, 0x0020, 0x0020, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161,  0x203A, 0x0153, 0x0020, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7,  0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4,  0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1,  0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE,  0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB,  0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8,  0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5,  0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// The text in normalisation form D; false when it is not valid UTF-8.
bool decompose(const std::string& text, std::string& decomposed)
{
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t length = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
        &mapped, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE));
    // A negative length is an error code, and there is then no buffer to free; on success
    // utf8proc_map has allocated one that belongs to the caller.
    if (length < 0) return false;
    decomposed.assign(reinterpret_cast<const char*>(mapped), static_cast<size_t>(length));
    std::free(mapped);
    return true;
}
} // namespace

uint32_t decodeUtf8Char(const char* text, int32_t* length)
{
    // Where char is signed, bytes from 0x80 on would be negative and pass the ASCII test below.
    auto first = static_cast<unsigned char>(text[0]);
    *length = 1;
    if (first < 0x80) return first;
    // Continuation bytes and 0xF8 upwards cannot start a character. They come back as their own
    // value with length 1, so a caller stepping by length still advances.
    if (first < 0xC0 || first >= 0xF8)
    {
        logPrintf("not a UTF-8 character");
        return first;
    }
    int32_t sequenceLength = first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    // The shift leaves the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, and the
    // value grows from 0x2 over 0x82 to 0x20AC.
    uint32_t value = first & (0x7Fu >> sequenceLength);
    int32_t i = 1;
    for (; i < sequenceLength; ++i)
    {
        auto next = static_cast<unsigned char>(text[i]);
        // Stopping here keeps the read inside the text; length then counts just the bytes before
        // the NUL.
        if (next == 0)
        {
            logPrintf("not a UTF-8 string");
            break;
        }
        if ((next & 0xC0) != 0x80) logPrintf("not a UTF-8 string");
        value = (value << 6) | (next & 0x3F);
    }
    *length = i;
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) logPrintf("not a UTF-8 string");
    return value;
}

// For a positive maxBytes the result is shorter than maxBytes, which leaves room for a NUL: "abc"
// with 3 gives "ab". The result is in decomposed form even when nothing is cut.
std::string truncateUtf8(const std::string& text, size_t maxBytes)
{
    std::string decomposed;
    // Invalid or empty text gives an empty result; past this test the first utf8::next has a valid
    // character to read.
    if (!decompose(text, decomposed) || decomposed.empty()) return {};
    const char* begin = decomposed.data();
    const char* end = begin + decomposed.size();
    const char* it = begin;
    size_t resultLength = 0;
    // Must persist across the loop, as some breaks depend on more than two neighbouring code
    // points, such as those between paired flag symbols.
    utf8proc_int32_t breakState = 0;
    uint32_t previous = utf8::next(it, end);
    while (it != end)
    {
        // Taken before utf8::next moves on, so it marks the start of current, where a cluster may
        // end.
        const char* clusterEnd = it;
        uint32_t current = utf8::next(it, end);
        if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                             static_cast<utf8proc_int32_t>(current), &breakState))
        {
            size_t candidateLength = static_cast<size_t>(clusterEnd - begin);
            // resultLength still holds the end of the last cluster that fitted; it is 0 when the
            // first is already too long.
            if (candidateLength >= maxBytes) return decomposed.substr(0, resultLength);
            resultLength = candidateLength;
        }
        previous = current;
    }
    // No break follows the last cluster, so its end is tested here. An "a" and an accented "e"
    // decompose to 4 bytes; with maxBytes 4 only "a" remains.
    if (decomposed.size() >= maxBytes) return decomposed.substr(0, resultLength);
    return decomposed;
}

std::string toUtf8(const char* text, size_t length, int32_t encoding)
{
    const char16_t* table = encoding == kEncodingMacRoman      ? macRoman
                            : encoding == kEncodingWindows1252 ? windows1252
                                                               : nullptr;
    // Any other encoding value copies the bytes unchanged and unchecked.
    if (!table) return std::string(text, length);
    std::string converted;
    // Only a starting size: one table byte can become three, as 0x80 in Windows-1252 does with E2
    // 82 AC.
    converted.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
            converted += static_cast<char>(byte);
        else if (char16_t codePoint = table[byte - 0x80]; codePoint != dropped)
            utf8::append(static_cast<uint32_t>(codePoint), std::back_inserter(converted));
    }
    return converted;
}
} // namespace ZQ_STD

#pragma once
// UTF-8 decoding, grapheme-safe truncation and the conversion of legacy 8-bit texts to UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQ_STD
{
// The 8-bit encodings that old state texts and preset files were written in.
enum LegacyEncoding : int32_t
{
    kEncodingMacRoman = 1,
    kEncodingWindows1252 = 2,
};

// Decodes one UTF-8 sequence and stores its length in bytes. Malformed input is logged and decoded
// all the same; a sequence cut short by the NUL ends before it.
uint32_t decodeUtf8Char(const char* text, int32_t* length);

// The longest run of whole grapheme clusters of the text, in normalisation form D, that stays strictly
// below maxBytes bytes; empty when the text is not valid UTF-8.
std::string truncateUtf8(const std::string& text, size_t maxBytes);

// Converts length bytes of Mac OS Roman or Windows-1252 text to UTF-8; any other encoding copies them.
std::string toUtf8(const char* text, size_t length, int32_t encoding);
} // namespace ZQ_STD

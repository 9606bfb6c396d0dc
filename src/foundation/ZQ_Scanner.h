#pragma once
// The positional scanner: reads values out of a text into variables given by pointer. Ordinary format
// characters are not compared, each only steps over one character of the text; blanks and tabs are
// skipped at the start and before each conversion.
//   %d int32 ("-" and digits)   %u int32 (digits)   %x %X int32 (hex digits)
//   %c char (not consumed)      %f float ("-", digits, "." or "," and digits; no exponent)
//   %s char buffer: up to the end of the text or the format character after the letter, NUL added;
//      "%31s" stores at most 31 characters (the rest up to the stop character is skipped).
// A null pointer skips its conversion. Returns the conversions carried out; more conversions than
// pointers throw "Error in getNextPtr".
#include <cstdint>

namespace ZQ_STD
{
std::int32_t SScanf(const char* text, const char* format, ...);
}

#pragma once
// Checks a state text that a host hands back, whole, before any of it is applied: a text that is cut
// short, damaged or not a state of this product is refused, so that the instance keeps its state
// rather than taking half of another.
#include <cstdint>
#include <optional>
#include <string>

class ZQ_ParaMan;

namespace ZQ_StateCheck
{
constexpr int32_t maxBlobSize = 1000000;

// None when the text may be loaded; otherwise why not, for the log. A whole text ends with its
// terminating zero within `length` bytes (a raw chunk blob may follow it), names this product (or one
// a preset adapter imports) in its "#ZQ" line, holds at least one module section, and its binary
// section, when it has one, decodes with its checksum into chunks that fill the declared size. Each
// line of a module section reads as the reader will read it: keys and section names in printable
// characters, every value of a known parameter whole in its parameter's form (a number, a whole
// number or one of its value names, text in UTF-8); a damaged line is named by number and content.
std::optional<std::string> refusal(const char* text, int32_t length, ZQ_ParaMan& manager);
} // namespace ZQ_StateCheck

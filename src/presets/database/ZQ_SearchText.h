#pragma once
// Text routines of the searches: trimming and splitting of typed commands, and the ID lists that the
// search tables store as text ("10001,10020").
#include <cstdint>
#include <string>
#include <vector>

namespace ZQ_Presets
{
// Without leading and trailing space, tab, line feed, vertical tab, form feed and carriage return.
std::string trimWhiteSpace(const std::string& text);

// The stretches between matches of the regular expression, each trimmed of white space. An empty text
// gives none; a leading or inner empty stretch counts, an empty one after the last match does not.
std::vector<std::string> splitTrimmed(const std::string& text, const std::string& pattern);

// The comma-separated decimal IDs; empty for an empty text. A piece that is no number throws
// std::invalid_argument, one out of range std::out_of_range.
std::vector<int64_t> parseTagList(const std::string& text);

// The IDs in decimal with the separator between them.
std::string joinTagList(const std::vector<int64_t>& tagIDs, const std::string& separator);
} // namespace ZQ_Presets

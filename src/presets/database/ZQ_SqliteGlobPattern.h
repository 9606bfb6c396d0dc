#pragma once
// Text that matches itself inside a GLOB pattern.
#include <string>

namespace ZQ_Sqlite
{
// Doubles single quotes (the result goes between single quotes), then writes "[" as "[[]" and "]" as
// "[]]"; "*" and "?" are copied as they are.
std::string escapeGlobPattern(const std::string& text);

// For a pattern bound as a parameter: "[", "]", "*" and "?" (all legal in folder names) each written as
// a one-character set; quotes stay as they are.
std::string escapeGlobLiteral(const std::string& text);
} // namespace ZQ_Sqlite

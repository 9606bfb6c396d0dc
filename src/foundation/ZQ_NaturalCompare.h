#pragma once
// Natural-order comparison of names and paths, as the preset lists sort them.
#include <cstdint>
#include <string>

namespace ZQ_STD
{
// Below, equal to or above 0: runs of decimal digits compare by their value, all else by code point
// with case ignored.
int32_t naturalCompare(const char16_t* a, const char16_t* b);

// The same on UTF-8 texts; bytes that are not valid UTF-8 compare as U+FFFD.
int32_t naturalCompare(const std::string& a, const std::string& b);
} // namespace ZQ_STD

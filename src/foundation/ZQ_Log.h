#pragma once
// The debug log: one printf-like entry used by every subsystem.
#include <string_view>

namespace ZQ_STD
{
// Formats with the framework's own conversions and writes one message to the log.
void logPrintf(const char* format, ...);

// Formats through fmt's "{}" placeholders and logs the result as literal text.
void logFormatted(std::string_view format, std::string_view first, std::string_view second);
} // namespace ZQ_STD

#pragma once
// The debug log: the formatter's conversions plus %v, written line by line to "ZOF2.data.log" on the
// desktop when the user set one up there (the file itself, or a "q-vo-log" folder to hold it), else
// to the debugger output. At most 100,001 messages per process; later ones are dropped. On a thread
// inside a ZQ_STD::LogRing scope (the audio thread) messages go to that ring instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace ZQ_STD
{
class ArgList;

// Formats with the framework's own conversions and writes one message to the log.
void logPrintf(const char* format, ...);

// Writes one message from a packed list. Conversions as ZQ_STD::sprintf, but %f and "%.Nf" print
// "inf" or "NaN" for values that are not finite in single precision, and %v prints the four floats
// a pointer points to.
void writeLog(const char* format, ArgList& list);

// Writes one message that is formatted already, as writeLog writes the text it formats.
void writeLogText(const char* text, std::size_t length);

// Formats through fmt's "{}" placeholders and logs the result as literal text.
void logFormatted(std::string_view format, std::string_view first, std::string_view second);

// Builds folder / "ZOF2.data.log" into path (printing "log path:'...'" on the debugger output) and opens
// it for reading (an existence test) or, forWriting, truncated for writing. Null when it cannot.
std::FILE* openLogFile(const std::filesystem::path& folder, std::filesystem::path& path, bool forWriting);

// Classifies a value for the log and logs what is wrong with it: 0 normal (a denormal is logged),
// 1 infinity, 2 NaN, 3 magnitude above 100000.
int test_Float(float value, const char* checkName);
} // namespace ZQ_STD

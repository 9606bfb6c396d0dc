#include "foundation/ZQ_Log.h"

#include "platform/ZQ_Debugger.h"

#include <cstdarg>
#include <cstdio>
#include <fmt/format.h>
#include <string>

namespace ZQ_STD
{
void logPrintf(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ZQ_Platform::debugOutput(line);
    ZQ_Platform::debugOutput("\n");
}

void logFormatted(std::string_view format, std::string_view first, std::string_view second)
{
    std::string text = fmt::format(fmt::runtime(format), first, second);
    logPrintf("%s", text.c_str());
}
} // namespace ZQ_STD

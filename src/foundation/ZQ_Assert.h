#pragma once
// Framework assertions mark configuration errors, not run-time input: a failed one logs
// "Assert failed at" with file, line and condition, stops in an attached debugger and throws the text.

namespace ZQ_STD
{
[[noreturn]] void assertFailed(const char* file, int line, const char* condition);
}

#define ZQ_ASSERT(condition, text)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition)) ZQ_STD::assertFailed(__FILE__, __LINE__, text);                                    \
    } while (0)

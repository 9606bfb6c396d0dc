/*
 * Formats into a guessed buffer and tries again with a larger one until the text fits.
 */
#include "content/formatString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

std::string formatString(const char* format, ...)
{
    std::vector<char> buffer(2 * std::strlen(format) + 50);
    for (;;)
    {
        va_list args;
        va_start(args, format);
        const int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (length >= 0 && static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), length);
        // A length of 60 asks for 61 bytes, one for the closing zero; a negative result doubles
        // the buffer.
        buffer.resize(length >= 0 ? static_cast<std::size_t>(length) + 1 : 2 * buffer.size());
    }
}

#include "foundation/ZQ_String.h"

#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utf8.h>

namespace
{
size_t wideLength(const char16_t* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}
} // namespace

ZQ_String::~ZQ_String()
{
    std::free(buffer);
}

void ZQ_String::set(const char* utf8)
{
    std::free(buffer);
    buffer = nullptr;
    if (!utf8) return;
    std::u16string wide = utf8::utf8to16(utf8::replace_invalid(std::string(utf8)));
    buffer = static_cast<char16_t*>(std::malloc((wide.size() + 1) * sizeof(char16_t)));
    if (buffer) std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
}

void ZQ_String::append(const char16_t* text, int32_t n)
{
    ZQ_ASSERT(text != nullptr, "parameter error");
    size_t oldLength = buffer ? wideLength(buffer) : 0;
    size_t maxAdded = n > 0 ? static_cast<size_t>(n) : 0;
    auto* resized =
        static_cast<char16_t*>(std::realloc(buffer, (oldLength + maxAdded + 1) * sizeof(char16_t)));
    if (!resized)
    {
        std::free(buffer);
        buffer = nullptr;
        return;
    }
    buffer = resized;
    size_t added = 0;
    while (added < maxAdded && text[added] != 0)
    {
        buffer[oldLength + added] = text[added];
        ++added;
    }
    buffer[oldLength + added] = 0;
}

const char* ZQ_String::describe() const
{
    constexpr size_t maxTextBytes = 32;
    static thread_local char description[sizeof "ZQ_String:" + maxTextBytes];
    std::strcpy(description, "ZQ_String:");
    char* end = description + std::strlen(description);
    const char* limit = end + maxTextBytes;
    for (const char16_t* text = buffer; text && *text != 0;)
    {
        char encoded[4];
        char* encodedEnd = utf8::append(static_cast<uint32_t>(ZQ_STD::nextUtf16CodePoint(text)), encoded);
        // Only whole characters, so the description stays valid UTF-8.
        if (encodedEnd - encoded > limit - end) break;
        end = std::copy(encoded, encodedEnd, end);
    }
    *end = 0;
    return description;
}

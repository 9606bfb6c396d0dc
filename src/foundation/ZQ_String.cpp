#include "foundation/ZQ_String.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utf8.h>

ZQ_String::~ZQ_String()
{
    std::free(buffer_);
}

void ZQ_String::set(const char* text)
{
    std::free(buffer_);
    buffer_ = nullptr;
    if (text == nullptr) return;
    const char* end = text + std::strlen(text);
    std::string valid;
    utf8::replace_invalid(text, end, std::back_inserter(valid));
    std::u16string wide;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    buffer_ = static_cast<char16_t*>(std::malloc((wide.size() + 1) * sizeof(char16_t)));
    if (buffer_ == nullptr) return;
    std::memcpy(buffer_, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
}

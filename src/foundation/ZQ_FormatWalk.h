#pragma once
// The one walk over a format that the formatter and the log writer share; the Output decides where
// the text goes. Output offers:
//   text(chars, n)        ordinary characters and the characters of %s and %S
//   conversion(chars, n)  the whole text of one other conversion
//   number(value, decimals)  %f and "%.Nf"
//   vector(pointer)       %v
#include "foundation/ZQ_ArgList.h"
#include "foundation/ZQ_Format.h"

#include <cmath>
#include <cstring>
#include <string>

class ZQ_String;

namespace ZQ_STD
{
// The text of a %S argument in UTF-8; empty for an empty text or one of more than 10,000 characters.
// A string without a text fires the assertion "string not valid".
std::string ansiText(const ZQ_String* string);

template <class Output> void putConversion(const FormatConversion& conversion, ArgList& list, Output& out)
{
    switch (conversion.letter)
    {
    case 0:
        return;
    case '%':
        out.conversion("%", 1);
        return;
    case 'f':
    {
        const double value = list.getNextDouble();
        if (conversion.blank && !std::signbit(value)) out.conversion(" ", 1);
        out.number(value, conversion.decimals);
        return;
    }
    case 's':
    {
        const char* text = static_cast<const char*>(list.getNextPtr());
        if (text == nullptr) text = "NULL";
        out.text(text, std::strlen(text));
        return;
    }
    case 'S':
    {
        const std::string text = ansiText(static_cast<const ZQ_String*>(list.getNextPtr()));
        out.text(text.data(), text.size());
        return;
    }
    case 'v':
        out.vector(list.getNextPtr());
        return;
    default:
    {
        char digits[17];
        const std::int32_t value = list.getNextInt();
        const std::int32_t blank = conversion.blank && value >= 0 ? 1 : 0;
        digits[0] = ' ';
        out.conversion(digits, blank + formatInteger(conversion.letter, value, digits + blank));
        return;
    }
    }
}

template <class Output> void walkFormat(const char* format, ArgList& list, Output& out)
{
    const char* run = format;
    const char* p = format;
    while (*p != 0)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        out.text(run, p - run);
        const FormatConversion conversion = readConversion(p + 1);
        putConversion(conversion, list, out);
        p = run = conversion.next;
    }
    out.text(run, p - run);
}
} // namespace ZQ_STD

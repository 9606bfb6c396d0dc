#pragma once
// The one walk over a format that the formatter and the log writer share; the Output decides where
// the text goes. Output offers:
//   text(chars, n)        ordinary characters and the characters of %s and %S
//   conversion(chars, n)  the whole text of one other conversion
//   number(value, decimals)  %f and "%.Nf"
//   vector(pointer)       %v
#include "foundation/ZQ_ArgList.h"
#include "foundation/ZQ_Format.h"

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
        out.number(list.getNextDouble(), conversion.decimals);
        return;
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
        char digits[16];
        out.conversion(digits, formatInteger(conversion.letter, list.getNextInt(), digits));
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

/*
 * Turns the variadic arguments of a printf-style call into 64-bit slots that are read back one at
 * a time. packFormat walks the format, readConversion decides what each percent sign means, and
 * the letter picks the va_arg type. Slots carry no type, so the getNext calls must follow the
 * order and kinds of the format; packing again restarts reading at the first slot.
 */
#include "foundation/ZQ_ArgList.h"

#include <bit>
#include <cstdio>

namespace ZQ_STD
{
namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits; large values are held at a bound so nothing overflows.
const char* readNumber(const char* text, std::int32_t& value, bool& anyDigit)
{
    value = 0;
    anyDigit = false;
    for (; isDigit(*text); ++text)
    {
        anyDigit = true;
        // From 100000 on, further digits are consumed but ignored: "1234567" gives 123456, and the
        // largest result is 999999.
        if (value < 100000) value = value * 10 + (*text - '0');
    }
    return text;
}

FormatConversion readPrecision(const char* afterDot)
{
    FormatConversion conversion;
    const char* p = afterDot;
    const bool negative = *p == '-';
    if (negative) ++p;
    bool anyDigit = false;
    // "%.3f" arrives here as "3f" and gives 3 decimals; "%.2d" stops at the d with letter 0, so
    // the d becomes text and no argument is taken.
    p = readNumber(p, conversion.decimals, anyDigit);
    if (anyDigit && !negative && *p == 'f')
    {
        conversion.letter = 'f';
        conversion.next = p + 1;
        return conversion;
    }
    std::fputs("format mismatch error\n", stdout);
    conversion.next = p;
    return conversion;
}
} // namespace

bool takesArgument(char letter)
{
    switch (letter)
    {
    case 'c':
    case 'd':
    case 'u':
    case 'x':
    case 'X':
    case 'm':
    case 'M':
    case 'f':
    case 's':
    case 'S':
    case 'v':
        return true;
    default:
        return false;
    }
}

FormatConversion readConversion(const char* afterPercent, bool scannerWidth)
{
    if (afterPercent[0] == ' ' &&
        (afterPercent[1] == 'd' || afterPercent[1] == 'f' || afterPercent[1] == '.'))
    {
        FormatConversion conversion = readConversion(afterPercent + 1, scannerWidth);
        conversion.blank = conversion.letter != 0;
        return conversion;
    }
    if (*afterPercent == '.') return readPrecision(afterPercent + 1);
    FormatConversion conversion;
    const char* p = afterPercent;
    if (scannerWidth && isDigit(*p))
    {
        bool anyDigit = false;
        p = readNumber(p, conversion.width, anyDigit);
    }
    // Without a known letter, reading resumes right after the percent sign, so width digits return
    // to the text: a scanner's "%31q" leaves "31q".
    if (*p == '%' || takesArgument(*p))
    {
        conversion.letter = *p;
        conversion.next = p + 1;
    }
    else
        conversion.next = afterPercent;
    return conversion;
}

void ArgList::pack(const char* format, va_list args)
{
    packFormat(format, args, false);
}

void ArgList::packPointers(const char* format, va_list args)
{
    packFormat(format, args, true);
}

void ArgList::packFormat(const char* format, va_list args, bool pointersOnly)
{
    readIndex_ = 0;
    count_ = 0;
    if (format == nullptr) return;
    for (const char* p = format; *p != 0;)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        const FormatConversion conversion = readConversion(p + 1, pointersOnly);
        p = conversion.next;
        // "%%" and unknown letters must not touch args, or the later va_arg reads would shift by
        // one.
        if (!takesArgument(conversion.letter) || count_ == kSlots) continue;
        std::uint64_t& slot = slots_[count_++];
        // char and short arrive promoted to int, float to double. Integers are zero-extended: -1
        // is stored as 0xFFFFFFFF, and getNextInt turns it back into -1.
        if (pointersOnly)
            slot = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
        else if (conversion.letter == 'f')
            slot = std::bit_cast<std::uint64_t>(va_arg(args, double));
        else if (conversion.letter == 's' || conversion.letter == 'S' || conversion.letter == 'v')
            slot = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
        else
            slot = static_cast<std::uint32_t>(va_arg(args, int));
    }
}

std::uint64_t ArgList::nextSlot(const char* error)
{
    // The thrown value is a const char*, so a handler must catch that type.
    if (readIndex_ >= count_) throw error;
    return slots_[readIndex_++];
}

std::int32_t ArgList::getNextInt()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(nextSlot("Error in getNextInt")));
}

double ArgList::getNextDouble()
{
    return std::bit_cast<double>(nextSlot("Error in getNextDouble"));
}

void* ArgList::getNextPtr()
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(nextSlot("Error in getNextPtr")));
}
} // namespace ZQ_STD

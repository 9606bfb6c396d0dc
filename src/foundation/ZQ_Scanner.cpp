#include "foundation/ZQ_Scanner.h"

#include "foundation/ZQ_ArgList.h"
#include "foundation/ZQ_Log.h"

#include <cmath>

namespace ZQ_STD
{
namespace
{
const char* skipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits accumulate modulo 2^32 so that long numbers cannot overflow.
const char* readDecimal(const char* text, std::uint32_t& value, bool& any)
{
    for (; isDigit(*text); ++text, any = true)
        value = value * 10 + static_cast<std::uint32_t>(*text - '0');
    return text;
}

const char* scanInt(const char* text, std::int32_t* target)
{
    bool any = false;
    const bool negative = *text == '-';
    if (negative)
    {
        ++text;
        any = true;
    }
    std::uint32_t value = 0;
    text = readDecimal(text, value, any);
    if (any) *target = static_cast<std::int32_t>(negative ? 0u - value : value);
    return text;
}

const char* scanUnsigned(const char* text, std::int32_t* target)
{
    bool any = false;
    std::uint32_t value = 0;
    text = readDecimal(text, value, any);
    if (any) *target = static_cast<std::int32_t>(value);
    return text;
}

const char* scanHex(const char* text, std::int32_t* target)
{
    bool any = false;
    std::uint32_t value = 0;
    for (int digit = hexValue(*text); digit >= 0; digit = hexValue(*++text), any = true)
        value = value * 16 + static_cast<std::uint32_t>(digit);
    if (any) *target = static_cast<std::int32_t>(value);
    return text;
}

double exactPowerOfTen(int exponent)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return exponent < 23 ? powers[exponent] : std::pow(10.0, exponent);
}

// Keeps the first 19 significant digits (more cannot change a float) and moves the decimal point by the
// others, so that a long run of digits neither overflows the digits nor divides infinity by infinity.
const char* scanFloat(const char* text, float* target)
{
    constexpr int keptDigits = 19;
    const bool negative = *text == '-';
    if (negative) ++text;
    std::uint64_t significand = 0;
    int significant = 0, exponent = 0;
    const auto take = [&](char digit, bool fraction)
    {
        if (significant == keptDigits)
        {
            if (!fraction) ++exponent;
            return;
        }
        if (significand != 0 || digit != '0')
        {
            significand = significand * 10 + std::uint64_t(digit - '0');
            ++significant;
        }
        if (fraction) --exponent;
    };
    for (; isDigit(*text); ++text)
        take(*text, false);
    if (*text == '.' || *text == ',')
        for (++text; isDigit(*text); ++text)
            take(*text, true);
    double value = 0;
    if (significand != 0)
        value = exponent < 0 ? double(significand) / exactPowerOfTen(-exponent)
                             : double(significand) * exactPowerOfTen(exponent);
    *target = static_cast<float>(negative ? -value : value);
    return text;
}

const char* scanText(const char* text, char* target, std::int32_t width, char stop)
{
    std::int32_t stored = 0;
    for (; *text != 0 && *text != stop; ++text)
        if (width < 0 || stored < width) target[stored++] = *text;
    target[stored] = 0;
    return text;
}

const char* skipTo(const char* text, char stop)
{
    while (*text != 0 && *text != stop)
        ++text;
    return text;
}

// Carries out one conversion at text; returns the text after what was read.
const char* scanConversion(const char* text, const FormatConversion& conversion, ArgList& list,
                           std::int32_t& count)
{
    if (conversion.letter == 0 || conversion.letter == '%') return text;
    void* target = list.getNextPtr();
    const char stop = *conversion.next;
    if (conversion.letter == 'S')
    {
        logPrintf("percent-S not supported in SScanf!");
        return skipTo(text, stop);
    }
    if (target == nullptr) return text;
    switch (conversion.letter)
    {
    case 'd':
        text = scanInt(text, static_cast<std::int32_t*>(target));
        break;
    case 'u':
        text = scanUnsigned(text, static_cast<std::int32_t*>(target));
        break;
    case 'x':
    case 'X':
        text = scanHex(text, static_cast<std::int32_t*>(target));
        break;
    case 'c':
        *static_cast<char*>(target) = *text;
        break;
    case 'f':
        text = scanFloat(text, static_cast<float*>(target));
        break;
    case 's':
        text = scanText(text, static_cast<char*>(target), conversion.width, stop);
        break;
    default: // %m, %M and %v read nothing here
        return text;
    }
    ++count;
    return text;
}

std::int32_t scanFormat(const char* text, const char* format, ArgList& list)
{
    std::int32_t count = 0;
    format = skipBlanks(format);
    text = skipBlanks(text);
    while (*format != 0 && *text != 0)
    {
        if (*format != '%')
        {
            ++format;
            ++text;
            continue;
        }
        text = skipBlanks(text);
        const FormatConversion conversion = readConversion(format + 1, true);
        text = scanConversion(text, conversion, list, count);
        if (conversion.letter == '%' && *text != 0) // "%%" steps over one character like ordinary text
            ++text;
        format = conversion.next;
    }
    return count;
}
} // namespace

std::int32_t SScanf(const char* text, const char* format, ...)
{
    if (text == nullptr || format == nullptr) return 0;
    ArgList list;
    va_list args;
    va_start(args, format);
    list.packPointers(format, args);
    va_end(args);
    return scanFormat(text, format, list);
}
} // namespace ZQ_STD

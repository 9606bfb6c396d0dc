#include "foundation/ZQ_Format.h"

#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_FormatWalk.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_String.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utf8.h>

namespace ZQ_STD
{
namespace
{
constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr double kPowersOfTen[8] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
constexpr std::int32_t kDigitGroup = 7;
constexpr std::size_t kLongestWideText = 10000;

std::int32_t writeHex(char* target, std::uint32_t value, const char* digits)
{
    char reversed[8];
    std::int32_t count = 0;
    do
    {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::reverse_copy(reversed, reversed + count, target);
    return count;
}

std::int32_t writeUnsigned(char* target, std::uint32_t value, std::int32_t minDigits)
{
    char reversed[10];
    std::int32_t count = 0;
    do
    {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    minDigits = std::min(minDigits, 10);
    while (count < minDigits)
        reversed[count++] = '0';
    std::reverse_copy(reversed, reversed + count, target);
    return count;
}

// Note numbers below 0 are named with floored division, so -1 is "B-1".
std::int32_t writeNoteName(char* target, std::int32_t note)
{
    const std::int64_t wide = note;
    const std::int64_t octave = wide >= 0 ? wide / 12 : -((11 - wide) / 12);
    const char* name = kNoteNames[wide - octave * 12];
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(name));
    std::memcpy(target, name, length);
    return length + ItoA(target + length, static_cast<std::int32_t>(octave), 0);
}

bool isFormatDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Adds one unit of the last digit: nines become zeros, the point is skipped; the leading placeholder
// "0" takes a carry out of the first digit.
void roundUp(char* digits, std::int32_t length)
{
    for (std::int32_t i = length - 1; i >= 0; --i)
    {
        if (digits[i] == '.') continue;
        if (digits[i] != '9')
        {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
}

std::int32_t writeNonFinite(char* target, double value)
{
    const char* text = std::isnan(value) ? "NaN" : (value < 0 ? "-inf" : "inf");
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
    std::memcpy(target, text, length);
    return length;
}

// Writes the integer part of a non-negative finite value; the remaining fraction is returned.
double writeWholePart(char* work, std::int32_t& length, double magnitude)
{
    if (magnitude < 2147483648.0)
    {
        const std::int32_t whole = static_cast<std::int32_t>(magnitude);
        length += ItoA(work + length, whole, 1);
        return magnitude - whole;
    }
    // Beyond 32 bits the runtime prints the exact digits of the integral value.
    const double whole = std::trunc(magnitude);
    length += std::snprintf(work + length, kLongestNumberText - length, "%.0f", whole);
    return magnitude - whole;
}

class TargetText
{
  public:
    TargetText(char* target, std::size_t room) : target_(target), room_(room) {}

    void text(const char* chars, std::size_t n)
    {
        n = std::min(n, room_ - used_);
        std::memcpy(target_ + used_, chars, n);
        used_ += n;
    }
    void conversion(const char* chars, std::size_t n) { text(chars, n); }
    void number(double value, std::int32_t decimals)
    {
        char digits[kLongestNumberText];
        conversion(digits, printfdouble(digits, value, decimals));
    }
    // %v is the log writer's alone: the formatter writes its letter.
    void vector(const void*) { text("v", 1); }

    std::size_t finish()
    {
        target_[used_] = 0;
        return used_;
    }

  private:
    char* target_;
    std::size_t room_;
    std::size_t used_ = 0;
};
} // namespace

std::int32_t ItoA(char* target, std::int32_t value, std::int32_t minDigits)
{
    if (value >= 0) return writeUnsigned(target, static_cast<std::uint32_t>(value), minDigits);
    *target = '-';
    return 1 + writeUnsigned(target + 1, 0u - static_cast<std::uint32_t>(value), minDigits);
}

std::int32_t UtoA(char* target, std::uint32_t value)
{
    return writeUnsigned(target, value, 0);
}

std::int32_t ItoX(char* target, std::uint32_t value)
{
    return writeHex(target, value, "0123456789ABCDEF");
}

std::int32_t printfdouble(char* target, double value, std::int32_t decimals)
{
    std::int32_t count = 0;
    if (!std::isfinite(value)) return writeNonFinite(target, value);
    if (value < 0)
    {
        target[count++] = '-';
        value = -value;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    char work[kLongestNumberText];
    std::int32_t length = 0;
    work[length++] = '0';
    double fraction = writeWholePart(work, length, value);
    if (decimals > 0)
    {
        work[length++] = '.';
        for (std::int32_t remaining = decimals; remaining > 0; remaining -= kDigitGroup)
        {
            const std::int32_t group = std::min(remaining, kDigitGroup);
            const double scaled = fraction * kPowersOfTen[group];
            const std::int32_t digits = static_cast<std::int32_t>(scaled);
            length += ItoA(work + length, digits, group);
            fraction = scaled - digits;
        }
        // What is left, in units of the last digit, rounds half to even.
        const bool lastDigitOdd = ((work[length - 1] - '0') & 1) != 0;
        if (fraction > 0.5 || (fraction == 0.5 && lastDigitOdd)) roundUp(work, length);
    }
    std::int32_t start = 0;
    while (work[start] == '0' && isFormatDigit(work[start + 1]))
        ++start;
    std::memcpy(target + count, work + start, length - start);
    return count + length - start;
}

std::int32_t formatInteger(char letter, std::int32_t value, char* target)
{
    switch (letter)
    {
    case 'c':
        *target = static_cast<char>(value);
        return 1;
    case 'd':
        return ItoA(target, value, 0);
    case 'u':
        return UtoA(target, static_cast<std::uint32_t>(value));
    case 'x':
        return writeHex(target, static_cast<std::uint32_t>(value), "0123456789abcdef");
    case 'X':
        return ItoX(target, static_cast<std::uint32_t>(value));
    default: // 'm', 'M'
        return writeNoteName(target, value);
    }
}

std::string ansiText(const ZQ_String* string)
{
    const char16_t* wide = string != nullptr ? string->wideText() : nullptr;
    ZQ_ASSERT(wide != nullptr, "string not valid");
    std::size_t length = 0;
    while (length <= kLongestWideText && wide[length] != 0)
        ++length;
    std::string text;
    if (length == 0 || length > kLongestWideText) return text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        std::uint32_t unit = wide[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (wide[++i] - 0xDC00);
        else if (high || low)
            unit = 0xFFFD; // a lone surrogate
        utf8::append(unit, std::back_inserter(text));
    }
    return text;
}

std::int32_t snprintv(char* target, std::size_t size, const char* format, ArgList& list)
{
    if (target == nullptr)
    {
        logPrintf("ZQ_STD::sprintv target NULL");
        return 0;
    }
    if (format == nullptr)
    {
        logPrintf("ZQ_STD::sprintv format NULL");
        return 0;
    }
    if (size == 0) return 0;
    TargetText out(target, size - 1);
    walkFormat(format, list, out);
    return static_cast<std::int32_t>(out.finish());
}

std::int32_t sprintv(char* target, const char* format, ArgList& list)
{
    return snprintv(target, kUnsizedTargetLimit, format, list);
}

std::int32_t sprintf(UnsizedTarget target, const char* format, ...)
{
    ArgList list;
    va_list args;
    va_start(args, format);
    list.pack(format, args);
    va_end(args);
    return sprintv(target.text, format, list);
}

std::int32_t snprintf(char* target, std::size_t size, const char* format, ...)
{
    ArgList list;
    va_list args;
    va_start(args, format);
    list.pack(format, args);
    va_end(args);
    return snprintv(target, size, format, list);
}
} // namespace ZQ_STD

#include "foundation/ZQ_ScriptNumber.h"

#include <charconv>
#include <limits>
#include <string>

namespace ZQ_STD
{
namespace
{
bool isNumberDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lowerLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool startsWithWordInAnyCase(const char* text, const char* word)
{
    for (; *word; ++text, ++word)
        if (lowerLetter(*text) != *word) return false;
    return true;
}

// An exponent's digits, held far beyond any double's range so that a long run cannot overflow.
long readExponentDigits(const char*& text)
{
    constexpr long largest = 1000000;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long exponent = 0;
    for (; isNumberDigit(*text); ++text)
        if (exponent < largest) exponent = exponent * 10 + (*text - '0');
    return negative ? -exponent : exponent;
}
} // namespace

ScriptNumber scanScriptNumber(const char* text, bool decimalComma)
{
    ScriptNumber number;
    if (!text) return number;
    while (*text == ' ' || *text == '\t')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    const double sign = negative ? -1.0 : 1.0;
    if (startsWithWordInAnyCase(text, "nan") || startsWithWordInAnyCase(text, "inf"))
    {
        number.read = true;
        number.value = lowerLetter(*text) == 'n' ? std::numeric_limits<double>::quiet_NaN()
                                           : sign * std::numeric_limits<double>::infinity();
        return number;
    }

    // The digits in the C library's spelling; the decimal order (where the first significant digit
    // stands) tells an overflow from an underflow.
    std::string digits;
    long order = 0;
    bool significant = false;
    for (; isNumberDigit(*text); ++text)
    {
        digits += *text;
        significant = significant || *text != '0';
        if (significant) ++order;
    }
    if (*text == '.' || (decimalComma && *text == ','))
    {
        digits += '.';
        for (++text; isNumberDigit(*text); ++text)
        {
            digits += *text;
            if (!significant && *text == '0') --order;
            significant = significant || *text != '0';
        }
    }
    if (digits.empty() || digits == ".") return number;
    number.read = true;
    const bool exponentFollows =
        lowerLetter(*text) == 'e' && (isNumberDigit(text[1]) || ((text[1] == '-' || text[1] == '+') && isNumberDigit(text[2])));
    long exponent = 0;
    if (exponentFollows)
    {
        ++text;
        exponent = readExponentDigits(text);
        digits += 'e' + std::to_string(exponent);
    }
    double magnitude = 0.0;
    const std::from_chars_result result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range)
        magnitude = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    number.value = sign * magnitude;
    return number;
}
} // namespace ZQ_STD

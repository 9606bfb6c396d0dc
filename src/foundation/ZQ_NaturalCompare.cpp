#include "foundation/ZQ_NaturalCompare.h"

#include "foundation/ZQ_Utf16.h"

#include <utf8.h>
#include <utf8proc.h>

namespace ZQ_STD
{
namespace
{
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int32_t sign(int64_t difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Compares the digit runs at a and b by value and moves both past them. Equal values leave 0 and
// record, once, which run had fewer leading zeros in zeroOrder.
int32_t compareNumbers(const char16_t*& a, const char16_t*& b, int32_t& zeroOrder)
{
    const char16_t* aStart = a;
    const char16_t* bStart = b;
    while (*a == u'0')
        ++a;
    while (*b == u'0')
        ++b;
    if (zeroOrder == 0) zeroOrder = sign((a - aStart) - (b - bStart));
    const char16_t* aDigits = a;
    const char16_t* bDigits = b;
    while (isDigit(*a))
        ++a;
    while (isDigit(*b))
        ++b;
    if (int32_t byLength = sign((a - aDigits) - (b - bDigits))) return byLength;
    for (; aDigits != a; ++aDigits, ++bDigits)
        if (*aDigits != *bDigits) return sign(*aDigits - *bDigits);
    return 0;
}

int32_t folded(char32_t c)
{
    return utf8proc_tolower(static_cast<utf8proc_int32_t>(c));
}
} // namespace

int32_t naturalCompare(const char16_t* a, const char16_t* b)
{
    int32_t zeroOrder = 0; // decides between texts that differ only in leading zeros
    for (;;)
    {
        if (*a == 0 || *b == 0) return *a != 0 ? 1 : *b != 0 ? -1 : zeroOrder;
        if (isDigit(*a) && isDigit(*b))
        {
            if (int32_t byValue = compareNumbers(a, b, zeroOrder)) return byValue;
            continue;
        }
        if (int32_t byCharacter = sign(folded(nextUtf16CodePoint(a)) - folded(nextUtf16CodePoint(b))))
            return byCharacter;
    }
}

int32_t naturalCompare(const std::string& a, const std::string& b)
{
    std::u16string wideA = utf8::utf8to16(utf8::replace_invalid(a));
    std::u16string wideB = utf8::utf8to16(utf8::replace_invalid(b));
    return naturalCompare(wideA.c_str(), wideB.c_str());
}
} // namespace ZQ_STD

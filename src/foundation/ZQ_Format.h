#pragma once
// The framework's own formatter: conversions %% %c %d %u %x %X %m %M %f "%.Nf" %s %S, no widths; the
// one flag is C's blank before %d, %f and "%.Nf". Every write is bounded by the target's size:
// - a real array target (char buf[N]) is deduced and bounded by N;
// - snprintf / snprintv take the size explicitly;
// - a bare pointer target is bounded by kUnsizedTargetLimit, which callers' buffers must hold.
// The result is always NUL-terminated; text beyond the bound is cut off.
#include "foundation/ZQ_ArgList.h"

#include <cstddef>
#include <cstdint>

namespace ZQ_STD
{
// Characters (NUL included) that a pointer-only target may receive.
constexpr std::size_t kUnsizedTargetLimit = 16384;

// Room a target of one numeric conversion must offer: printfdouble of the largest double with 19
// decimals (sign, carry digit, 309 integer digits, point).
constexpr std::int32_t kLongestNumberText = 352;

// Largest number of decimals printfdouble writes; more are written as this many.
constexpr std::int32_t kMaxDecimals = 19;

// A target known only by its pointer. The conversion from char* makes a real array prefer the
// sized overload below.
struct UnsizedTarget
{
    UnsizedTarget(char* text) : text(text) {}
    char* text;
};

// Format into the target; returns the characters written without the terminating NUL. A null target
// or format logs "ZQ_STD::sprintv target NULL" / "... format NULL" and returns 0.
std::int32_t sprintf(UnsizedTarget target, const char* format, ...);
std::int32_t snprintf(char* target, std::size_t size, const char* format, ...);
std::int32_t sprintv(char* target, const char* format, ArgList& list);
std::int32_t snprintv(char* target, std::size_t size, const char* format, ArgList& list);

template <std::size_t N> std::int32_t sprintf(char (&target)[N], const char* format, ...)
{
    ArgList list;
    va_list args;
    va_start(args, format);
    list.pack(format, args);
    va_end(args);
    return snprintv(target, N, format, list);
}

// The number writers below write no terminating NUL and return the characters written.
// "-" for negative values, then at least minDigits digits (0 to 10), left-padded with "0".
std::int32_t ItoA(char* target, std::int32_t value, std::int32_t minDigits);
std::int32_t UtoA(char* target, std::uint32_t value);
// Upper-case hexadecimal, no leading zeros.
std::int32_t ItoX(char* target, std::uint32_t value);
// Fixed-point with 0 to kMaxDecimals decimals, produced in groups of 7 digits, the last digit
// rounded half to even; no rounding with 0 decimals. Non-finite values give "NaN", "inf" or "-inf".
// The target must hold kLongestNumberText characters.
std::int32_t printfdouble(char* target, double value, std::int32_t decimals);

// The text of one integer conversion (c d u x X m M); the target holds at least 16 characters.
std::int32_t formatInteger(char letter, std::int32_t value, char* target);
} // namespace ZQ_STD

#pragma once
// Conversions with the results of the x86 instructions the machine was made for, without
// undefined behaviour: a float that does not fit (or NaN) truncates to INT_MIN.
#include <cmath>
#include <cstdint>

inline int32_t scriptTruncate(float value)
{
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Two's complement wrap-around, as the hardware does it.
inline int32_t scriptWrap(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

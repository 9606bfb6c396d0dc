#pragma once
// The kinds of band an EQ display draws; the codes are those of the filter configurations.
#include <cstdint>

enum class EQBandType : int32_t
{
    Peak = 0,
    Bandpass = 1,
    LowShelf = 2,
    Lowpass = 3,
    HighShelf = 4,
    Highpass = 5,
};

/*
 * Clears infinities and NaNs out of sample buffers by testing their bits, and passes diagnostic
 * text on to the debug log.
 */
#include "engine/ZQ_VectorRoutines.h"

#include "foundation/ZQ_Log.h"

#include <bit>
#include <limits>

void clearNonFiniteSamples(float* buffer, int32_t groups)
{
    // All exponent bits set means infinity or not a number.
    static const uint32_t exponentMask = std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity());
    // Two groups cover eight samples; a count of zero or less changes nothing.
    for (int32_t i = 0; i < groups * 4; ++i)
        if ((std::bit_cast<uint32_t>(buffer[i]) & exponentMask) == exponentMask) buffer[i] = 0.0f;
}

void logStringAndDouble(const char* format, const char* text, double value)
{
    ZQ_STD::logPrintf(format, text, value);
}

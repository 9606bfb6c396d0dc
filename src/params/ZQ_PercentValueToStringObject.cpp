/*
 * Formats a percent value as text, with the precision picked from the parameter's kind, the fine
 * mode and the size of the value.
 */
#include "params/ZQ_PercentValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

void ZQ_PercentValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan,
                                                  const ZQ_ParameterInfo* info, const float* value,
                                                  char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    const float v = *value;
    // The order of the tests matters: whole-number parameters ignore fine mode, and non-continuous
    // ones go to the base class. Otherwise 12.5 reads "12.50%" in fine mode and "13%" without it,
    // while values below 10, negative ones included, keep one decimal.
    if (isInteger(info))
        ZQ_STD::snprintf(text, size, "%d%%", rounded(v));
    else if (!isContinuous(info))
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
    else if (isFineMode(viewMan))
        ZQ_STD::snprintf(text, size, "%.2f%%", v);
    else if (v >= 10.0f) // rounded: the formatter truncates without decimals
        ZQ_STD::snprintf(text, size, "%.0f%%", roundHalfUp(v));
    else
        ZQ_STD::snprintf(text, size, "%.1f%%", v);
}

/*
 * Formats a ratio with fewer decimals the larger it is: 1.25 gives "1.25 : 1", 2.5 gives "2.5 : 1"
 * and 12.6 gives "13 : 1", while an integer parameter of 4 gives "4:1".
 */
#include "params/ZQ_RatioValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

void ZQ_RatioValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan,
                                                const ZQ_ParameterInfo* info, const float* value, char* text,
                                                std::size_t size)
{
    // This check must come before *value is read; when it fails, nothing is written here.
    if (!canWrite(info, value, text, size)) return;
    const float v = *value;
    // With no decimals the framework's formatter truncates, so such numbers are rounded first.
    if (isInteger(info))
        ZQ_STD::snprintf(text, size, "%d:1", rounded(v));
    else if (!isContinuous(info))
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
    else if (v >= 10.0f)
        ZQ_STD::snprintf(text, size, "%.0f : 1", roundHalfUp(v));
    else if (v >= 2.0f)
        ZQ_STD::snprintf(text, size, "%.1f : 1", v);
    else
        ZQ_STD::snprintf(text, size, "%.2f : 1", v);
}

#include "params/ZQ_IpsValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

#include <cmath>

void ZQ_IpsValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                                              const float* value, char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    const float v = *value;
    const float magnitude = std::fabs(v);
    // Whole numbers are rounded first: the formatter truncates without decimals.
    if (isInteger(info))
        ZQ_STD::snprintf(text, size, "%.0fips", roundHalfUp(v));
    else if (!isContinuous(info))
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
    else if (magnitude >= 50.0f)
        ZQ_STD::snprintf(text, size, "%.0fips", roundHalfUp(v));
    else if (magnitude >= 10.0f)
        ZQ_STD::snprintf(text, size, "%.1fips", v);
    else
        ZQ_STD::snprintf(text, size, "%.2fips", v);
}

#include "params/ZQ_DBValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

#include <cmath>

void ZQ_DBValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                                             const float* value, char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    const float v = *value;
    const float magnitude = std::fabs(v);
    if (isInteger(info))
        ZQ_STD::snprintf(text, size, "%ddB", rounded(v));
    else if (!isContinuous(info))
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
    else if (magnitude >= 99.9999f) // rounded: the formatter truncates without decimals
        ZQ_STD::snprintf(text, size, "%.0fdB", roundHalfUp(v));
    else if (magnitude >= 10.0f)
        ZQ_STD::snprintf(text, size, "%.1fdB", v);
    else
        ZQ_STD::snprintf(text, size, "%.2fdB", v);
}

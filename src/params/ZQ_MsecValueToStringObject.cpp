#include "params/ZQ_MsecValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

void ZQ_MsecValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                                               const float* value, char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    const float v = *value;
    if (isInteger(info))
    {
        if (rounded(v) >= 1000)
            ZQ_STD::snprintf(text, size, "%.2fs", v * 0.001f);
        else
            ZQ_STD::snprintf(text, size, "%dms", rounded(v));
    }
    else if (!isContinuous(info))
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
    else if (v >= 1000.0f)
        ZQ_STD::snprintf(text, size, "%.2fs", v * 0.001f);
    else if (v >= 100.0f) // rounded: the formatter truncates without decimals
        ZQ_STD::snprintf(text, size, "%.0fms", roundHalfUp(v));
    else if (v >= 1.0f)
        ZQ_STD::snprintf(text, size, "%.1fms", v);
    else
        ZQ_STD::snprintf(text, size, "%.2fms", v);
}

#include "params/ZQ_HertzValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

void ZQ_HertzValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan,
                                                const ZQ_ParameterInfo* info, const float* value, char* text,
                                                std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    const float v = *value;
    if (isInteger(info))
    {
        if (rounded(v) >= 1000)
            ZQ_STD::snprintf(text, size, "%.2fkHz", v * 0.001f);
        else
            ZQ_STD::snprintf(text, size, "%dHz", rounded(v));
    }
    else if (!isContinuous(info))
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
    else if (v >= 1000.0f)
        ZQ_STD::snprintf(text, size, "%.2fkHz", v * 0.001f);
    else if (v >= 100.0f) // rounded: the formatter truncates without decimals, 999.9 reads "1000Hz"
        ZQ_STD::snprintf(text, size, "%.0fHz", roundHalfUp(v));
    else if (v >= 10.0f)
        ZQ_STD::snprintf(text, size, "%.1fHz", v);
    else
        ZQ_STD::snprintf(text, size, "%.2fHz", v);
}

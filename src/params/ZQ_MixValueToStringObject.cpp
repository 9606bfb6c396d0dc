#include "params/ZQ_MixValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"

#include <cmath>

void ZQ_MixValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                                              const float* value, char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    if (!isInteger(info) && !isContinuous(info))
    {
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
        return;
    }
    const float v = *value;
    const float whole = roundHalfUp(v);
    if (!isFineMode(viewMan) && std::fabs(v - whole) <= 0.005f)
        ZQ_STD::snprintf(text, size, "%d : %d", rounded(100.0f - whole), rounded(whole));
    else
        ZQ_STD::snprintf(text, size, "%.2f : %.2f", 100.0f - v, v);
}

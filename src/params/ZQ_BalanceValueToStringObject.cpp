#include "params/ZQ_BalanceValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"

#include <algorithm>

void ZQ_BalanceValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan,
                                                  const ZQ_ParameterInfo* info, const float* value,
                                                  char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    if (!isInteger(info) && !isContinuous(info))
    {
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
        return;
    }
    const float v = *value;
    const float left = std::min(2.0f * (100.0f - v), 100.0f);
    const float right = std::min(2.0f * v, 100.0f);
    if (isFineMode(viewMan))
        ZQ_STD::snprintf(text, size, "%.1f : %.1f", left, right);
    else
        ZQ_STD::snprintf(text, size, "%d : %d", rounded(left), rounded(right));
}

#include "params/ZQ_BtnValueToStringObject.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Format.h"

ZQ_BtnValueToStringObject::ZQ_BtnValueToStringObject(const char* name, const char* offText,
                                                     const char* onText)
    : ZQ_ValueToStringObject(name), offText(offText ? offText : ""), onText(onText ? onText : "")
{
}

void ZQ_BtnValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info,
                                              const float* value, char* text, std::size_t size)
{
    if (!canWrite(info, value, text, size)) return;
    if (!isInteger(info))
    {
        ZQ_ValueToStringObject::valueToString(viewMan, info, value, text, size);
        return;
    }
    // The texts are the creator's; "%s" keeps a stray "%" in them from being read as a conversion.
    ZQ_STD::snprintf(text, size, "%s", truncated(*value) <= 0 ? offText : onText);
}

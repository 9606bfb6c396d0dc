#include "params/ZQ_EmptyValueToStringObject.h"

void ZQ_EmptyValueToStringObject::valueToString(ZQ_ValueToStringContext* viewMan,
                                                const ZQ_ParameterInfo* info, const float* value, char* text,
                                                std::size_t size)
{
    (void)viewMan;
    if (!canWrite(info, value, text, size)) return;
    text[0] = 0;
}

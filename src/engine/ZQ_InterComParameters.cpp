#include "engine/ZQ_InterComParameters.h"

#include "engine/ZQ_ParameterInfo.h"

namespace ZQ_InterComParameters
{
const ZQ_ParameterInfo* info(int32_t index)
{
    static const ZQ_ParameterInfo records[count] = {
        parameterRecord("iMSG", "intercom MSG", ZQ_PARAM_TEXT, 0, 1, 1, 0x8001180),
        parameterRecord("iMSGt", "MSG transmit", ZQ_PARAM_TEXT, 0, 1, 1, 0x8000180),
        parameterRecord("MSGqd", "messages queued", ZQ_PARAM_METER, 0, 100, 0, 0),
    };
    return index >= 0 && index < count ? &records[index] : nullptr;
}
} // namespace ZQ_InterComParameters

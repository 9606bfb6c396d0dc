#pragma once
// Left and right levels of a 0 to 100 balance, "100 : 50" (50 is the centre).
#include "params/ZQ_ValueToStringObject.h"

class ZQ_BalanceValueToStringObject : public ZQ_ValueToStringObject
{
  public:
    using ZQ_ValueToStringObject::ZQ_ValueToStringObject;

    void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info, const float* value,
                       char* text, std::size_t size) override;
};

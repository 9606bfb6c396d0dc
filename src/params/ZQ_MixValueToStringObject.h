#pragma once
// Dry and wet shares of a 0 to 100 mix, "70 : 30".
#include "params/ZQ_ValueToStringObject.h"

class ZQ_MixValueToStringObject : public ZQ_ValueToStringObject
{
  public:
    using ZQ_ValueToStringObject::ZQ_ValueToStringObject;

    void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info, const float* value,
                       char* text, std::size_t size) override;
};

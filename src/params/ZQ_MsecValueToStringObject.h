#pragma once
// Times in "ms", from 1000 in "s".
#include "params/ZQ_ValueToStringObject.h"

class ZQ_MsecValueToStringObject : public ZQ_ValueToStringObject
{
  public:
    using ZQ_ValueToStringObject::ZQ_ValueToStringObject;

    void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info, const float* value,
                       char* text, std::size_t size) override;
};

#pragma once
// Tape speeds in "ips" (inches per second).
#include "params/ZQ_ValueToStringObject.h"

class ZQ_IpsValueToStringObject : public ZQ_ValueToStringObject
{
  public:
    using ZQ_ValueToStringObject::ZQ_ValueToStringObject;

    void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info, const float* value,
                       char* text, std::size_t size) override;
};

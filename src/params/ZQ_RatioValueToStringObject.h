/*
 * Replaces only the number formatting of its base class; the inherited constructors take the name
 * it is found under.
 */
#pragma once
// Ratios such as "4:1" and "2.5 : 1".
#include "params/ZQ_ValueToStringObject.h"

class ZQ_RatioValueToStringObject : public ZQ_ValueToStringObject
{
  public:
    using ZQ_ValueToStringObject::ZQ_ValueToStringObject;

    void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info, const float* value,
                       char* text, std::size_t size) override;
};

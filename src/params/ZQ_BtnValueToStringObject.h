#pragma once
// Two texts for a switch: one for values of 0 or below, one for values above 0.
#include "params/ZQ_ValueToStringObject.h"

class ZQ_BtnValueToStringObject : public ZQ_ValueToStringObject
{
  public:
    // The texts are not copied; they must outlive the formatter (string literals in practice).
    ZQ_BtnValueToStringObject(const char* name, const char* offText, const char* onText);

    void valueToString(ZQ_ValueToStringContext* viewMan, const ZQ_ParameterInfo* info, const float* value,
                       char* text, std::size_t size) override;

  private:
    const char* offText;
    const char* onText;
};

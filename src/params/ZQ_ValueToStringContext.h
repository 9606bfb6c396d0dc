#pragma once
// What a formatter asks of the editor that shows the text: the parameters behind reference values,
// and whether the user is adjusting finely. The view manager implements it.
#include <cstdint>

class ZQ_IParameterProvider;

class ZQ_ValueToStringContext
{
  public:
    // Click modifier bit of the active control that means fine adjustment.
    static constexpr int32_t fineAdjustBit = 0x1;

    virtual ~ZQ_ValueToStringContext() = default;
    // Null when the editor has no parameter provider.
    virtual ZQ_IParameterProvider* getParameterProvider() = 0;
    // Click modifiers of the control the user is operating; 0 when none is active.
    virtual int32_t getActiveClickModifiers() = 0;
};

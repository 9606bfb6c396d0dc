#pragma once
// What the editor bridge asks of a control: show a parameter value, show it in the status display,
// take an InterCom message addressed to it by name. The GUI core's controls implement it.
#include <cstdint>

class ZQ_IViewControl
{
  public:
    virtual ~ZQ_IViewControl() = default;
    virtual void setParameterValue(int32_t portNumber, const void* value) = 0;
    virtual void showValueStatus(int32_t portNumber, const void* value) = 0;
    virtual void receiveCom(const char* subject, const char* text) = 0;
};

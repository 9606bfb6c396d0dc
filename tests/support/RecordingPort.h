#pragma once
// A control with one port for a parameter: the values that reach it through the editor bridge.
#include "formats/common/ZQ_IControlPort.h"
#include "formats/common/ZQ_IViewControl.h"

#include <cstring>
#include <vector>

class RecordingPort : public ZQ_IControlPort, public ZQ_IViewControl
{
  public:
    bool hasDefinition() const override { return true; }
    int32_t getPortNumber() const override { return 0; }
    ZQ_IViewControl* getOwnerControl() const override { return const_cast<RecordingPort*>(this); }
    int32_t getBoundParameter() const override { return -1; }
    void setParameterValue(int32_t, const void* value) override
    {
        float number;
        std::memcpy(&number, value, sizeof number);
        values.push_back(number);
    }
    void showValueStatus(int32_t, const void*) override {}
    void receiveCom(const char*, const char*) override {}

    std::vector<float> values;
};

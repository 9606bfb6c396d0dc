#pragma once
// A control's connection to one parameter: its static definition, the owning control and the bound
// parameter with its cached value. Listener ports of other controls point at these records.
#include "formats/common/ZQ_IControlPort.h"

#include <cstdint>

class ZQ_ValueToStringObject;
class ZQ_ViewControl;
struct ZQ_ParameterInfo;

// Static, from each control class; used for parameter ports and listener ports alike.
struct ZQ_PortDefinition
{
    static constexpr int nameSize = 32;

    int32_t portNumber;
    char name[nameSize];
    int32_t numTypes;
    // Parameter type words the port accepts: the type in the low byte, a sub-kind above it.
    const int32_t* types;

    bool accepts(int32_t type) const
    {
        for (int32_t i = 0; types && i < numTypes; ++i)
            if (types[i] == type) return true;
        return false;
    }
};

class ZQ_ControlPort : public ZQ_IControlPort
{
  public:
    ZQ_ControlPort() = default;
    ZQ_ControlPort(ZQ_ViewControl* owner, const ZQ_PortDefinition* definition)
        : definition(definition), owner(owner)
    {
    }

    bool hasDefinition() const override { return definition != nullptr; }
    int32_t getPortNumber() const override { return definition ? definition->portNumber : -1; }
    ZQ_IViewControl* getOwnerControl() const override;
    int32_t getBoundParameter() const override;

    const ZQ_PortDefinition* definition = nullptr;
    ZQ_ViewControl* owner = nullptr;
    const ZQ_ParameterInfo* parameter = nullptr;
    // Applied by re-targeting to another module.
    int32_t parameterOffset = 0;
    // Listener ports of other controls that listen to this one.
    int32_t listenerCount = 0;
    ZQ_ValueToStringObject* valueToString = nullptr;
    // The value the control shows.
    float value = 0.0f;
};

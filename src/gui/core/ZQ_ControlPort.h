#pragma once
// A control's connection to one parameter: its definition (whose first field is the port number),
// the owning control and the bound parameter. The control binds the port; the bridge reads it.
#include "formats/common/ZQ_IControlPort.h"

#include <cstdint>

class ZQ_ViewControl;

class ZQ_ControlPort : public ZQ_IControlPort
{
  public:
    struct Definition
    {
        int32_t portNumber;
    };

    ZQ_ControlPort(ZQ_ViewControl* owner, const Definition* definition) : owner(owner), definition(definition)
    {
    }

    bool hasDefinition() const override { return definition != nullptr; }
    int32_t getPortNumber() const override { return definition ? definition->portNumber : -1; }
    ZQ_IViewControl* getOwnerControl() const override;
    int32_t getBoundParameter() const override { return parameter; }
    void setBoundParameter(int32_t index) { parameter = index; }
    ZQ_ViewControl* getOwner() const { return owner; }

  private:
    ZQ_ViewControl* owner;
    const Definition* definition;
    int32_t parameter = -1;
};

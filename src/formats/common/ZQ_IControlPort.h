#pragma once
// A control's connection point to one parameter, as the editor bridge sees it: the port number of its
// definition, its owning control and the parameter it is bound to.
#include <cstdint>

class ZQ_IViewControl;

class ZQ_IControlPort
{
  public:
    virtual ~ZQ_IControlPort() = default;
    // False for a port without a definition; the bridge stops at such a port.
    virtual bool hasDefinition() const = 0;
    virtual int32_t getPortNumber() const = 0;
    virtual ZQ_IViewControl* getOwnerControl() const = 0;
    // The internal index of the bound parameter, -1 while unbound.
    virtual int32_t getBoundParameter() const = 0;
};

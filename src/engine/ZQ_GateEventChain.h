#pragma once
// A receiver of gate (note on/off) events between modules; arguments travel by address.
#include <cstdint>

class ZQ_GateEventChain
{
  public:
    virtual ~ZQ_GateEventChain() = default;
    virtual void handleGateEvent(int32_t* voice, int32_t* gate, float* value);
    virtual void gateEvent(int32_t* voice, int32_t* gate, float* value);
    virtual void passGateEvent(int32_t* voice, int32_t* gate, float* value);

    ZQ_GateEventChain* next = nullptr;
};

#include "engine/ZQ_GateEventChain.h"

void ZQ_GateEventChain::handleGateEvent(int32_t*, int32_t*, float*) {}

void ZQ_GateEventChain::gateEvent(int32_t* voice, int32_t* gate, float* value)
{
    handleGateEvent(voice, gate, value);
    passGateEvent(voice, gate, value);
}

void ZQ_GateEventChain::passGateEvent(int32_t* voice, int32_t* gate, float* value)
{
    if (next) next->gateEvent(voice, gate, value);
}

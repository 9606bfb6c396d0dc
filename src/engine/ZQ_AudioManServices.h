#pragma once
// What a module needs of the audio manager that owns it. The audio manager implements this;
// tests drive modules with a small fake.
#include "engine/ZQ_IParameterProvider.h"

class ZQ_CircuitObject;
struct ZQ_RenderContext;

class ZQ_AudioManServices : public ZQ_IParameterProvider
{
  public:
    // Host callback codes: 1 parameter changed (value = internal index), 2 state, 3 latency, 8 MIDI map.
    virtual void callHostCallback(int32_t code, int32_t value) = 0;
    // Internal index of a module's local parameter, or -1.
    virtual int32_t findParameterIndexByModuleID(int32_t moduleID, int32_t localIndex) = 0;
    virtual ZQ_RenderContext* getRenderContext() = 0;
    // Next number in [0, 1) from the instance's generator, shared by all its modules.
    virtual float nextRandom() = 0;
    // A circuit parameter changed; what a product does with it is its own affair.
    virtual void circuitParameterChanged(ZQ_CircuitObject* circuit, int32_t index, int32_t value) = 0;
};

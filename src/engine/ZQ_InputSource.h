#pragma once
// The far end of a module's input link: something a module pulls from before it runs (a sample player,
// a side path of another instance) and, when the pull produced new input, tells once the module has run
// on it. Links are chained per module with ZQ_AudioObject::addInputLink; the circuit walks the chain.
#include <cstdint>

class ZQ_AudioObject;
struct ZQ_RenderContext;

class ZQ_InputSource
{
  public:
    virtual ~ZQ_InputSource() = default;

    // Renders the source up to the modulation position of the call; true when it has new input for
    // the module. Called on the audio thread: no allocation, no lock.
    virtual bool renderInput(ZQ_AudioObject* module, void* parameters, uint8_t inputByte, int32_t modPosition,
                             ZQ_RenderContext* context) = 0;
    // The module has run on what the source rendered.
    virtual void inputConsumed(ZQ_AudioObject* module, ZQ_RenderContext* context) = 0;

    // Receivers told after this one.
    ZQ_InputSource* nextReceiver = nullptr;
};

// One link of a module's input chain.
struct ZQ_InputLink
{
    ZQ_InputSource* source = nullptr;
    ZQ_InputLink* next = nullptr;
};

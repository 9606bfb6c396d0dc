#pragma once
// The parameter manager as the audio manager holds it: value sets and the state entry points.
#include "engine/ZQ_AudioObject.h"

class ZQ_ParameterInterface : public ZQ_AudioObject
{
  public:
    using ZQ_AudioObject::ZQ_AudioObject;

    virtual void setParameterValue(int32_t globalIndex, float value, float aux, bool immediate) = 0;
    virtual void setParameterValueComplex(int32_t globalIndex, const void* bytes, uint32_t length) = 0;
    // The state text with its length (terminating zero included); valid until the next call.
    virtual const char* getStateInfo(int32_t* outLength, const char* header) = 0;
    virtual void setStateInfo(const char* text, int32_t length, int32_t mode) = 0;
    virtual const char* getBinaryState(int32_t* outLength) = 0;
    virtual void setBinaryState(const char* data) = 0;
};

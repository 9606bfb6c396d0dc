#pragma once
// The output clipper's module-level fields, set by the audio manager that creates it.
#include "engine/ZQ_AudioObject.h"

#include <cstdint>

struct ZQ_Clipper : public ZQ_AudioObject
{
    ZQ_Clipper(ZQ_AudioManServices* audioMan, const char* name, ZQ_AudioObject* levelOwner)
        : ZQ_AudioObject(audioMan, name), levelOwner(levelOwner)
    {
    }

    float meter = 0.0f;                   // clip meter, 0 to 1
    int32_t inputChannel = 0;             // first channel of the input pair
    int32_t outputChannel = 0;            // first channel of the output pair
    ZQ_AudioObject* levelOwner;           // the main-loop circuit; its parameter 0 is the output level
    ZQ_AudioObject* panicOwner = nullptr; // the module whose "Pnc" switch also clears the memories
};

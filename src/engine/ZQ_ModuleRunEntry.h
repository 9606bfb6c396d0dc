#pragma once
// One run of a module inside its circuit: where its state and parameters are, how to call it,
// which channels it works on and the state of its on/off crossfade.
#include <cstdint>

class ZQ_AudioObject;
struct ZQ_ModuleRunEntry;
struct ZQ_RenderContext;

// start and count are in 16-sample units within the current chunk.
using ZQ_ProcessFunction = void (*)(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                    ZQ_RenderContext* context);

struct ZQ_ModuleRunEntry
{
    static constexpr int32_t flagActive = 1;
    static constexpr float defaultFadeTime = 0.1854f;

    void* channelState;
    void* parameters; // the module's own block, or a modulated copy for one call
    ZQ_AudioObject* module;
    ZQ_ProcessFunction callback;
    uint8_t inputChannel;
    uint8_t outputChannel;
    uint8_t passThrough;
    uint8_t inputByte;
    int32_t flags;
    uint8_t fadePending;
    float fadeTime;        // seconds
    float fadePosition;    // 0 fully processed, 1 fully dry
    uint8_t fadeDirection; // 0 towards processed, 1 towards dry
    int64_t switchStamp;   // render context's unitsRendered at the switch
};

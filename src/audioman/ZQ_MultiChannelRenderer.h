#pragma once
// Renders products with more than one output bus: the module tree runs in chunks of whole 16-sample
// units behind a fixed latency of 16 samples, the module outputs go to the host outputs through the
// channel map, what the host cannot take yet waits in per-channel output holds, and the first bus is
// scaled by the main circuit's output level. Host input reaches the module channels through the
// per-channel input holds, so every output is its input 16 samples late through the tree.
#include "engine/ZQ_ModuleRunEntry.h"

#include <cstdint>

class ZQ_AudioMan;
struct ZQ_RenderContext;

class ZQ_MultiChannelRenderer
{
  public:
    static constexpr int maxChannels = 16;
    static constexpr int holdSamples = 16;

    // Kinds of buffer copyBuffers moves between.
    enum BufferKind : int32_t
    {
        InLatency = 0,
        OutLatency = 1,
        Input = 2,
        Output = 3,
        AudioInBuffers = 4,
        AudioOutBuffers = 5,
    };

    ZQ_MultiChannelRenderer();

    // One block; returns the samples rendered.
    int32_t render(ZQ_AudioMan* audioMan, ZQ_RenderContext* context);
    void copyBuffers(int32_t sourceKind, int32_t fromOffset, int32_t destinationKind, int32_t count,
                     ZQ_RenderContext* context, int32_t toOffset);
    // Null when the channel does not exist.
    float* getBuffer(int32_t kind, int32_t channel, ZQ_RenderContext* context);
    // Clears the module channels and returns the next chunk size.
    int32_t clearBuffers(ZQ_RenderContext* context);
    void applyOutputLevel(ZQ_RenderContext* context, float rootLevel);
    void reset();

    void setBusChannels(int32_t bus, int32_t channels) { busChannels[bus] = channels; }
    int32_t getInLatencyCounter() const { return inLatencyCounter; }
    int32_t getOutLatencyCounter() const { return outLatencyCounter; }

    ZQ_ModuleRunEntry runEntry{};
    ZQ_ProcessFunction processFunction = nullptr;

  private:
    int32_t numSamples(const ZQ_RenderContext* context) const;

    float inputHolds[maxChannels][holdSamples];
    float outputHolds[maxChannels][holdSamples];
    int32_t busChannels[maxChannels] = {2};
    int32_t channelMap[maxChannels];
    int32_t inLatencyCounter = 0;
    int32_t outLatencyCounter = holdSamples;
    int32_t numSamplesLeftToProcess = 0;
    int32_t inputPosition = 0;
    int32_t outputPosition = 0;
    float outputLevel = -1.0f;
};

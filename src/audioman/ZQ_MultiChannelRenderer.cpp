#include "audioman/ZQ_MultiChannelRenderer.h"

#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// The first renders of the process are traced.
std::atomic<int32_t> traceCounter{20};

bool tracing()
{
    return traceCounter.load(std::memory_order_relaxed) > 0;
}

const char* const kindNames[] = {"inlatency", "outLatency",     "input",
                                 "output",    "AudioInBuffers", "AudioOutBuffers"};
} // namespace

ZQ_MultiChannelRenderer::ZQ_MultiChannelRenderer()
{
    for (int32_t c = 0; c < maxChannels; ++c)
        channelMap[c] = c;
    reset();
}

void ZQ_MultiChannelRenderer::reset()
{
    std::memset(inputHolds, 0, sizeof inputHolds);
    std::memset(outputHolds, 0, sizeof outputHolds);
    inLatencyCounter = 0;
    outLatencyCounter = holdSamples;
    outputLevel = -1.0f;
}

int32_t ZQ_MultiChannelRenderer::numSamples(const ZQ_RenderContext* context) const
{
    return int32_t(context->numSamples);
}

float* ZQ_MultiChannelRenderer::getBuffer(int32_t kind, int32_t channel, ZQ_RenderContext* context)
{
    if (channel < 0 || channel >= maxChannels) return nullptr;
    switch (kind)
    {
    case InLatency:
        return context->inputs[channel] ? inputHolds[channel] : nullptr;
    case OutLatency:
        return context->outputs[channel] ? outputHolds[channel] : nullptr;
    case Input:
        return context->inputs[channel] ? context->inputs[channel] + inputPosition : nullptr;
    case Output:
        return context->outputs[channel] ? context->outputs[channel] + outputPosition : nullptr;
    case AudioInBuffers:
        return channel < context->numAudioChannels ? context->channel(channel) : nullptr;
    case AudioOutBuffers:
        return channelMap[channel] < context->numAudioChannels ? context->channel(channelMap[channel])
                                                               : nullptr;
    default:
        return nullptr;
    }
}

void ZQ_MultiChannelRenderer::copyBuffers(int32_t sourceKind, int32_t fromOffset, int32_t destinationKind,
                                          int32_t count, ZQ_RenderContext* context, int32_t toOffset)
{
    if (tracing())
        ZQ_STD::logPrintf("copyBuffers %s + %d to %s + %d, numsamples %d", kindNames[sourceKind], fromOffset,
                          kindNames[destinationKind], toOffset, count);
    const float* previous = nullptr;
    int32_t channel = 0;
    for (int32_t bus = 0; bus < maxChannels && channel < maxChannels; ++bus)
        for (int32_t i = 0; i < busChannels[bus] && channel < maxChannels; ++i, ++channel)
        {
            float* source = getBuffer(sourceKind, channel, context);
            float* destination = getBuffer(destinationKind, channel, context);
            if (!source || !destination || destination == previous) continue;
            std::memmove(destination + toOffset, source + fromOffset, sizeof(float) * size_t(count));
            previous = destination;
        }
    if (sourceKind == Input) inputPosition += count;
    if (destinationKind == Output) outputPosition += count;
}

int32_t ZQ_MultiChannelRenderer::clearBuffers(ZQ_RenderContext* context)
{
    std::memset(context->channelBuffers, 0,
                sizeof(float) * ZQ_RenderContext::chunkSamples * size_t(context->numAudioChannels));
    const int32_t available = inLatencyCounter + numSamplesLeftToProcess;
    if (available < holdSamples)
    {
        ZQ_STD::logPrintf("not rendering %d + %d = %d samples", numSamplesLeftToProcess, inLatencyCounter,
                          available);
        return 0;
    }
    return std::min(int32_t(ZQ_RenderContext::chunkSamples),
                    available & ~(ZQ_RenderContext::unitSamples - 1));
}

// The output lags the input by exactly the 16 held samples: the block first gives the host what the
// output holds keep, then renders every whole unit of held and new input, and keeps what the host
// cannot take yet. The holds never exceed 16 samples, and every host sample is read and written once.
int32_t ZQ_MultiChannelRenderer::render(ZQ_AudioMan* audioMan, ZQ_RenderContext* context)
{
    const int32_t n = numSamples(context);
    if (tracing())
    {
        ZQ_STD::logPrintf("ZQ_MultiChannelRenderer::render %d", n);
        ZQ_STD::logPrintf("start inLatencyCounter %d outLatencyCounter %d", inLatencyCounter,
                          outLatencyCounter);
    }
    if (inLatencyCounter + outLatencyCounter != holdSamples)
    {
        inLatencyCounter = 0;
        outLatencyCounter = holdSamples;
    }
    numSamplesLeftToProcess = n;
    inputPosition = 0;
    outputPosition = 0;

    // Rendering starts only once the host has taken every held output sample.
    const int32_t held = std::min(n, outLatencyCounter);
    if (held > 0) copyBuffers(OutLatency, 0, Output, held, context, 0);
    if (held < outLatencyCounter)
        for (auto& hold : outputHolds)
            std::memmove(hold, hold + held, sizeof(float) * size_t(outLatencyCounter - held));
    outLatencyCounter -= held;

    int32_t position = 0;
    while (inLatencyCounter + numSamplesLeftToProcess >= holdSamples)
    {
        const int32_t total = inLatencyCounter + numSamplesLeftToProcess;
        const int32_t chunk = clearBuffers(context);
        if (tracing())
        {
            ZQ_STD::logPrintf("numSamplesLeftToProcess %d", numSamplesLeftToProcess);
            ZQ_STD::logPrintf("chunkSize %d", chunk);
        }
        // The module channels get the held input, then new host input.
        const int32_t fromHost = chunk - inLatencyCounter;
        copyBuffers(InLatency, 0, AudioInBuffers, inLatencyCounter, context, 0);
        copyBuffers(Input, 0, AudioInBuffers, fromHost, context, inLatencyCounter);
        numSamplesLeftToProcess -= fromHost;
        inLatencyCounter = 0;

        context->advance(uint32_t(chunk));
        audioMan->dispatchMidiEvents(uint32_t(position), uint32_t(position + chunk));
        context->blockUnits = total / ZQ_RenderContext::unitSamples;
        if (processFunction) processFunction(0, chunk / ZQ_RenderContext::unitSamples, &runEntry, context);
        if (tracing()) ZQ_STD::logPrintf("\nrendered\n");

        const int32_t fresh = std::min(chunk, n - outputPosition);
        const int32_t ready = chunk - fresh;
        if (fresh > 0) copyBuffers(AudioOutBuffers, 0, Output, fresh, context, 0);
        if (tracing()) ZQ_STD::logPrintf("numSamplesReadyForOutputLatency %d", ready);
        if (ready > 0)
        {
            copyBuffers(AudioOutBuffers, fresh, OutLatency, ready, context, outLatencyCounter);
            outLatencyCounter += ready;
        }
        position += chunk;
        context->endChunk();
    }
    if (tracing())
        ZQ_STD::logPrintf("post loop inLatencyCounter %d outLatencyCounter %d", inLatencyCounter,
                          outLatencyCounter);

    // Less than a unit of input is left: it waits in the input holds.
    if (numSamplesLeftToProcess > 0)
        copyBuffers(Input, 0, InLatency, numSamplesLeftToProcess, context, inLatencyCounter);
    inLatencyCounter += numSamplesLeftToProcess;
    numSamplesLeftToProcess = 0;
    if (tracing())
        ZQ_STD::logPrintf("post everything inLatencyCounter %d outLatencyCounter %d", inLatencyCounter,
                          outLatencyCounter);

    ZQ_MainLoopCircuit* root = audioMan->getRootModule();
    applyOutputLevel(context, root ? root->getOutputLevel() : 100.0f);
    traceCounter.fetch_sub(1, std::memory_order_relaxed);
    return position;
}

void ZQ_MultiChannelRenderer::applyOutputLevel(ZQ_RenderContext* context, float rootLevel)
{
    const int32_t n = numSamples(context);
    float target = rootLevel * 0.01f;
    if (outputLevel < 0.0f) outputLevel = target;
    float g = n > 0 ? outputLevel + (target - outputLevel) / float(n) : target;
    outputPosition = 0;
    const float* previous = nullptr;
    for (int32_t c = 0; c < busChannels[0] && c < maxChannels; ++c)
    {
        float* out = getBuffer(Output, c, context);
        if (!out || out == previous) continue;
        for (int32_t i = 0; i < n; ++i)
            out[i] *= g;
        previous = out;
    }
    if (busChannels[0] <= maxChannels) outputLevel = target;
}

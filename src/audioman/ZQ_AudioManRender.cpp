// The render entry of the audio manager and its render variants: the stereo path behind the
// 16-sample base latency, the routed multichannel paths with and without latency, and the
// multichannel renderer for products with several output buses.
#include "audioman/ZQ_AudioMan.h"

#include "audioman/ZQ_InterComObject.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleRunEntry.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_StopWatch.h"
#include "foundation/ZQ_FloatFlush.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Simd.h"
#include "params/ZQ_ParaMan.h"
#include "platform/ZQ_FloatControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t chunkSamples = ZQ_RenderContext::chunkSamples;
constexpr int32_t holdLimit = ZQ_AudioMan::baseLatencySamples;

// Zero, denormal, infinite and NaN samples (exponent field 0 or all ones) become +0.
void cleanSamples(float* x, int32_t count)
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        simdStore(x + i, flushNonNormal(simdLoad(x + i)));
    for (; i < count; ++i)
        x[i] = flushNonNormal(x[i]);
}

void copySamples(float* to, const float* from, int32_t count)
{
    if (count > 0) std::memmove(to, from, sizeof(float) * size_t(count));
}

void zeroSamples(float* to, int32_t count)
{
    if (count > 0) std::memset(to, 0, sizeof(float) * size_t(count));
}

// The latency bookkeeping of one chunk on the input side, shared by every channel: the module gets
// `held` samples from the hold and then `fromHost` host samples; afterwards `refill` host samples
// go into the hold.
struct InputStep
{
    int32_t held;
    int32_t fromHost;
    int32_t refill;
};

// Q is the count of held input samples, remaining the host input still unread.
InputStep stepInput(int32_t chunk, int32_t& q, int32_t& remaining)
{
    InputStep step{q, chunk - q, 0};
    remaining -= step.fromHost;
    if (remaining <= holdLimit) q = remaining;
    step.refill = q;
    remaining -= q;
    return step;
}

void feedChannel(float* module, float* hold, const float* host, int32_t hostPosition, const InputStep& step)
{
    copySamples(module, hold, step.held);
    copySamples(module + step.held, host + hostPosition, step.fromHost);
    copySamples(hold, host + hostPosition + step.fromHost, step.refill);
}

// The output gain over the samples of one block that receive it (the rendered ones; held output
// already carries its gain): sample k of `length` gets start + (k + 1) * step, so the last one
// carries the target whatever the block size, and none leaves the range between start and target.
class GainRamp
{
  public:
    GainRamp(float start, float target, int32_t length)
        : start(start), target(target), step(length > 0 ? (target - start) / float(length) : 0.0f),
          low(std::min(start, target)), high(std::max(start, target)), length(length),
          flat(start == target && start != 0.0f && std::isfinite(start))
    {
    }

    // A steady gain gives start + (k + 1) * 0 = target at every k: the sum and the clamp are skipped.
    float at(int32_t k) const
    {
        return flat || k + 1 >= length ? target : std::clamp(start + float(k + 1) * step, low, high);
    }

    // to[i] = from[i] * at(first + i) for count samples.
    void apply(float* to, const float* from, int32_t first, int32_t count) const
    {
        int32_t i = 0;
        if (flat)
        {
            const ZQ_Vec4 gain = simdSplat(target);
            for (; i + 4 <= count; i += 4)
                simdStore(to + i, simdMul(simdLoad(from + i), gain));
        }
        for (; i < count; ++i)
            to[i] = from[i] * at(first + i);
    }

  private:
    float start, target, step, low, high;
    int32_t length;
    bool flat;
};

// The samples a block renders: its need rounded up to whole units.
int32_t renderedSamples(int32_t need)
{
    return need > 0 ? (need + ZQ_RenderContext::unitSamples - 1) & ~(ZQ_RenderContext::unitSamples - 1) : 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Entry

void ZQ_AudioMan::process()
{
    // What the render call logs waits in the ring for the idle tick: no file or lock on this thread.
    ZQ_STD::LogRing::Scope logScope(logRing);
    if (!renderContext || !root) return;
    // A block of no samples leaves everything as it is; its MIDI waits for the next block.
    if (renderContext->numSamples == 0) return;
    const ZQ_TreeGate::Use block(treeGate);
    storeWord(rendering, true);
    // Every variant below runs inside this guard; it restores the caller's state on every return.
    ZQ_DenormalGuard denormals;
    if (block.held())
    {
        // A load on another thread writes the tree: its MIDI waits for the next block, and the
        // output is the fade's mute, or the pass-through of a bypassed instance.
        ZQ_STD::logPrintf("ALERT RENDER INTERRUPTS PRESET");
        if (hostBypass)
            renderDelayedBypass();
        else
        {
            feedBypassDelays();
            muteWhileLoading();
        }
        storeWord(rendering, false);
        return;
    }
    if (latencyEmergencyPending.load(std::memory_order_relaxed)) sendLatencyEmergency();
    // An offline render's first block runs no idle tick here: the tick calls the host and writes
    // files, which the main thread's timer does.
    if (firstBlock)
    {
        presetFadeGain = 1.0f;
        presetFadeStage = presetFade_FadeIn;
    }
    if (description.outputBusses > 1)
    {
        renderBlock();
        presetFadeStep();
        storeWord(rendering, false);
        return;
    }
    midiQueue.swap();
    // Most blocks bring no MIDI at all.
    if (midiQueue.size() > 0)
    {
        midiQueue.sortByTimestamp();
        removeDuplicateNotes();
    }
    if (hostBypass)
    {
        renderDelayedBypass();
        storeWord(rendering, false);
        return;
    }
    feedBypassDelays();
    resetCount = 0;
    if (modulationUpdateRequested) updateModulationTargets();
    const int32_t n = int32_t(renderContext->numSamples);
    if (loadWord(overrides[1]) == 0)
    {
        if (n % ZQ_RenderContext::unitSamples == 0)
        {
            renderChunked();
            presetFadeStep();
            storeWord(rendering, false);
            return;
        }
        switchBaseLatencyOn(n);
    }
    if (description.channelsPerBus > 2)
        renderWithLatency();
    else
        renderStereoWithLatency();
    presetFadeStep();
    storeWord(rendering, false);
}

void ZQ_AudioMan::switchBaseLatencyOn(int32_t numSamples)
{
    setPreference("BaseLatencyBuffer16", "YES");
    ZQ_STD::logPrintf("resetting base latency pref because num samples = %d", numSamples);
    latencyEmergencyPending = true;
    sendLatencyEmergency();
}

void ZQ_AudioMan::sendLatencyEmergency()
{
    if (!latencyEmergencyPending.exchange(false)) return;
    if (interCom && !interCom->tryQueueMessage("ViewMan", "COM_LATENCY_EMERGENCY", "reset"))
        latencyEmergencyPending = true;
}

// ---------------------------------------------------------------------------------------------
// Shared steps

void ZQ_AudioMan::fillRootRunEntry(ZQ_ModuleRunEntry& entry)
{
    entry = ZQ_ModuleRunEntry{};
    entry.channelState = root->getChannelData(0);
    entry.parameters = root->getParamBlock();
    entry.module = root;
    entry.callback = root->getProcessFunction(renderContext);
    entry.passThrough = 2;
    entry.flags = 3;
}

int32_t ZQ_AudioMan::unitsForChunk(int32_t chunk) const
{
    return presetFadeStage < presetFade_FadeIn ? 1 : chunk / ZQ_RenderContext::unitSamples;
}

void ZQ_AudioMan::runRoot(ZQ_ModuleRunEntry& entry, int32_t chunk)
{
    if (entry.callback) entry.callback(0, unitsForChunk(chunk), &entry, renderContext);
}

// The run list is rebuilt every sixteenth of a second of audio.
void ZQ_AudioMan::refreshRunList(ZQ_ModuleRunEntry& entry, int32_t samples)
{
    if (runListCountdown.fetch_sub(samples, std::memory_order_relaxed) - samples > 0) return;
    // Rearmed before the rebuild: a complex value set meanwhile asks for the next one.
    runListCountdown.store(renderContext->sampleRateInt >> 4, std::memory_order_relaxed);
    root->runModules(&entry, 0);
}

void ZQ_AudioMan::startStopWatch(int32_t numSamples)
{
    if (stopWatch) ZQ_StopWatch::measure(stopWatch, 0, numSamples, renderContext->sampleRateD);
}

void ZQ_AudioMan::finishBlock(int32_t rendered, int32_t numSamples)
{
    midiActivity *= 0.97f;
    requeueMidiEvents(uint32_t(rendered));
    measureLevels(1, 2, numSamples);
    paraMan->updateMeters(uint32_t(numSamples));
    if (stopWatch)
    {
        ZQ_StopWatch::measure(stopWatch, 1, numSamples, renderContext->sampleRateD);
        paraMan->setCpuLoad(float(stopWatch->getLoad()));
    }
}

float* ZQ_AudioMan::outputHold(int32_t channel) const
{
    return latencyBuffers + channel * chunkSamples;
}

float* ZQ_AudioMan::inputHold(int32_t channel) const
{
    return latencyBuffers + (description.channelsPerBus + channel) * chunkSamples;
}

float* ZQ_AudioMan::sideChainHold(int32_t channel) const
{
    return latencyBuffers + (2 * description.channelsPerBus + channel) * chunkSamples;
}

// ---------------------------------------------------------------------------------------------
// Stereo path behind the base latency

void ZQ_AudioMan::renderStereoWithLatency()
{
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    startStopWatch(n);
    measureLevels(0, 2, n);

    float* out[2] = {c.outputs[0], c.outputs[1] ? c.outputs[1] : c.outputs[0]};
    const float* in[2] = {c.inputs[0], c.inputs[1] ? c.inputs[1] : c.inputs[0]};
    const float* side[2] = {c.sideChainInputs[0],
                            c.sideChainInputs[1] ? c.sideChainInputs[1] : c.sideChainInputs[0]};
    const bool mono = out[0] == out[1];

    ZQ_ModuleRunEntry entry;
    fillRootRunEntry(entry);
    // The gain is kept at the full level; a mono output is the sum of both channels at half of it.
    const float target = root->getOutputLevel() * 0.01f;
    const float monoScale = 0.5f;

    int32_t& p = pendingOutput;
    int32_t& q = pendingInput;
    if (p + q != holdLimit) q = holdLimit - p;
    int32_t held = p; // samples waiting in the output holds
    int32_t need = n - p;
    if (need <= 0) p -= n;
    c.blockUnits = need > 0 ? need / ZQ_RenderContext::unitSamples : 0;
    c.firstChunkOfBlock = true;
    refreshRunList(entry, need);
    const GainRamp ramp(outputGain, target, renderedSamples(need));

    int32_t inputLeft = n, outputLeft = n, rendered = 0;
    while (need > 0)
    {
        int32_t chunk = chunkSamples;
        if (need < chunkSamples)
        {
            chunk = (need + 15) & ~15;
            p = chunk - need;
        }
        need -= chunk;
        rendered += chunk;
        c.advance(uint32_t(chunk));

        int32_t fed = 0;
        const int32_t hostPosition = n - inputLeft;
        if (in[0])
        {
            if (side[0])
            {
                // The side chain follows the input's counts: what stays unread, up to one hold.
                int32_t unread = inputLeft - (chunk - q);
                InputStep sideStep{q, chunk - q, unread <= holdLimit ? unread : q};
                for (int32_t ch = 0; ch < 2; ++ch)
                    feedChannel(c.channel(2 + ch), sideChainHold(ch), side[ch], hostPosition, sideStep);
                fed = 4;
            }
            InputStep inputStep = stepInput(chunk, q, inputLeft);
            for (int32_t ch = 0; ch < 2; ++ch)
                feedChannel(c.channel(ch), inputHold(ch), in[ch], hostPosition, inputStep);
            fed = std::max(fed, 2);
        }
        else
            stepInput(chunk, q, inputLeft);
        // The channels follow each other in one buffer: the unfed ones are one stretch.
        zeroSamples(c.channel(fed), (numAudioChannels - fed) * chunkSamples);

        dispatchMidiEvents(uint32_t(rendered - chunk), uint32_t(rendered));
        runRoot(entry, chunk);
        cleanSamples(c.channel(0), chunk);
        cleanSamples(c.channel(1), chunk);

        const int32_t outputPosition = n - outputLeft;
        const float* left = c.channel(0);
        const float* right = c.channel(1);
        if (out[0])
            for (int32_t i = 0; i < held; ++i)
            {
                if (mono)
                    out[0][outputPosition + i] = (outputHold(0)[i] + outputHold(1)[i]) * monoScale;
                else
                {
                    out[0][outputPosition + i] = outputHold(0)[i];
                    out[1][outputPosition + i] = outputHold(1)[i];
                }
            }
        outputLeft -= held;
        int32_t fresh = chunk - held;
        if (outputLeft < fresh)
        {
            fresh = outputLeft;
            held = chunk - fresh;
        }
        float* to0 = out[0] ? out[0] + (n - outputLeft) : nullptr;
        float* to1 = out[1] ? out[1] + (n - outputLeft) : nullptr;
        const int32_t first = rendered - chunk; // ramp position of the chunk's first sample
        if (to0 && mono)
            for (int32_t i = 0; i < fresh; ++i)
                to0[i] = (left[i] + right[i]) * ramp.at(first + i) * monoScale;
        else if (to0)
        {
            ramp.apply(to0, left, first, fresh);
            ramp.apply(to1, right, first, fresh);
        }
        outputLeft -= fresh;
        ramp.apply(outputHold(0), left + fresh, first + fresh, held);
        ramp.apply(outputHold(1), right + fresh, first + fresh, held);
        c.endChunk();
    }

    const int32_t hostPosition = n - inputLeft;
    if (side[0] && in[0] && inputLeft > 0)
        for (int32_t ch = 0; ch < 2; ++ch)
            copySamples(sideChainHold(ch) + q, side[ch] + hostPosition, inputLeft);
    if (in[0] && inputLeft > 0)
        for (int32_t ch = 0; ch < 2; ++ch)
            copySamples(inputHold(ch) + q, in[ch] + hostPosition, inputLeft);
    q += inputLeft;

    if (outputLeft > 0)
    {
        // The block was shorter than the held output.
        const int32_t outputPosition = n - outputLeft;
        if (out[0])
            for (int32_t i = 0; i < outputLeft; ++i)
            {
                if (mono)
                    out[0][outputPosition + i] = (outputHold(0)[i] + outputHold(1)[i]) * monoScale;
                else
                {
                    out[0][outputPosition + i] = outputHold(0)[i];
                    out[1][outputPosition + i] = outputHold(1)[i];
                }
            }
        for (int32_t ch = 0; ch < 2; ++ch)
            copySamples(outputHold(ch), outputHold(ch) + outputLeft, held - outputLeft);
    }

    p = holdLimit - q;
    if (rendered > 0) outputGain = target;
    finishBlock(rendered, n);
}

// ---------------------------------------------------------------------------------------------
// Routed multichannel paths

void ZQ_AudioMan::renderChunked()
{
    ZQ_RenderContext& c = *renderContext;
    int32_t n = int32_t(c.numSamples);
    const int32_t cpb = std::min(description.channelsPerBus, int32_t(maxChannels));
    if (n % ZQ_RenderContext::unitSamples != 0)
    {
        ZQ_STD::logPrintf("ALERT! BUFFERSIZE %d mod 16 = %d, but not zero", n,
                          n % ZQ_RenderContext::unitSamples);
        n -= n % ZQ_RenderContext::unitSamples;
        ZQ_STD::logPrintf("Turning it into %d frames", n);
        c.numSamples = uint32_t(n);
    }
    startStopWatch(n);
    measureLevels(0, cpb, n);
    setupChannelRouting();

    ZQ_ModuleRunEntry entry;
    fillRootRunEntry(entry);
    const float target = root->getOutputLevel() * 0.01f;
    const GainRamp ramp(outputGain, target, n);
    c.blockUnits = n / ZQ_RenderContext::unitSamples;
    c.firstChunkOfBlock = true;
    refreshRunList(entry, n);

    for (int32_t start = 0; start < n; start += chunkSamples)
    {
        const int32_t chunk = std::min(chunkSamples, n - start);
        c.advance(uint32_t(chunk));
        int32_t fed = 0;
        for (int32_t j = 0; j < cpb; ++j)
        {
            const int32_t host = inputMap[j];
            if (host < 0 || !c.inputs[host])
            {
                zeroSamples(c.channel(j), chunk);
                continue;
            }
            copySamples(c.channel(j), c.inputs[host] + start, chunk);
            ++fed;
            if (c.sideChainInputs[host] && j < numAudioChannels)
            {
                copySamples(c.channel(cpb + j), c.sideChainInputs[host] + start, chunk);
                ++fed;
            }
        }
        entry.inputByte = uint8_t((fed + 1) & ~1);
        if (chunk % ZQ_RenderContext::unitSamples != 0)
            ZQ_STD::logPrintf("ALERT! - Rendering incomplete chunk");
        dispatchMidiEvents(uint32_t(start), uint32_t(start + chunk));
        runRoot(entry, chunk);

        for (int32_t i = 0; i < cpb; ++i)
        {
            const int32_t source = outputMap[i];
            if (source < 0 || source >= numAudioChannels) continue;
            float* samples = c.channel(source);
            cleanSamples(samples, chunk);
            float* out = c.outputs[i];
            if (!out) continue;
            for (int32_t k = 0; k < chunk; ++k)
                out[start + k] = samples[k] * ramp.at(start + k);
        }
        c.endChunk();
    }
    outputGain = target;
    silenceUnfedOutputs();
    finishBlock(n, n);
}

void ZQ_AudioMan::renderWithLatency()
{
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    const int32_t cpb = std::min(description.channelsPerBus, int32_t(maxChannels));
    resetCount = 0;
    if (modulationUpdateRequested) updateModulationTargets();
    startStopWatch(n);
    measureLevels(0, cpb, n);
    setupChannelRouting();

    ZQ_ModuleRunEntry entry;
    fillRootRunEntry(entry);
    const float target = root->getOutputLevel() * 0.01f;

    int32_t& p = pendingOutput;
    int32_t& q = pendingInput;
    if (p + q != holdLimit) q = holdLimit - p;
    pendingSideChain = q;
    int32_t held = p; // samples waiting in the output holds
    int32_t need = n - p;
    if (need <= 0) p -= n;
    c.blockUnits = need > 0 ? need / ZQ_RenderContext::unitSamples : 0;
    c.firstChunkOfBlock = true;
    refreshRunList(entry, need);
    const GainRamp ramp(outputGain, target, renderedSamples(need));

    auto hostInput = [&](int32_t j) -> const float*
    { return inputMap[j] >= 0 ? c.inputs[inputMap[j]] : nullptr; };
    auto hostSideChain = [&](int32_t j) -> const float*
    { return inputMap[j] >= 0 && j < numAudioChannels ? c.sideChainInputs[inputMap[j]] : nullptr; };

    int32_t inputLeft = n, outputLeft = n, rendered = 0;
    while (need > 0)
    {
        int32_t chunk = chunkSamples;
        if (need < chunkSamples)
        {
            chunk = (need + 15) & ~15;
            p = chunk - need;
        }
        need -= chunk;
        rendered += chunk;
        c.advance(uint32_t(chunk));

        const int32_t hostPosition = n - inputLeft;
        const InputStep inputStep = stepInput(chunk, q, inputLeft);
        uint32_t written = 0; // module channels this chunk fills
        for (int32_t j = 0; j < cpb; ++j)
        {
            written |= 1u << j;
            if (const float* host = hostInput(j))
                feedChannel(c.channel(j), inputHold(j), host, hostPosition, inputStep);
            else
                zeroSamples(c.channel(j), chunk);
            if (const float* side = hostSideChain(j))
            {
                feedChannel(c.channel(cpb + j), sideChainHold(j), side, hostPosition, inputStep);
                written |= 1u << (cpb + j);
            }
        }
        for (int32_t ch = 0; ch < numAudioChannels; ++ch)
            if (!(written & (1u << ch))) zeroSamples(c.channel(ch), chunkSamples);

        dispatchMidiEvents(uint32_t(rendered - chunk), uint32_t(rendered));
        runRoot(entry, chunk);

        const int32_t outputPosition = n - outputLeft;
        int32_t fresh = chunk - held;
        int32_t keep = held;
        if (outputLeft - held < fresh)
        {
            fresh = outputLeft - held;
            keep = chunk - fresh;
        }
        const int32_t first = rendered - chunk; // ramp position of the chunk's first sample
        for (int32_t i = 0; i < cpb; ++i)
        {
            const int32_t source = outputMap[i];
            if (source < 0 || source >= numAudioChannels) continue;
            float* samples = c.channel(source);
            cleanSamples(samples, chunk);
            float* out = c.outputs[i];
            float* hold = outputHold(i);
            for (int32_t k = 0; out && k < held; ++k)
                out[outputPosition + k] = hold[k];
            for (int32_t k = 0; out && k < fresh; ++k)
                out[outputPosition + held + k] = samples[k] * ramp.at(first + k);
            for (int32_t k = 0; k < keep; ++k)
                hold[k] = samples[fresh + k] * ramp.at(first + fresh + k);
        }
        outputLeft -= held + fresh;
        held = keep;
        c.endChunk();
    }

    const int32_t hostPosition = n - inputLeft;
    if (inputLeft > 0)
        for (int32_t j = 0; j < cpb; ++j)
        {
            if (const float* side = hostSideChain(j))
                copySamples(sideChainHold(j) + q, side + hostPosition, inputLeft);
            if (const float* host = hostInput(j))
                copySamples(inputHold(j) + q, host + hostPosition, inputLeft);
        }
    q += inputLeft;

    if (outputLeft > 0)
    {
        const int32_t outputPosition = n - outputLeft;
        for (int32_t i = 0; i < cpb; ++i)
        {
            float* hold = outputHold(i);
            if (c.outputs[i] && outputMap[i] >= 0)
                copySamples(c.outputs[i] + outputPosition, hold, outputLeft);
            copySamples(hold, hold + outputLeft, held - outputLeft);
        }
    }

    p = holdLimit - q;
    pendingSideChain = q;
    if (rendered > 0) outputGain = target;
    silenceUnfedOutputs();
    finishBlock(rendered, n);
}

void ZQ_AudioMan::setupChannelRouting()
{
    ZQ_RenderContext& c = *renderContext;
    int32_t presentOutputs = 0, presentInputs = 0;
    for (int32_t i = 0; i < maxChannels; ++i)
    {
        inputMap[i] = c.inputs[i] ? i : -1;
        outputMap[i] = c.outputs[i] ? i : -1;
        presentInputs += c.inputs[i] ? 1 : 0;
        presentOutputs += c.outputs[i] ? 1 : 0;
    }
    const bool oddInputs = presentInputs % 2 == 1;
    const int32_t options = c.SurroundOptions;
    int32_t layout = c.ChannelLayout;
    if (presentOutputs == 1)
        layout = 6;
    else if (presentOutputs == 2 && layout != 6 && layout != 8)
        layout = 2;

    float* pos = channelPositionTable;
    // -1, 1, 0, 0 and the pairs -2, 2 ... -7, 7 from `from` on.
    auto widePositions = [pos](int32_t from)
    {
        pos[0] = -1.0f;
        pos[1] = 1.0f;
        pos[2] = pos[3] = 0.0f;
        for (int32_t m = 2, k = from; m <= 7 && k + 1 < maxChannels + 1; ++m, k += 2)
        {
            if (k < maxChannels) pos[k] = -float(m);
            if (k + 1 < maxChannels) pos[k + 1] = float(m);
        }
    };
    auto unfeedAll = [this]
    {
        for (int32_t i = 0; i < maxChannels; ++i)
            inputMap[i] = outputMap[i] = -1;
    };
    auto surroundRules = [&]
    {
        if (options >= 1 && !oddInputs) outputMap[3] = -1;
        if (options == 2) outputMap[2] = -1;
    };

    float code = 3.0f;
    switch (layout)
    {
    case 0:
        if (options == 2)
        {
            pos[0] = -0.5f;
            pos[1] = 0.5f;
            pos[2] = pos[3] = 0.0f;
            for (int32_t m = 1, k = oddInputs ? 3 : 2; m <= 6 && k < maxChannels; ++m, k += 2)
            {
                pos[k] = -(float(m) + 0.5f);
                if (k + 1 < maxChannels) pos[k + 1] = float(m) + 0.5f;
            }
            outputMap[2] = -1;
            const int32_t s = oddInputs ? 1 : 2;
            if (!oddInputs) outputMap[3] = -1;
            for (int32_t t = 0; t <= 13 - s; ++t)
            {
                inputMap[2 + t] = 2 + t + s;
                outputMap[2 + t + s] = 2 + t;
            }
            code = 2.0f;
            break;
        }
        widePositions(oddInputs ? 3 : 4);
        if (options == 1)
        {
            if (!oddInputs)
            {
                inputMap[3] = 2;
                outputMap[3] = -1;
            }
            code = 1.0f;
        }
        else
            code = oddInputs ? 1.0f : 0.0f;
        break;
    case 1:
        for (int32_t i = 0; i < maxChannels; ++i)
            pos[i] = float(i);
        code = 8.0f;
        break;
    case 3:
    case 4:
    case 5:
    {
        const int32_t h = 2 * (layout - 2);
        pos[0] = -1.0f;
        pos[1] = 1.0f;
        unfeedAll();
        inputMap[0] = c.inputs[h] ? h : -1;
        inputMap[1] = c.inputs[h + 1] ? h + 1 : inputMap[0];
        outputMap[h] = c.outputs[h] ? 0 : -1;
        outputMap[h + 1] = c.outputs[h + 1] ? 1 : outputMap[h];
        code = float(layout + 1);
        break;
    }
    case 6:
        for (int32_t i = 0; i < maxChannels; ++i)
            pos[i] = 0.0f;
        for (int32_t i = 1; i < maxChannels; ++i)
        {
            if (c.inputs[i]) inputMap[i] = 0;
            if (c.outputs[i]) outputMap[i] = 0;
        }
        code = 7.0f;
        break;
    case 7:
    case 8:
        widePositions(4);
        for (int32_t i = layout == 7 ? 2 : 1; i < maxChannels; ++i)
            if (c.outputs[i]) inputMap[i] = layout == 7 ? i % 2 : 0;
        surroundRules();
        code = 9.0f;
        break;
    default: // 2 and anything unknown: one stereo pair
        pos[0] = -1.0f;
        pos[1] = 1.0f;
        for (int32_t i = 2; i < maxChannels; ++i)
            inputMap[i] = outputMap[i] = -1;
        code = 3.0f;
        break;
    }
    activeLayoutCode = code;
    c.channelPositions = channelPositionTable;
}

// Host outputs that no module channel feeds get silence instead of whatever the host left there. Runs
// after the block has read all input, and spares a buffer that a fed output shares.
void ZQ_AudioMan::silenceUnfedOutputs()
{
    ZQ_RenderContext& c = *renderContext;
    auto fed = [&](int32_t i)
    { return i < description.channelsPerBus && outputMap[i] >= 0 && outputMap[i] < numAudioChannels; };
    for (int32_t i = 0; i < maxChannels; ++i)
    {
        if (!c.outputs[i] || fed(i)) continue;
        bool shared = false;
        for (int32_t j = 0; j < maxChannels && !shared; ++j)
            shared = j != i && c.outputs[j] == c.outputs[i] && fed(j);
        if (!shared) zeroSamples(c.outputs[i], int32_t(c.numSamples));
    }
}

// ---------------------------------------------------------------------------------------------
// Several output buses

void ZQ_AudioMan::renderBlock()
{
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    midiQueue.swap();
    midiQueue.sortByTimestamp();
    if (hostBypass) return;
    resetCount = 0;
    if (modulationUpdateRequested) updateModulationTargets();
    startStopWatch(n);
    measureLevels(0, 2, n);
    fillRootRunEntry(renderer.runEntry);
    renderer.processFunction = renderer.runEntry.callback;
    refreshRunList(renderer.runEntry, n);
    int32_t rendered = renderer.render(this, &c);
    finishBlock(rendered, n);
    storeWord(rendering, false);
}

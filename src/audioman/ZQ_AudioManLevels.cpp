// Around the render paths: level meters, modulation target lists, the delayed bypass and reset.
#include "audioman/ZQ_AudioMan.h"

#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_SampleDelay.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_Simd.h"
#include "params/ZQ_ParaMan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
float toDecibels(float level)
{
    return level < 0.00001f ? -120.0f : fastLog2(level) * 6.0377364f;
}

// (lane 0 + lane 2) + (lane 1 + lane 3) in the register.
float sumLanes(ZQ_Vec4 v)
{
    const ZQ_Vec4 pairs = _mm_add_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1))));
}

// Channels up to the first missing pointer, each host buffer once (a mono host may hand one buffer as
// both channels).
template <typename Action> void forEachOutput(const ZQ_RenderContext& c, int32_t channels, Action&& action)
{
    for (int32_t ch = 0; ch < channels && c.outputs[ch]; ++ch)
    {
        bool seen = false;
        for (int32_t k = 0; k < ch && !seen; ++k)
            seen = c.outputs[k] == c.outputs[ch];
        if (!seen) action(ch, c.outputs[ch]);
    }
}
} // namespace

float ZQ_AudioMan::sumLanes4(const float lanes[4])
{
    return sumLanes(simdLoad(lanes));
}

void ZQ_AudioMan::measureLevels(int32_t kind, int32_t channels, int32_t numSamples)
{
    if (!renderContext || numSamples <= 0) return;
    ZQ_RenderContext& c = *renderContext;
    const bool input = kind == 0;
    float* peak = input ? inputPeak : outputPeak;
    float* rms = input ? inputRms : outputRms;
    float* const* buffers = input ? c.inputs : c.outputs;
    if (input && description.inputBusses == 0)
    {
        std::fill_n(inputPeak, maxChannels, -1.0f);
        std::fill_n(inputRms, maxChannels, 0.0f);
        unmeasuredFrom[0] = maxChannels;
        inputLevelDb = inputPeakDb = -100.0f;
        return;
    }

    const float w = 0.03f / float(numSamples);
    const int32_t quads = numSamples & ~3;
    channels = std::clamp(channels, 0, int32_t(maxChannels));
    float largestPeak = 0.0f, largestRms = 0.0f;
    for (int32_t ch = 0; ch < channels; ++ch)
    {
        const float* x = buffers[ch];
        if (!x)
        {
            peak[ch] = 0.0f;
            rms[ch] = -1.0f;
            continue;
        }
        // Four running peaks and energies, one per lane; simdMax(|v|, q) is std::max(q, |v|), NaN included.
        ZQ_Vec4 q = simdSplat(peak[ch] * 0.999f), energy = simdSplat(0.0f);
        const ZQ_Vec4 decay = simdSplat(0.997f);
        for (int32_t i = 0; i < quads; i += 4)
        {
            const ZQ_Vec4 v = simdLoad(x + i);
            energy = simdAdd(energy, simdMul(v, v));
            q = simdMax(simdAbs(v), simdMul(q, decay));
        }
        peak[ch] = sumLanes(q) * 0.25f;
        // A channel that had no buffer last block starts its smoothing from silence.
        rms[ch] = std::sqrt(sumLanes(energy) * w) + std::max(rms[ch], 0.0f) * 0.93f;
        largestPeak = std::max(largestPeak, peak[ch]);
        largestRms = std::max(largestRms, rms[ch]);
    }
    // The channels past the measured ones were cleared by an earlier block up to unmeasuredFrom.
    int32_t& cleared = unmeasuredFrom[input ? 0 : 1];
    for (int32_t ch = channels; ch < cleared; ++ch)
    {
        peak[ch] = 0.0f;
        rms[ch] = -1.0f;
    }
    cleared = channels;
    if (input)
    {
        inputLevelDb = toDecibels(largestRms);
        inputPeakDb = toDecibels(largestPeak);
        return;
    }
    outputLevelDb = toDecibels(largestRms);
    outputPeakDb = toDecibels(largestPeak);
    outputPeakLinear = largestPeak;
    if (c.sampleRateD > 0.0) peakHoldTime += double(numSamples) / c.sampleRateD;
    if (peakHoldTime > 4.0 && outputPeakHold > 0.00001f) outputPeakHold *= 0.9f;
    if (largestPeak > outputPeakHold)
    {
        outputPeakHold = largestPeak;
        peakHoldTime = 0.0;
    }
}

float* ZQ_AudioMan::getManagerValue(ZQ_ManagerValue which)
{
    switch (which)
    {
    case ZQ_ManagerValue::MidiActivity:
        return &midiActivity;
    case ZQ_ManagerValue::ActiveLayoutCode:
        return &activeLayoutCode;
    case ZQ_ManagerValue::InputLevelDb:
        return &inputLevelDb;
    case ZQ_ManagerValue::InputPeakDb:
        return &inputPeakDb;
    case ZQ_ManagerValue::OutputLevelDb:
        return &outputLevelDb;
    case ZQ_ManagerValue::OutputPeakDb:
        return &outputPeakDb;
    }
    return nullptr;
}

float ZQ_AudioMan::getChannelRms(bool output, int32_t channel)
{
    if (channel < 0 || channel >= maxChannels) return -1.0f;
    return output ? outputRms[channel] : inputRms[channel];
}

// ---------------------------------------------------------------------------------------------
// Modulation targets

// The circuit number of a module ID among the circuits, searching up the tree from the module.
bool ZQ_AudioMan::findModulatedCircuit(int32_t moduleID, int32_t& circuit) const
{
    const ZQ_RenderContext& c = *renderContext;
    auto lookUp = [&](int32_t id)
    {
        for (int32_t k = 0; k < c.numModulatedModules; ++k)
            if (c.modulatedModules[k] == id) return k;
        return -1;
    };
    circuit = lookUp(moduleID);
    if (circuit >= 0) return true;
    if (moduleID < 0 || moduleID >= numModules || !moduleTable[moduleID]) return false;
    for (ZQ_AudioObject* m = moduleTable[moduleID]->parentModule(); m; m = m->parentModule())
    {
        circuit = lookUp(m->getModuleID());
        if (circuit >= 0) return true;
    }
    return false;
}

void ZQ_AudioMan::updateModulationTargets()
{
    modulationUpdateRequested = false;
    if (!renderContext || !paraMan) return;
    ZQ_RenderContext& c = *renderContext;
    const int32_t circuits = c.numModulatedModules;
    const int32_t entries = c.numModulationEntries;
    std::fill_n(c.applyCounts, circuits, 0);
    std::fill_n(c.restoreCounts, circuits, 0);
    for (int32_t i = 0; i < entries; ++i)
    {
        ZQ_ModulationEntry& entry = c.modulationEntries[i];
        const int32_t t = entry.targetIndex;
        if (t < 0) continue;
        void* value = paraMan->getGlobalValuePointer(t);
        const ZQ_ParameterInfo* info = getParamInfo(t, false);
        if (!info || info->type != ZQ_PARAM_FLOAT) continue;
        const int32_t m = info->moduleID;
        int32_t restorer = -1;
        if (!findModulatedCircuit(m, restorer)) continue;
        int32_t applier = -1;
        for (int32_t k = 0; k < circuits; ++k)
            if (c.modulatedModules[k] <= m) applier = k;
        if (applier < 0) continue;
        c.applyLists[applier * entries + c.applyCounts[applier]++] = i;
        c.restoreLists[restorer * entries + c.restoreCounts[restorer]++] = i;
        entry.target = static_cast<float*>(value);
        entry.minimum = info->minValue;
        entry.maximum = info->maxValue;
        entry.scale = (info->maxValue - info->minValue) * 0.01f;
    }
}

// ---------------------------------------------------------------------------------------------
// Delayed bypass

void ZQ_AudioMan::createBypassDelays()
{
    for (int32_t ch = 0; ch < description.channelsPerBus && ch < maxChannels; ++ch)
        if (!bypassDelays[ch]) bypassDelays[ch] = new ZQ_SampleDelay(bypassDelayLength);
}

void ZQ_AudioMan::renderDelayedBypass()
{
    if (!renderContext) return;
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    // The pass-through lags by exactly the latency the host compensates.
    const int32_t latency = description.latencySamples;
    int32_t handled = 0;
    for (; handled < description.channelsPerBus && handled < maxChannels; ++handled)
    {
        const float* in = c.inputs[handled];
        float* out = c.outputs[handled];
        ZQ_SampleDelay* ring = bypassDelays[handled];
        if (!ring) break;
        ring->setDelay(latency);
        // A missing input goes on as silence, a missing output still keeps its ring in time; each
        // input sample is read before its output sample is written, so buffers may be shared.
        for (int32_t i = 0; i < n; ++i)
        {
            const float y = ring->writeThenRead(in ? in[i] : 0.0f);
            if (out) out[i] = y;
        }
    }
    for (int32_t ch = 0; ch < maxChannels; ++ch)
    {
        const bool done = ch < handled;
        inputRms[ch] = outputRms[ch] = done ? 0.0f : -1.0f;
        inputPeak[ch] = outputPeak[ch] = 0.0f;
    }
    unmeasuredFrom[0] = unmeasuredFrom[1] = maxChannels;
    fillHoldsFromBypass();
}

// After a bypassed block the latency holds keep what rendering would have left there: the last held
// input samples, and as held output the next samples of the bypassed stream.
void ZQ_AudioMan::fillHoldsFromBypass()
{
    if (!latencyBuffers || description.outputBusses > 1) return;
    for (int32_t ch = 0; ch < description.channelsPerBus && ch < maxChannels; ++ch)
    {
        const ZQ_SampleDelay* ring = bypassDelays[ch];
        if (!ring) break;
        const float* buffer = ring->getBuffer();
        const int32_t mask = ring->getMask(), end = ring->getWritePos() + mask + 1, delay = ring->getDelay();
        for (int32_t k = 0; k < pendingInput; ++k)
            inputHold(ch)[k] = buffer[(end - pendingInput + k) & mask];
        for (int32_t k = 0; k < pendingOutput && k < delay; ++k)
            outputHold(ch)[k] = buffer[(end + k - delay) & mask];
    }
}

void ZQ_AudioMan::feedBypassDelays()
{
    if (!renderContext) return;
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    for (int32_t ch = 0; ch < description.channelsPerBus && ch < maxChannels; ++ch)
    {
        ZQ_SampleDelay* ring = bypassDelays[ch];
        if (ring) ring->pushBlock(c.inputs[ch], n);
    }
}

// ---------------------------------------------------------------------------------------------
// Reset

void ZQ_AudioMan::reset()
{
    raiseLatencyEvent(1);
    ZQ_STD::logPrintf("ZQ_AudioMan::reset()");
    if (!renderContext || !root) return; // nothing to reset before engage
    if (resetCount != 0)
    {
        ++resetCount;
        return;
    }
    resetCount = 1;
    const int32_t channels = description.channelsPerBus;
    // Every hold: output, input and side chain of each channel.
    std::memset(latencyBuffers, 0, sizeof(float) * 3 * ZQ_RenderContext::chunkSamples * size_t(channels));
    std::memset(renderContext->auxiliaryBuffers, 0, sizeof(float) * 2 * ZQ_RenderContext::chunkSamples);
    pendingOutput = 0;
    pendingInput = baseLatencySamples;
    pendingSideChain = baseLatencySamples;
    // Every output bus the description declares gets its channels.
    for (int32_t bus = 0; bus < maxChannels; ++bus)
        renderer.setBusChannels(bus, bus < std::max(description.outputBusses, 1) ? channels : 0);
    renderer.reset();
    root->prepareTree();
    // Engage leaves the rings untouched, so an instance that never plays stays small.
    root->makeTreeResident();
    outputGain = root->getOutputLevel() * 0.01f;
    if (getNotificationMode() == 4) notifyLatencyChange();
}

// ---------------------------------------------------------------------------------------------
// Preset-change fade

void ZQ_AudioMan::startPresetFade()
{
    presetFadeGain = 0.0f;
    presetFadeStage = presetFade_Start;
}

void ZQ_AudioMan::presetFadeStep()
{
    if (!renderContext) return;
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    if (n <= 0) return;
    const int32_t channels = std::min(description.channelsPerBus, int32_t(maxChannels));

    // The hold is taken once per mute; at rest it stays free for the next one.
    if (presetFadeGain == 0.0f)
    {
        if (!holdCaptured) std::copy_n(lastOutputSample, channels, holdValue);
        holdCaptured = true;
    }
    if (presetFadeGain == 1.0f)
    {
        if (presetFadeStage != presetFade_FadeIn)
        {
            ZQ_STD::logPrintf("PresetFadeStage != presetFade_FadeIn: %d", presetFadeStage);
            presetFadeStage = presetFade_FadeIn;
            holdCaptured = false;
            std::fill_n(holdValue, maxChannels, 0.0f);
            std::fill_n(lastOutputSample, maxChannels, 0.0f);
        }
    }
    else
    {
        float step = 0.0f;
        if (presetFadeStage == presetFade_FadeIn)
        {
            holdCaptured = false;
            step = std::min((1.0f - presetFadeGain) / float(n), 0.0005f);
        }
        float reached = presetFadeGain;
        forEachOutput(c, channels,
                      [&](int32_t ch, float* out)
                      {
                          float g = presetFadeGain;
                          float hold = holdValue[ch];
                          for (int32_t i = 0; i < n; ++i)
                          {
                              g += step;
                              hold *= 0.99f;
                              out[i] = g * out[i] + hold;
                          }
                          holdValue[ch] = hold;
                          reached = g;
                      });
        presetFadeGain = reached > 0.99999f ? 1.0f : reached;
        if (presetFadeStage >= presetFade_Start && presetFadeStage <= presetFade_Settle)
        {
            ++presetFadeStage;
            if (presetFadeStage == presetFade_Reset)
            {
                resettingForFade = true;
                reset();
                resettingForFade = false;
            }
        }
    }
    for (int32_t ch = 0; ch < channels && c.outputs[ch]; ++ch)
        lastOutputSample[ch] = c.outputs[ch][n - 1];
    firstBlock = false;
}

// What the fade plays at gain 0, where the host's buffers still hold its own samples: the hold alone.
// The gain and the stage stay the load's; the hold, its capture and the last samples are this thread's.
void ZQ_AudioMan::muteWhileLoading()
{
    ZQ_RenderContext& c = *renderContext;
    const int32_t n = int32_t(c.numSamples);
    const int32_t channels = std::min(description.channelsPerBus, int32_t(maxChannels));
    if (!holdCaptured) std::copy_n(lastOutputSample, channels, holdValue);
    holdCaptured = true;
    forEachOutput(c, channels,
                  [&](int32_t ch, float* out)
                  {
                      float hold = holdValue[ch];
                      for (int32_t i = 0; i < n; ++i)
                      {
                          hold *= 0.99f;
                          out[i] = hold;
                      }
                      holdValue[ch] = hold;
                  });
    for (int32_t ch = 0; ch < channels && c.outputs[ch]; ++ch)
        lastOutputSample[ch] = c.outputs[ch][n - 1];
    // Outputs the fade does not play (other buses, surround channels) are silent, unless they share a
    // played buffer.
    for (int32_t ch = 0; ch < maxChannels; ++ch)
    {
        bool played = false;
        for (int32_t k = 0; k < channels && c.outputs[k] && !played; ++k)
            played = c.outputs[k] == c.outputs[ch];
        if (c.outputs[ch] && !played) std::memset(c.outputs[ch], 0, sizeof(float) * size_t(n));
    }
}

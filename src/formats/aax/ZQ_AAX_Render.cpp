// One host block per instance: MIDI thru and into the engine, the channels and transport into the
// render context, then the block, or the latency-delayed input while the host bypasses.
#include "formats/aax/ZQ_AAX_Render.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/aax/ZQ_AAX_Fields.h"
#include "formats/aax/abi/AAX_Interfaces.h"

#include <algorithm>

namespace
{
template <typename T> T* field(void* const* context, AAX_CFieldIndex index)
{
    return static_cast<T*>(context[index]);
}

void passMidi(AAX_IMIDINode* in, AAX_IMIDINode* out, ZOF2_AudioMan& audioMan)
{
    const AAX_CMidiStream* stream = in ? in->GetNodeBuffer() : nullptr;
    if (!stream || !stream->mBuffer) return;
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        AAX_CMidiPacket& packet = stream->mBuffer[i];
        // The output node keeps the count of what is posted to it.
        if (out) out->PostMIDIPacket(&packet);
        audioMan.processMidiBytes(packet.mData, int32_t(packet.mTimestamp));
    }
}

void connectAudio(void* const* context, bool stereo, const ZOF2_AudioMan& audioMan, ZQ_RenderContext& render)
{
    std::fill(render.outputs, render.outputs + ZQ_RenderContext::maxChannels, nullptr);
    std::fill(render.inputs, render.inputs + ZQ_RenderContext::maxChannels, nullptr);
    std::fill(render.sideChainInputs, render.sideChainInputs + ZQ_RenderContext::maxChannels, nullptr);
    float* const* inputs = field<float* const>(context, ZQ_AAX_Field::audioIn);
    float* const* outputs = field<float* const>(context, ZQ_AAX_Field::audioOut);
    if (inputs)
    {
        render.inputs[0] = inputs[0];
        render.inputs[1] = inputs[stereo ? 1 : 0];
        if (audioMan.getInstanceInfo()->inputBusses > 1)
            if (const int32_t* side = field<const int32_t>(context, ZQ_AAX_Field::sideChain);
                side && *side > 0)
                if (float* channel = inputs[*side])
                    render.sideChainInputs[0] = render.sideChainInputs[1] = channel;
    }
    if (outputs)
    {
        render.outputs[0] = outputs[0];
        render.outputs[1] = outputs[stereo ? 1 : 0];
    }
}

// Without a transport the block plays nothing at 120 BPM in 4/4.
void readTransport(const AAX_ITransport* transport, ZQ_RenderContext& render)
{
    double tempo = 120.0;
    int64_t ticks = 0, sampleLocation = 0, beatTicks = 0, loopStart = 0, loopEnd = 0;
    uint32_t ticksPerQuarter = 0;
    int32_t bars = 0, beat = 1, numerator = 4, denominator = 4;
    bool playing = false, looping = false;
    if (transport)
    {
        transport->GetCurrentTempo(&tempo);
        transport->GetCurrentTickPosition(&ticks);
        transport->GetTicksPerQuarter(&ticksPerQuarter);
        transport->GetCurrentNativeSampleLocation(&sampleLocation);
        transport->GetBarBeatPosition(&bars, &beat, &beatTicks, sampleLocation);
        transport->GetCurrentMeter(&numerator, &denominator);
        transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
        transport->IsTransportPlaying(&playing);
    }
    if (ticksPerQuarter == 0) ticksPerQuarter = 192;
    if (!(tempo >= 10.0)) tempo = 120.0; // a NaN too
    if (denominator == 0) denominator = 1;
    const double quarterTicks = double(ticksPerQuarter);
    const double position = double(ticks) / quarterTicks;
    const int32_t beatInBar = beat - 1;
    // Loop points are ticks, as the position is.
    render.setLoop(double(loopStart) / quarterTicks, double(loopEnd) / quarterTicks, looping);
    render.tempo = tempo;
    render.QuartersPerBar = float(numerator * 4.0 / denominator);
    render.setCurrentQuarter(
        position, position - (beatInBar * 4.0 / denominator + double(beatTicks) / quarterTicks), playing);
}

void renderInstance(void* const* context, bool stereo)
{
    ZOF2_AudioMan* const* slot = field<ZOF2_AudioMan* const>(context, ZQ_AAX_Field::audioMan);
    ZOF2_AudioMan* audioMan = slot ? *slot : nullptr;
    if (!audioMan) return; // before the host's ResetFieldData
    const int32_t* bypass = field<const int32_t>(context, ZQ_AAX_Field::bypass);
    const int32_t* length = field<const int32_t>(context, ZQ_AAX_Field::bufferLength);
    auto* transportNode = field<AAX_IMIDINode>(context, ZQ_AAX_Field::transport);
    ZQ_STD::LogRing::Scope logScope(audioMan->getLogRing());
    // While a load on another thread owns the tree the audio manager drops the block's controllers,
    // the transport stays as it was and the output is the fade's mute.
    const ZQ_TreeGate::Use tree(audioMan->getTreeGate());

    passMidi(field<AAX_IMIDINode>(context, ZQ_AAX_Field::midiIn),
             field<AAX_IMIDINode>(context, ZQ_AAX_Field::midiOut), *audioMan);
    ZQ_RenderContext& render = *audioMan->getRenderContext();
    connectAudio(context, stereo, *audioMan, render);
    if (!tree.held()) readTransport(transportNode ? transportNode->GetTransport() : nullptr, render);
    render.numSamples = uint32_t(length ? std::max(*length, 0) : 0);
    // Bypassed, the audio manager passes the input delayed by its latency through its delay rings and
    // runs no engine; every rendered block feeds those rings.
    audioMan->setHostBypass(bypass && *bypass != 0);
    audioMan->process();
}

template <bool stereo> void renderRange(void* const instancesBegin[], const void* instancesEnd)
{
    for (void* const* instance = instancesBegin; instance != instancesEnd; ++instance)
        if (*instance) renderInstance(static_cast<void* const*>(*instance), stereo);
}
} // namespace

void ZQ_AAX_renderMono(void* const instancesBegin[], const void* instancesEnd)
{
    renderRange<false>(instancesBegin, instancesEnd);
}

void ZQ_AAX_renderStereo(void* const instancesBegin[], const void* instancesEnd)
{
    renderRange<true>(instancesBegin, instancesEnd);
}

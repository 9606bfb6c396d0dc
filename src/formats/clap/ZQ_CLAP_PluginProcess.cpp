// The audio-thread half of ZQ_CLAP_Plugin: one host block with its events, and the values it reports.
#include "formats/clap/ZQ_CLAP_Plugin.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>

namespace
{
clap_event_header headerOf(uint32_t size, uint16_t type)
{
    return {size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

double quarters(clap_beattime time)
{
    return double(time) / double(CLAP_BEATTIME_FACTOR);
}

template <typename Event> const Event* eventAs(const clap_event_header& header)
{
    return header.size >= sizeof(Event) ? reinterpret_cast<const Event*>(&header) : nullptr;
}
} // namespace

clap_process_status ZQ_CLAP_Plugin::process(const clap_process* block)
{
    processOutEvents = block->out_events;
    ZQ_STD::LogRing::Scope logScope(audioMan->getLogRing());
    // While a load on another thread owns the tree, the audio manager drops the block's parameter
    // changes (the loaded state replaces every value and the host rescans them), its notes wait in
    // the queue, the editor's changes wait in their ring, the transport stays as it was and the output
    // is the fade's mute.
    const ZQ_TreeGate::Use tree(audioMan->getTreeGate());
    if (!tree.held())
    {
        ZQ_RenderContext* context = audioMan->getRenderContext();
        if (block->transport)
            applyTransport(*block->transport);
        else
        {
            context->tempo = tempoWithoutTransport;
            context->QuartersPerBar = 4.0f;
        }
        drainEditorChanges(block->out_events);
    }

    if (const clap_input_events* in = block->in_events; in && in->size && in->get)
        for (uint32_t i = 0, n = in->size(in); i < n; ++i)
            if (const clap_event_header* event = in->get(in, i);
                event && event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
                !(tree.held() && event->type == CLAP_EVENT_TRANSPORT))
                handleInputEvent(*event);

    // An empty block renders nothing; its buffers may not even exist, and the meter changes wait.
    if (block->frames_count > 0)
    {
        connectAudio(*block);
        audioMan->process();
        reportListenerChanges(block->out_events);
        if (!tree.held() && audioMan->updateReportedTail() && hostTail && hostTail->changed)
            hostTail->changed(host);
    }
    processOutEvents = nullptr;
    // Echoes that sustain themselves keep the plug-in running; others end with the tail.
    return audioMan->getReportedTail() == ZOF2_AudioMan::infiniteTail ? CLAP_PROCESS_CONTINUE
                                                                      : CLAP_PROCESS_TAIL;
}

void ZQ_CLAP_Plugin::connectAudio(const clap_process& block)
{
    ZQ_RenderContext* context = audioMan->getRenderContext();
    context->numSamples = block.frames_count;
    const auto connect = [](float** target, const clap_audio_buffer* port)
    {
        for (uint32_t c = 0; c < 2; ++c)
            target[c] = port && port->data32 && c < port->channel_count ? port->data32[c] : nullptr;
    };
    connect(context->inputs, block.audio_inputs_count >= 1 ? &block.audio_inputs[0] : nullptr);
    connect(context->sideChainInputs, block.audio_inputs_count >= 2 ? &block.audio_inputs[1] : nullptr);
    connect(context->outputs, block.audio_outputs_count >= 1 ? &block.audio_outputs[0] : nullptr);
}

void ZQ_CLAP_Plugin::applyTransport(const clap_event_transport& transport)
{
    ZQ_RenderContext* context = audioMan->getRenderContext();
    context->tempo = transport.tempo;
    // A host without a time signature sends 0/0; that is 4/4.
    context->QuartersPerBar =
        transport.tsig_denom ? float(transport.tsig_num * 4.0 / transport.tsig_denom) : 4.0f;
    const bool beatsTimeline = transport.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
    const bool anyTimeline = beatsTimeline || (transport.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE);
    if (beatsTimeline)
        context->setCurrentQuarter(quarters(transport.song_pos_beats), quarters(transport.bar_start),
                                   (transport.flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    else if (!anyTimeline)
        ZQ_STD::logPrintf("hm, what's this about?");
    if (transport.flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE)
    {
        if (beatsTimeline)
            context->setLoop(quarters(transport.loop_start_beats), quarters(transport.loop_end_beats), true);
        else if (!anyTimeline)
            ZQ_STD::logPrintf("hm, what's this about?");
    }
}

void ZQ_CLAP_Plugin::handleInputEvent(const clap_event_header& event)
{
    switch (event.type)
    {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
        if (const auto* note = eventAs<clap_event_note>(event); note && note->key >= 0 && note->key <= 127)
        {
            // A note for every channel (-1) plays on the first.
            const int32_t channel = note->channel >= 0 && note->channel <= 15 ? note->channel : 0;
            const float velocity = event.type == CLAP_EVENT_NOTE_ON ? float(note->velocity * 127.0) : 0.0f;
            audioMan->handleMidiEvent(0, channel, float(note->key), velocity, int32_t(event.time));
        }
        break;
    case CLAP_EVENT_PARAM_VALUE:
        if (const auto* change = eventAs<clap_event_param_value>(event)) setFromHost(*change);
        break;
    case CLAP_EVENT_TRANSPORT:
        if (const auto* transport = eventAs<clap_event_transport>(event)) applyTransport(*transport);
        break;
    case CLAP_EVENT_MIDI:
        if (const auto* midi = eventAs<clap_event_midi>(event)) handleMidi(*midi);
        break;
    default:
        break;
    }
}

void ZQ_CLAP_Plugin::handleMidi(const clap_event_midi& event)
{
    const uint8_t status = event.data[0];
    const int32_t time = int32_t(event.header.time);
    if (status >= 0xB0 && status <= 0xBF)
        audioMan->handleMidiController(status & 0x0f, event.data[1] & 0x7f, event.data[2] & 0x7f, time);
    else if (status >= 0xC0 && status <= 0xCF)
    {
        audioMan->setMidiProgram(event.data[1] & 0x7f, nullptr);
        programChangedOnAudioThread.store(true, std::memory_order_release);
    }
    // Notes arrive here from hosts that prefer the MIDI dialect; pitch bend always does.
    else if ((status >= 0x80 && status <= 0x9F) || (status >= 0xE0 && status <= 0xEF))
        audioMan->processMidiBytes(event.data, time);
}

void ZQ_CLAP_Plugin::setFromHost(const clap_event_param_value& event)
{
    if (!isValidParamId(event.param_id))
    {
        hostMisbehaving("host automating unknown parameter");
        return;
    }
    const int32_t internal = audioMan->getInternalIndex(int32_t(event.param_id));
    audioMan->setParameterValue(internal, float(event.value), false);
    changedOnAudioThread.mark(internal);
}

void ZQ_CLAP_Plugin::pushValue(const clap_output_events* out, int32_t publishedIndex, double value)
{
    if (!out || !out->try_push || publishedIndex < 0) return;
    clap_event_param_value event{};
    event.header = headerOf(sizeof event, CLAP_EVENT_PARAM_VALUE);
    event.param_id = clap_id(publishedIndex);
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    out->try_push(out, &event.header);
}

void ZQ_CLAP_Plugin::drainEditorChanges(const clap_output_events* out)
{
    for (ZQ_CLAP_ParameterRing::Entry entry; guiParameterRing.tryPop(entry);)
    {
        if (entry.kind == ZQ_CLAP_ParameterRing::Kind::Value)
        {
            pushValue(out, entry.publishedIndex, entry.value);
            audioMan->setParameterValue(entry.publishedIndex, float(entry.value), true);
            continue;
        }
        if (!out || !out->try_push) continue;
        clap_event_param_gesture gesture{};
        gesture.header = headerOf(sizeof gesture, entry.kind == ZQ_CLAP_ParameterRing::Kind::GestureBegin
                                                      ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                      : CLAP_EVENT_PARAM_GESTURE_END);
        gesture.param_id = clap_id(entry.publishedIndex);
        out->try_push(out, &gesture.header);
    }
}

void ZQ_CLAP_Plugin::reportListenerChanges(const clap_output_events* out)
{
    for (uint32_t i = 0; i < listenerChangeCount; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(listenerChanges[i].internalIndex, false);
        if (info && (info->flags & ZQ_PF_AUTOMATABLE))
            pushValue(out, info->publishedIndex, listenerChanges[i].value);
    }
    listenerChangeCount = 0;
}

// MIDI input of the audio manager: decoding, the queue and its per-block handling on the render thread.
#include "audioman/ZQ_AudioMan.h"

#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_ParaMan.h"

#include <cstring>

namespace
{
constexpr float inverse127 = 0.007874016f;
constexpr float inverse8192 = 0.00012207031f;
constexpr int32_t removedType = 18;
constexpr uint32_t duplicateWindow = 128;

bool isQueued(int32_t type)
{
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}

bool sameNote(const ZQ_MidiEvent& a, const ZQ_MidiEvent& b)
{
    return b.type == ZQ_MIDI_NOTE && b.channel == a.channel && b.number == a.number;
}
} // namespace

int32_t ZQ_AudioMan::processMidiBytes(const uint8_t* bytes, int32_t time)
{
    if (!bytes) return 0;
    const int32_t status = bytes[0] & 0xf0;
    const int32_t channel = bytes[0] & 0x0f;
    // Data bytes are read only for the statuses that have them.
    const auto data = [bytes](int i) { return int32_t(bytes[i] & 0x7f); };
    switch (status)
    {
    case 0x80:
        handleMidiEvent(ZQ_MIDI_NOTE, channel, float(data(1)), 0.0f, time);
        return 3;
    case 0x90:
        handleMidiEvent(ZQ_MIDI_NOTE, channel, float(data(1)), float(data(2)), time);
        return 3;
    case 0xa0:
        handleMidiEvent(ZQ_MIDI_AFTERTOUCH, channel, float(data(1)), float(data(2)) * inverse127, time);
        return 3;
    case 0xb0:
        handleMidiController(channel, data(1), data(2), time);
        return 3;
    case 0xc0:
        if (setMidiProgram(data(1), nullptr)) callHostCallback(2, 0);
        return 2;
    case 0xd0:
        handleMidiEvent(ZQ_MIDI_AFTERTOUCH, channel, -1.0f, float(data(1)) * inverse127, time);
        return 2;
    case 0xe0:
        handleMidiEvent(ZQ_MIDI_PITCH_BEND, channel, 0.0f,
                        float((data(2) * 128 + data(1)) - 8192) * inverse8192, time);
        return 3;
    default:
        return 0;
    }
}

void ZQ_AudioMan::handleMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time)
{
    if (std::strcmp(getHostName(), "AULab") == 0) time = 0;
    if (isQueued(type))
    {
        if (ZQ_MidiEventChain::next) midiQueue.write(ZQ_MidiEvent(type, channel, number, value, time));
        midiActivity = 1.0f;
        return;
    }
    if (type != 7 || !paraInterface || !renderContext) return;
    const ZQ_TreeGate::Use set(treeGate);
    if (!set.held()) paraInterface->setParameterValue(channel, number, renderContext->sampleRate, false);
}

void ZQ_AudioMan::removeDuplicateNotes()
{
    ZQ_MidiEvent* first = midiQueue.begin();
    ZQ_MidiEvent* last = midiQueue.end();
    int32_t totalNoteOns = 0;
    int32_t totalNoteOffs = 0;
    for (ZQ_MidiEvent* e = first; e < last; ++e)
    {
        if (e->type != ZQ_MIDI_NOTE) continue;
        if (e->value <= 0.0f)
        {
            ++totalNoteOffs;
            continue;
        }
        ++totalNoteOns;
        int32_t ons = 0, offs = 0;
        const uint32_t windowEnd = uint32_t(e->time) + duplicateWindow;
        for (ZQ_MidiEvent* f = e + 1; f < last; ++f)
        {
            if (sameNote(*e, *f)) ++(f->value > 0.0f ? ons : offs);
            if (uint32_t(f->time) > windowEnd) break;
        }
        if (ons < 1 || offs < 2) continue;
        const int32_t n = ons < offs ? ons : offs;
        ZQ_STD::logPrintf("Removing %d duplicate NoteOn/Offs", n);
        int32_t removedOns = 0, removedOffs = 0;
        for (ZQ_MidiEvent* f = e + 1; f < last; ++f)
        {
            if (!sameNote(*e, *f)) continue;
            if (f->value > 0.0f && removedOns < n)
            {
                f->type = removedType;
                ++removedOns;
                --totalNoteOns;
            }
            else if (f->value == 0.0f && removedOffs < n)
            {
                f->type = removedType;
                ++removedOffs;
                --totalNoteOffs;
            }
        }
    }
    if (totalNoteOns > 16)
        ZQ_STD::logPrintf("totalNoteOns %d - totalNoteOffs %d", totalNoteOns, totalNoteOffs);
}

void ZQ_AudioMan::dispatchMidiEvents(uint32_t start, uint32_t end)
{
    ZQ_MidiEventChain* receiver = ZQ_MidiEventChain::next;
    if (!receiver) return;
    for (const ZQ_MidiEvent* e = midiQueue.begin(); e < midiQueue.end(); ++e)
    {
        const uint32_t time = uint32_t(e->time);
        if (time < start || time >= end) continue;
        receiver->midiEvent(e->type, e->channel, e->number, e->value, int32_t(time - start));
    }
}

void ZQ_AudioMan::requeueMidiEvents(uint32_t consumed)
{
    for (const ZQ_MidiEvent* e = midiQueue.begin(); e < midiQueue.end(); ++e)
    {
        if (uint32_t(e->time) < consumed) continue;
        ZQ_MidiEvent copy(e->type, e->channel, e->number, e->value, int32_t(uint32_t(e->time) - consumed));
        midiQueue.write(copy);
    }
}

#pragma once
// A receiver of MIDI events linked into a chain: each receiver reacts, then passes the event on.
#include <cstdint>

class ZQ_MidiEventChain
{
  public:
    virtual ~ZQ_MidiEventChain() = default;
    virtual void handleMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time);
    virtual void midiEvent(int32_t type, int32_t channel, float number, float value, int32_t time);
    virtual void passMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time);

    ZQ_MidiEventChain* next = nullptr;
};

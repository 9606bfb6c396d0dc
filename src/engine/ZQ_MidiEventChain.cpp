/*
 * Walks a MIDI event along a linked chain: midiEvent lets a receiver react first, then
 * passMidiEvent hands the same values on until next is null.
 */
#include "engine/ZQ_MidiEventChain.h"

void ZQ_MidiEventChain::handleMidiEvent(int32_t, int32_t, float, float, int32_t) {}

void ZQ_MidiEventChain::midiEvent(int32_t type, int32_t channel, float number, float value, int32_t time)
{
    handleMidiEvent(type, channel, number, value, time);
    passMidiEvent(type, channel, number, value, time);
}

void ZQ_MidiEventChain::passMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time)
{
    if (next) next->midiEvent(type, channel, number, value, time);
}

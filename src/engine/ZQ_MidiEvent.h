#pragma once
// One decoded MIDI event inside the engine, with its sample offset in the render call.
#include "engine/ZQ_Serializable.h"

#include <cstdint>

// Event types as the MIDI decoder and the controller logic produce them.
enum ZQ_MidiEventType : int32_t
{
    ZQ_MIDI_NOTE = 0,
    ZQ_MIDI_CONTROLLER = 1,
    ZQ_MIDI_PITCH_BEND = 2,
    ZQ_MIDI_MOD_WHEEL = 3,
    ZQ_MIDI_AFTERTOUCH = 4,
    ZQ_MIDI_ALL_NOTES_OFF = 6,
    ZQ_MIDI_SUSTAIN = 8,
    ZQ_MIDI_CONTROL_A = 16,
    ZQ_MIDI_CONTROL_B = 17,
};

class ZQ_MidiEvent : public ZQ_Serializable
{
  public:
    // Leads every serialized event; data without it is not an event.
    static constexpr int32_t serialMarker = 999;

    ZQ_MidiEvent() = default;
    ZQ_MidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time);
    ZQ_MidiEvent(const ZQ_MidiEvent& other);
    ZQ_MidiEvent& operator=(const ZQ_MidiEvent& other) = default;

    int32_t getSerializedSize() const override;
    void serialize(std::ostream& stream) const override;
    void deserialize(std::istream& stream) override;

    int32_t type = 0;
    int32_t channel = 0;
    float number = 0.0f;
    float value = 0.0f;
    int32_t time = 0;
};

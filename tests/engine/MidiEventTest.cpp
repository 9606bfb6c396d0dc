#include "engine/ZQ_GateEventChain.h"
#include "engine/ZQ_MidiEvent.h"
#include "engine/ZQ_MidiEventChain.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

TEST(MidiEventTest, SerializesToTwentyFourLittleEndianBytesBehindTheMarker)
{
    ZQ_MidiEvent event(ZQ_MIDI_PITCH_BEND, 3, 0.0f, -1.0f, 77);
    std::ostringstream out;
    event.serialize(out);
    std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(event.getSerializedSize(), 24);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xe7\x03\x00\x00", 4)); // 999
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x00\x00\x80\xbf", 4)); // -1.0f
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x4d\x00\x00\x00", 4));

    ZQ_MidiEvent copy;
    std::istringstream in(bytes);
    copy.deserialize(in);
    EXPECT_EQ(copy.type, ZQ_MIDI_PITCH_BEND);
    EXPECT_EQ(copy.channel, 3);
    EXPECT_EQ(copy.number, 0.0f);
    EXPECT_EQ(copy.value, -1.0f);
    EXPECT_EQ(copy.time, 77);
}

TEST(MidiEventTest, DataWithoutTheMarkerOrCutShortLeavesTheEventAlone)
{
    ZQ_MidiEvent source(ZQ_MIDI_NOTE, 1, 60.0f, 100.0f, 5);
    std::ostringstream out;
    source.serialize(out);
    std::string good = out.str();
    std::string wrongMarker = good;
    wrongMarker[0] = 0x01;
    for (const std::string& data : {wrongMarker, good.substr(0, 13), std::string()})
    {
        ZQ_MidiEvent event(ZQ_MIDI_AFTERTOUCH, 9, -1.0f, 0.5f, 12);
        std::istringstream in(data);
        event.deserialize(in);
        EXPECT_EQ(event.type, ZQ_MIDI_AFTERTOUCH);
        EXPECT_EQ(event.channel, 9);
        EXPECT_EQ(event.number, -1.0f);
        EXPECT_EQ(event.time, 12);
    }
}

TEST(MidiEventTest, CopyTakesAllFieldsAndTheRecordIsThirtyTwoBytes)
{
    ZQ_MidiEvent event(ZQ_MIDI_CONTROL_B, 15, 21.0f, 0.25f, -3);
    ZQ_MidiEvent copy(event);
    EXPECT_EQ(copy.type, 17);
    EXPECT_EQ(copy.channel, 15);
    EXPECT_EQ(copy.number, 21.0f);
    EXPECT_EQ(copy.value, 0.25f);
    EXPECT_EQ(copy.time, -3);
    EXPECT_EQ(sizeof(ZQ_MidiEvent), 32u);
}

namespace
{
struct Receiver : ZQ_MidiEventChain, ZQ_GateEventChain
{
    std::vector<int32_t> types;
    std::vector<int32_t> gates;
    void handleMidiEvent(int32_t type, int32_t, float, float, int32_t) override { types.push_back(type); }
    void handleGateEvent(int32_t*, int32_t* gate, float*) override { gates.push_back(*gate); }
};
} // namespace

TEST(MidiEventTest, ChainsDeliverEachEventOnceToEveryReceiver)
{
    Receiver first, second;
    static_cast<ZQ_MidiEventChain&>(first).next = &second;
    static_cast<ZQ_GateEventChain&>(first).next = &second;
    first.midiEvent(ZQ_MIDI_SUSTAIN, 0, 64, 127, 0);
    first.midiEvent(ZQ_MIDI_NOTE, 0, 60, 0, 0);
    int32_t voice = 2, gate = 1;
    float value = 0.5f;
    first.gateEvent(&voice, &gate, &value);
    EXPECT_EQ(first.types, (std::vector<int32_t>{8, 0}));
    EXPECT_EQ(second.types, (std::vector<int32_t>{8, 0}));
    EXPECT_EQ(second.gates, (std::vector<int32_t>{1}));

    Receiver alone;
    alone.midiEvent(ZQ_MIDI_CONTROLLER, 0, 7, 0.5f, 0);
    EXPECT_EQ(alone.types.size(), 1u);
}

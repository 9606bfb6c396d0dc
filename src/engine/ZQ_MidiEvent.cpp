/*
 * Stores a MIDI event as six little-endian 32-bit words, 24 bytes in all: the marker, type,
 * channel, number, value and time, floats as their bit patterns. Reading collects the words in a
 * local array and assigns the fields only once the marker has matched and the rest has arrived.
 * The word order in serialize and deserialize must stay the same.
 */
#include "engine/ZQ_MidiEvent.h"

#include <bit>
#include <istream>
#include <ostream>
#include <sstream>

namespace
{
void writeWord(std::ostream& stream, uint32_t word)
{
    char bytes[4] = {char(word & 0xff), char((word >> 8) & 0xff), char((word >> 16) & 0xff),
                     char(word >> 24)};
    stream.write(bytes, 4);
}

bool readWord(std::istream& stream, uint32_t& word)
{
    unsigned char bytes[4];
    if (!stream.read(reinterpret_cast<char*>(bytes), 4)) return false;
    // Unsigned bytes keep values from 0x80 up from sign-extending into the higher bits.
    word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}
} // namespace

ZQ_MidiEvent::ZQ_MidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time)
    : type(type), channel(channel), number(number), value(value), time(time)
{
}

ZQ_MidiEvent::ZQ_MidiEvent(const ZQ_MidiEvent& other)
    : ZQ_Serializable(), type(other.type), channel(other.channel), number(other.number), value(other.value),
      time(other.time)
{
}

int32_t ZQ_MidiEvent::getSerializedSize() const
{
    // Measured by a trial write, so the size follows serialize when fields change.
    std::ostringstream stream;
    serialize(stream);
    return int32_t(stream.str().size());
}

void ZQ_MidiEvent::serialize(std::ostream& stream) const
{
    writeWord(stream, uint32_t(serialMarker));
    writeWord(stream, uint32_t(type));
    writeWord(stream, uint32_t(channel));
    writeWord(stream, std::bit_cast<uint32_t>(number));
    writeWord(stream, std::bit_cast<uint32_t>(value));
    writeWord(stream, uint32_t(time));
}

void ZQ_MidiEvent::deserialize(std::istream& stream)
{
    uint32_t words[6];
    // A wrong marker leaves the fields as they were, but its 4 bytes are already consumed from the
    // stream.
    if (!readWord(stream, words[0]) || words[0] != uint32_t(serialMarker)) return;
    // A truncated event leaves this one unchanged rather than half overwritten.
    for (int i = 1; i < 6; ++i)
        if (!readWord(stream, words[i])) return;
    type = int32_t(words[1]);
    channel = int32_t(words[2]);
    number = std::bit_cast<float>(words[3]);
    value = std::bit_cast<float>(words[4]);
    time = int32_t(words[5]);
}

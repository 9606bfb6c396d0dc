/*
 * Handles msgpack bytes directly, in both directions. The check is a single pass over the item
 * headers that keeps just a position and a count of items still due, so nested maps and arrays
 * need no recursion. The pack functions append to the caller's string and share packHeader for
 * sizes. A map or array header merely announces a count; the caller must append exactly that many
 * pairs or elements after it.
 */
#include "content/MsgPackOldFormat.h"

#include <msgpack.hpp>

#include <cstdint>
#include <cstring>

namespace
{
uint64_t readBigEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Bytes after the header byte that hold a length or count, for the forms that have one.
int lengthBytes(unsigned char header)
{
    // 0 doubles as "no length field", which lets the walk use the result directly as a condition.
    switch (header)
    {
    case 0xda:
    case 0xdc:
    case 0xde:
        return 2;
    case 0xdb:
    case 0xdd:
    case 0xdf:
        return 4;
    default:
        return 0;
    }
}

// Bytes of the fixed-size number forms after the header byte; -1 for other forms.
int numberBytes(unsigned char header)
{
    switch (header)
    {
    case 0xcc:
    case 0xd0:
        return 1;
    case 0xcd:
    case 0xd1:
        return 2;
    case 0xca:
    case 0xce:
    case 0xd2:
        return 4;
    case 0xcb:
    case 0xcf:
    case 0xd3:
        return 8;
    default:
        return -1;
    }
}

bool isNewerForm(unsigned char header)
{
    return header == 0xc1 || (header >= 0xc4 && header <= 0xc9) || (header >= 0xd4 && header <= 0xd9);
}
} // namespace

void checkOldMsgpackFormat(const char* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t position = 0;
    // A container adds its children to this count: after the map header 0x82 it goes from 1 to 0
    // to 4, for two keys and two values.
    uint64_t pending = 1; // items still to walk
    while (pending > 0 && position < size)
    {
        const unsigned char header = bytes[position++];
        --pending;
        if (isNewerForm(header)) throw msgpack::parse_error("parse error");
        uint64_t skip = 0;
        if (header >= 0x80 && header <= 0x8f)
            pending += 2 * uint64_t(header & 0x0f);
        else if (header >= 0x90 && header <= 0x9f)
            pending += header & 0x0f;
        else if (header >= 0xa0 && header <= 0xbf)
            skip = header & 0x1f;
        else if (const int count = lengthBytes(header))
        {
            // position never exceeds size, so the subtraction cannot wrap around.
            if (size - position < static_cast<std::size_t>(count)) return;
            const uint64_t length = readBigEndian(bytes + position, count);
            position += count;
            // String lengths count bytes to jump over, the others count items to walk; from 0xde
            // on they are maps, whose entries are two items each.
            if (header == 0xda || header == 0xdb)
                skip = length;
            else
                pending += header >= 0xde ? 2 * length : length;
        }
        else if (const int number = numberBytes(header); number > 0)
            skip = number;
        // Comparing with the bytes left, instead of adding to position first, rules out an
        // overflow from a large stated length.
        if (skip > size - position) return;
        position += skip;
    }
}

namespace
{
void putBigEndian(std::string& out, uint64_t value, int count)
{
    // Highest byte first: 300 in two bytes becomes 0x01 0x2c.
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The fix form when n fits in its low bits, else the 16-bit or the 32-bit form.
void packHeader(std::string& out, uint32_t n, uint32_t fixLimit, unsigned char fix, unsigned char form16,
                unsigned char form32)
{
    // fixLimit must be the mask of the bits that fix leaves free, or the OR would damage the
    // form's marker. Three array elements give 0x93; a 40-byte string gives 0xda 0x00 0x28.
    if (n <= fixLimit)
        out.push_back(static_cast<char>(fix | n));
    else if (n <= 0xffff)
    {
        out.push_back(static_cast<char>(form16));
        putBigEndian(out, n, 2);
    }
    else
    {
        out.push_back(static_cast<char>(form32));
        putBigEndian(out, n, 4);
    }
}
} // namespace

void packMapHeader(std::string& out, uint32_t entries)
{
    packHeader(out, entries, 15, 0x80, 0xde, 0xdf);
}

void packArrayHeader(std::string& out, uint32_t elements)
{
    packHeader(out, elements, 15, 0x90, 0xdc, 0xdd);
}

void packString(std::string& out, const std::string& text)
{
    packHeader(out, static_cast<uint32_t>(text.size()), 31, 0xa0, 0xda, 0xdb);
    out += text;
}

void packInt(std::string& out, int32_t value)
{
    const auto put = [&out](unsigned char header, uint64_t bits, int count)
    {
        out.push_back(static_cast<char>(header));
        putBigEndian(out, bits, count);
    };
    // The low byte is the whole item here: 5 gives 0x05 and -1 gives 0xff. Zero ends here too, so
    // the branches below see 128 and up or -33 and down.
    if (value >= -32 && value <= 127)
        out.push_back(static_cast<char>(value));
    else if (value > 0)
    {
        if (value <= 0xff)
            put(0xcc, uint64_t(value), 1);
        else if (value <= 0xffff)
            put(0xcd, uint64_t(value), 2);
        else
            put(0xce, uint64_t(value), 4);
    }
    else if (value >= -128)
        put(0xd0, uint8_t(int8_t(value)), 1);
    else if (value >= -32768)
        put(0xd1, uint16_t(int16_t(value)), 2);
    else
        put(0xd2, uint32_t(value), 4);
}

void packBool(std::string& out, bool value)
{
    out.push_back(static_cast<char>(value ? 0xc3 : 0xc2));
}

void packFloat(std::string& out, float value)
{
    uint32_t bits;
    // Copying the bits avoids an aliasing violation; 1.0f is written as 0xca 0x3f 0x80 0x00 0x00.
    std::memcpy(&bits, &value, sizeof bits);
    out.push_back(static_cast<char>(0xca));
    putBigEndian(out, bits, 4);
}

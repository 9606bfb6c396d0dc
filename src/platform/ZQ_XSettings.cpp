#include "platform/ZQ_XSettings.h"

namespace
{
enum SettingType : uint8_t
{
    typeInteger = 0,
    typeString = 1,
    typeColour = 2,
};

// Reads the property front to back in its own byte order; every read fails past the end.
class Reader
{
  public:
    Reader(std::string_view bytes, bool bigEndian) : bytes(bytes), bigEndian(bigEndian) {}

    bool skip(size_t count)
    {
        if (count > bytes.size() - at) return false;
        at += count;
        return true;
    }
    bool card8(uint8_t& value)
    {
        if (at >= bytes.size()) return false;
        value = uint8_t(bytes[at++]);
        return true;
    }
    bool card16(uint16_t& value)
    {
        uint32_t wide = 0;
        if (!number(2, wide)) return false;
        value = uint16_t(wide);
        return true;
    }
    bool card32(uint32_t& value) { return number(4, value); }
    bool text(size_t length, std::string_view& value)
    {
        if (length > bytes.size() - at) return false;
        value = bytes.substr(at, length);
        at += length;
        return true;
    }
    // Strings are padded to a multiple of four bytes.
    bool pad(size_t length) { return skip((4 - length % 4) % 4); }

  private:
    bool number(size_t size, uint32_t& value)
    {
        if (size > bytes.size() - at) return false;
        value = 0;
        for (size_t i = 0; i < size; ++i)
        {
            const uint32_t byte = uint8_t(bytes[at + (bigEndian ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        at += size;
        return true;
    }

    std::string_view bytes;
    bool bigEndian;
    size_t at = 0;
};
} // namespace

namespace ZQ_XSettings
{
std::optional<int32_t> findInteger(std::string_view property, std::string_view name)
{
    if (property.empty() || uint8_t(property[0]) > 1) return std::nullopt;
    Reader reader(property, property[0] == 1);
    // Byte order, three unused bytes and the serial come before the count.
    uint32_t count = 0;
    if (!reader.skip(8) || !reader.card32(count)) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t type = 0;
        uint16_t nameLength = 0;
        std::string_view settingName;
        // The last-change serial follows the padded name.
        if (!reader.card8(type) || !reader.skip(1) || !reader.card16(nameLength) ||
            !reader.text(nameLength, settingName) || !reader.pad(nameLength) || !reader.skip(4))
            return std::nullopt;
        switch (type)
        {
        case typeInteger:
        {
            uint32_t value = 0;
            if (!reader.card32(value)) return std::nullopt;
            if (settingName == name) return int32_t(value);
            break;
        }
        case typeString:
        {
            uint32_t length = 0;
            std::string_view value;
            if (!reader.card32(length) || !reader.text(length, value) || !reader.pad(length))
                return std::nullopt;
            if (settingName == name) return std::nullopt;
            break;
        }
        case typeColour:
            if (!reader.skip(8)) return std::nullopt;
            if (settingName == name) return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}
} // namespace ZQ_XSettings

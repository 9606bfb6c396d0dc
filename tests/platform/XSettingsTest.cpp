#include "platform/ZQ_XSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// An XSETTINGS property as a settings manager writes it, in either byte order.
class Property
{
  public:
    explicit Property(bool bigEndian) : bigEndian(bigEndian)
    {
        bytes += char(bigEndian ? 1 : 0);
        bytes += std::string(3, '\0');
        card32(7); // serial
        card32(0); // the count, set by each setting
    }
    Property& integer(const std::string& name, int32_t value)
    {
        header(0, name);
        card32(uint32_t(value));
        return count();
    }
    Property& text(const std::string& name, const std::string& value)
    {
        header(1, name);
        card32(uint32_t(value.size()));
        bytes += value;
        bytes += std::string((4 - value.size() % 4) % 4, '\0');
        return count();
    }
    Property& colour(const std::string& name)
    {
        header(2, name);
        bytes += std::string(8, '\x7f');
        return count();
    }
    std::string bytes;

  private:
    void card16(uint16_t value)
    {
        for (int i = 0; i < 2; ++i)
            bytes += char(bigEndian ? value >> (8 * (1 - i)) : value >> (8 * i));
    }
    void card32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char(bigEndian ? value >> (8 * (3 - i)) : value >> (8 * i));
    }
    void header(uint8_t type, const std::string& name)
    {
        bytes += char(type);
        bytes += '\0';
        card16(uint16_t(name.size()));
        bytes += name;
        bytes += std::string((4 - name.size() % 4) % 4, '\0');
        card32(3); // last change
    }
    Property& count()
    {
        ++settings;
        std::string saved = bytes;
        bytes.resize(8);
        card32(settings);
        bytes += saved.substr(12);
        return *this;
    }
    bool bigEndian;
    uint32_t settings = 0;
};
} // namespace

TEST(XSettingsTest, FindsTheIntegerPastSettingsOfEveryTypeInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        Property property(bigEndian);
        property.text("Net/ThemeName", "Adwaita").colour("Gtk/Colour").integer("Net/DoubleClickTime", 250);
        EXPECT_EQ(ZQ_XSettings::findInteger(property.bytes, "Net/DoubleClickTime"), 250) << bigEndian;
        EXPECT_EQ(ZQ_XSettings::findInteger(property.bytes, "Net/CursorBlinkTime"), std::nullopt);
        EXPECT_EQ(ZQ_XSettings::findInteger(property.bytes, "Net/ThemeName"), std::nullopt) << "a text";
    }
}

TEST(XSettingsTest, BrokenPropertiesGiveNothing)
{
    Property whole(false);
    whole.integer("Net/DoubleClickTime", 250);
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"unknown byte order", std::string(1, '\x05') + whole.bytes.substr(1)},
        {"cut in the value", whole.bytes.substr(0, whole.bytes.size() - 2)},
        {"cut in the name", whole.bytes.substr(0, 20)},
        {"a name longer than the rest", whole.bytes.substr(0, 14) + std::string(1, '\xff') + whole.bytes.substr(15)},
        {"an unknown type first", whole.bytes.substr(0, 12) + std::string(1, '\x09') + whole.bytes.substr(13)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZQ_XSettings::findInteger(c.bytes, "Net/DoubleClickTime"), std::nullopt) << c.what;
    // More settings counted than there are: the ones that are there still count.
    std::string overcounted = whole.bytes;
    overcounted[8] = 9;
    EXPECT_EQ(ZQ_XSettings::findInteger(overcounted, "Net/DoubleClickTime"), 250);
}

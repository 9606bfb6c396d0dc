#include "support/CapturedLog.h"
#include "NksFixture.h"

#include "content/ControllerAssignmentChunk.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/PluginInfoChunk.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/SoundInfoChunk.h"
#include "content/SoundInfoChunkProperty.h"
#include "content/ZQ_Exception.h"

#include <gtest/gtest.h>

using namespace nks_fixture;

namespace
{
std::string unpackError(MsgPackChunk& chunk, const std::string& bytes)
{
    try
    {
        chunk.unpack(bytes.data(), bytes.size());
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

// name, vendor, deviceType and bankchain, with one of them replaced by raw bytes.
std::string soundInfoWith(const std::string& key, const std::string& rawValue)
{
    std::string bytes = "\x84";
    for (const char* k : {"name", "vendor", "deviceType"})
        bytes += packed(std::string(k)) + (key == k ? rawValue : packed(std::string("x")));
    return bytes + packed(std::string("bankchain")) + packed(std::vector<std::string>{"Bank"});
}
} // namespace

TEST(MsgPackChunk, SoundInfoValidation)
{
    const std::pair<std::string, std::string> cases[] = {
        {soundInfoWith("", ""), ""},
        {soundInfoWith("name", packed(7)), "Error! doValidateState missing required property \"name\"\n\n"},
        {soundInfoWith("vendor", "\xc0"), "Error! doValidateState missing required property \"vendor\"\n\n"},
        {soundInfoWith("name", "\xd9\x01x"), "parse error"},
        {soundInfoWith("name", "\xc4\x01x"), "parse error"},
        {soundInfoWith("name", packed(int64_t(1) << 40)), "*"}, // beyond 32 bits
        {packed(std::map<std::string, std::string>{{"name", "a"}, {"vendor", "b"}, {"deviceType", "c"}}),
         "bankChain has to have at least one entry\n"},
        {packed(std::vector<int>{1, 2}), "*"},
        {std::string("\x84\xa4name\xdd\xff\xff\xff\xff", 10), "*"}, // forged count, few bytes
    };
    int n = 0;
    for (const auto& [bytes, message] : cases)
    {
        SoundInfoChunk chunk;
        const std::string error = unpackError(chunk, bytes);
        if (message == "*") // any msgpack error
            EXPECT_NE(error, "") << n;
        else
            EXPECT_EQ(error, message) << n;
        ++n;
    }
}

TEST(MsgPackChunk, UnknownKeysAndNilValuesAreLoggedAndSkipped)
{
    startLogCapture();
    std::string bytes = soundInfoWith("", "");
    bytes[0] = '\x86';
    bytes += packed(std::string("colour")) + packed(std::string("red"));
    bytes += packed(std::string("comment")) + "\xc0";
    SoundInfoChunk chunk;
    EXPECT_TRUE(chunk.unpack(bytes.data(), bytes.size()));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("couldn't find definition for key \"colour\""), std::string::npos);
    EXPECT_NE(log.find("can't find property with matching type for name comment"), std::string::npos);
    EXPECT_EQ(chunk.findPair(&SoundInfoChunkProperty::comment), nullptr);
}

TEST(MsgPackChunk, NestedMapStopsTheKeysAfterIt)
{
    startLogCapture();
    // Keys are visited in byte order: "author" (a map) stops before "name".
    const std::string bytes = "\x82" + packed(std::string("author")) +
                              packed(std::map<std::string, int>{{"a", 1}}) + packed(std::string("name")) +
                              packed(std::string("n"));
    SoundInfoChunk chunk;
    EXPECT_THROW(chunk.unpack(bytes.data(), bytes.size()), ValueNotSetException);
    EXPECT_NE(capturedLog().find("Error! no subchunk defined for key author"), std::string::npos);
    EXPECT_EQ(chunk.findPair(&SoundInfoChunkProperty::name), nullptr);
}

TEST(MsgPackChunk, SettersCheckTheDefinition)
{
    SoundInfoChunk chunk;
    EXPECT_THROW(chunk.setIntValue(&SoundInfoChunkProperty::name, 1), ValueTypeException);
    EXPECT_THROW(chunk.setStringValue(nullptr, "x"), ValueTypeException);
    try
    {
        chunk.setStringValue(&ParameterAssignmetChunkProperty::name, "x");
        FAIL();
    }
    catch (const ValueTypeException& error)
    {
        EXPECT_STREQ(error.what(), "def key \"name\" not known");
    }
    chunk.setStringValue(&SoundInfoChunkProperty::name, "a");
    chunk.setStringValue(&SoundInfoChunkProperty::name, "b");
    EXPECT_EQ(chunk.getPairs().size(), 1u);
    EXPECT_EQ(chunk.getStringValue(&SoundInfoChunkProperty::name), "b");
}

TEST(MsgPackChunk, PluginInfoIsValidOnlyWithItsMagic)
{
    PluginInfoChunk chunk;
    const std::string empty = packed(std::map<std::string, int>{});
    EXPECT_FALSE(chunk.unpack(empty.data(), empty.size()));
    const std::string magic = pluginInfo(-5);
    EXPECT_TRUE(chunk.unpack(magic.data(), magic.size()));
    EXPECT_EQ(chunk.findPair(&PluginInfoChunkProperty::VSTmagic)->intValue, -5);
}

TEST(MsgPackChunk, SectionNamesMayNotRepeatOnOnePage)
{
    // Two pages of one slot each with the same section pass; the same section twice on a page fails.
    std::string twoPages = "\x81" + packed(std::string("ni8")) + "\x92";
    for (int page = 0; page < 2; ++page)
        twoPages += "\x91" + packed(std::map<std::string, std::string>{{"name", "a"}, {"section", "S"}});
    ControllerAssignmentChunk apart;
    EXPECT_EQ(unpackError(apart, twoPages), "");
    EXPECT_EQ(apart.pages.size(), 2u);

    std::string onePage = "\x81" + packed(std::string("ni8")) + "\x91\x92";
    for (int slot = 0; slot < 2; ++slot)
        onePage += packed(std::map<std::string, std::string>{{"name", "a"}, {"section", "S"}});
    ControllerAssignmentChunk together;
    EXPECT_NE(unpackError(together, onePage).find("Two controllers with same section name \"S\""),
              std::string::npos);

    const std::string threeSlots = controllerAssignments(3);
    ControllerAssignmentChunk shortPage;
    EXPECT_EQ(unpackError(shortPage, threeSlots), "");
    EXPECT_EQ(shortPage.pages[0].size(), 3u);
}

/*
 * Feeds msgpack bytes, built in memory, to the chunk classes and checks what they store, refuse or
 * log. Short headers are written by hand and joined to values from packed(), so a test can hold
 * counts and forms that a normal packer wouldn't produce. The reading tests come first, then the
 * setters, the packing functions and whole chunks written and read back. Packed output is compared
 * as hex text, which keeps a mismatch readable. Where a test looks at the log, startLogCapture
 * runs before the call that writes to it.
 */
#include "NksFixture.h"
#include "support/CapturedLog.h"

#include "content/ControllerAssignmentChunk.h"
#include "content/MsgPackOldFormat.h"
#include "content/ParameterAssignmetChunkProperty.h"
#include "content/PluginInfoChunk.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/SoundInfoChunk.h"
#include "content/SoundInfoChunkProperty.h"
#include "content/ZQ_Exception.h"
#include "engine/ZQ_ControllerLayout.h"
#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace nks_fixture;

namespace
{
// An empty result only means that nothing was thrown. The bool from unpack is dropped here, so a
// chunk that reports failure by returning false has to be tested directly, as the plugin info test
// does.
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
    // 0x84 is the header of a map with four pairs: the three strings of the loop and bankchain. A
    // key that matches none of them, such as "", gives every string the value "x" and so a valid
    // chunk.
    std::string bytes = "\x84";
    for (const char* k : {"name", "vendor", "deviceType"})
        bytes += packed(std::string(k)) + (key == k ? rawValue : packed(std::string("x")));
    // The bank list can't be replaced through key, so an error in a replaced value isn't mixed up
    // with one about banks.
    return bytes + packed(std::string("bankchain")) + packed(std::vector<std::string>{"Bank"});
}
} // namespace

TEST(MsgPackChunk, SoundInfoValidation)
{
    // An expected text of "" means success, "*" means some error whose wording isn't fixed, and
    // anything else must match exactly. A number or nil in place of a required string is reported
    // as a missing property. The d9 string form and the c4 binary form both end in "parse error",
    // although their length byte of 1 fits the one character that follows. Leaving bankchain out
    // counts the same as having no bank.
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
        // A new chunk for each row keeps values read in one case from satisfying the required
        // properties of the next.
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
    // Two pairs are appended below, so the count in the header goes from four to six. With the old
    // header the map would end after bankchain and the new pairs would never be seen as keys.
    bytes[0] = '\x86';
    bytes += packed(std::string("colour")) + packed(std::string("red"));
    bytes += packed(std::string("comment")) + "\xc0";
    SoundInfoChunk chunk;
    EXPECT_TRUE(chunk.unpack(bytes.data(), bytes.size()));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("couldn't find definition for key \"colour\""), std::string::npos);
    EXPECT_NE(log.find("can't find property with matching type for name comment"), std::string::npos);
    // A nil value leaves the property absent; it isn't stored as an empty string.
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
    // The nested map is only logged. The exception comes from the check of required properties,
    // which finds them unset because reading stopped early.
    EXPECT_THROW(chunk.unpack(bytes.data(), bytes.size()), ValueNotSetException);
    EXPECT_NE(capturedLog().find("Error! no subchunk defined for key author"), std::string::npos);
    // The bytes do hold a string for "name", so its absence here is what shows that the keys after
    // the map were not visited.
    EXPECT_EQ(chunk.findPair(&SoundInfoChunkProperty::name), nullptr);
}

// A setter accepts a definition only if it belongs to the chunk's own table and has the matching
// type. A null definition raises the same exception type as a wrong one.
TEST(MsgPackChunk, SettersCheckTheDefinition)
{
    SoundInfoChunk chunk;
    EXPECT_THROW(chunk.setIntValue(&SoundInfoChunkProperty::name, 1), ValueTypeException);
    EXPECT_THROW(chunk.setStringValue(nullptr, "x"), ValueTypeException);
    try
    {
        // Both tables have a property with the key "name", yet this one is refused: the definition
        // itself is looked up, not its key text.
        chunk.setStringValue(&ParameterAssignmetChunkProperty::name, "x");
        FAIL();
    }
    catch (const ValueTypeException& error)
    {
        EXPECT_STREQ(error.what(), "def key \"name\" not known");
    }
    // Setting a property again replaces its value. Two pairs with one key would otherwise end up
    // in the packed map.
    chunk.setStringValue(&SoundInfoChunkProperty::name, "a");
    chunk.setStringValue(&SoundInfoChunkProperty::name, "b");
    EXPECT_EQ(chunk.getPairs().size(), 1u);
    EXPECT_EQ(chunk.getStringValue(&SoundInfoChunkProperty::name), "b");
}

TEST(MsgPackChunk, PluginInfoIsValidOnlyWithItsMagic)
{
    PluginInfoChunk chunk;
    const std::string empty = packed(std::map<std::string, int>{});
    // An empty map is well-formed msgpack, so the lack of a magic is reported by a false result
    // and not by an exception.
    EXPECT_FALSE(chunk.unpack(empty.data(), empty.size()));
    const std::string magic = pluginInfo(-5);
    EXPECT_TRUE(chunk.unpack(magic.data(), magic.size()));
    // The value is signed, and a negative number has to come through reading unchanged.
    EXPECT_EQ(chunk.findPair(&PluginInfoChunkProperty::VSTmagic)->intValue, -5);
}

TEST(MsgPackChunk, SectionNamesMayNotRepeatOnOnePage)
{
    // Two pages of one slot each with the same section pass; the same section twice on a page fails.
    std::string twoPages = "\x81" + packed(std::string("ni8")) + "\x92";
    // The byte 91 opens a page holding one slot, and the 92 above it announces two such pages. In
    // onePage below the two are the other way round, 91 92, which puts both slots on one page.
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
    // A page that is read keeps its own length. It isn't filled up to eight slots as a page built
    // from a layout is.
    EXPECT_EQ(shortPage.pages[0].size(), 3u);
}

namespace
{
std::string hex(const std::string& bytes)
{
    std::string text;
    // The loop variable is unsigned so that the shift gives an index from 0 to 15. With a signed
    // char, bytes from 0x80 up would be negative and index outside digits. For example, 0xc8 gives
    // digits[12] and digits[8], "c8".
    for (unsigned char byte : bytes)
    {
        static const char digits[] = "0123456789abcdef";
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The pack functions append to a string they are given. This wrapper hands them an empty one and
// returns it, so that a call can stand inside an expectation.
template <typename Pack> std::string packedWith(Pack pack)
{
    std::string out;
    pack(out);
    return out;
}
} // namespace

TEST(MsgPackOldFormat, IntsTakeTheShortestOldForm)
{
    // The rows stand on both sides of each change of form. Values from zero up go from one byte
    // (to 127) to cc (to 255), cd (to 65535) and ce, and never take a signed form, so 128 is cc
    // 80. Negative values go from one byte (to -32) to d0 (to -128), d1 (to -32768) and d2. For
    // -33 the stored byte is 256 - 33 = 223, which is df.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "00"},
        {127, "7f"},
        {128, "cc 80"},
        {200, "cc c8"},
        {255, "cc ff"},
        {256, "cd 01 00"},
        {65535, "cd ff ff"},
        {65536, "ce 00 01 00 00"},
        {100000, "ce 00 01 86 a0"},
        {INT32_MAX, "ce 7f ff ff ff"},
        {-1, "ff"},
        {-32, "e0"},
        {-33, "d0 df"},
        {-128, "d0 80"},
        {-129, "d1 ff 7f"},
        {-32768, "d1 80 00"},
        {-32769, "d2 ff ff 7f ff"},
        {INT32_MIN, "d2 80 00 00 00"},
    };
    for (const auto& [value, bytes] : cases)
    {
        const std::string out = packedWith([v = value](std::string& o) { packInt(o, v); });
        EXPECT_EQ(hex(out), bytes) << value;
        // msgpack-c reads every form back to the value.
        EXPECT_EQ(msgpack::unpack(out.data(), out.size()).get().as<int64_t>(), value) << value;
    }
}

TEST(MsgPackOldFormat, HeadersStringsBoolsAndFloats)
{
    // Fourteen characters of hex text are five bytes, enough for the longest string header: one
    // form byte and four length bytes. Shorter results, such as "a0" for the empty string, come
    // back whole.
    const auto string = [](std::size_t length) {
        return hex(packedWith([&](std::string& o) { packString(o, std::string(length, 'x')); }))
            .substr(0, 14);
    };
    EXPECT_EQ(string(0), "a0");
    EXPECT_EQ(string(31), "bf 78 78 78 78");
    EXPECT_EQ(string(32), "da 00 20 78 78");
    EXPECT_EQ(string(40), "da 00 28 78 78"); // never the 8-bit form d9
    EXPECT_EQ(string(65535), "da ff ff 78 78");
    EXPECT_EQ(string(65536), "db 00 01 00 00");
    // Up to 15 entries the count sits in the header byte itself, 0x80 | 15 = 8f. From 16 on it
    // takes two bytes, and 70000 (0x11170) needs four. Arrays change form at the same counts,
    // starting from 0x90.
    EXPECT_EQ(hex(packedWith([](std::string& o) { packMapHeader(o, 15); })), "8f");
    EXPECT_EQ(hex(packedWith([](std::string& o) { packMapHeader(o, 16); })), "de 00 10");
    EXPECT_EQ(hex(packedWith([](std::string& o) { packMapHeader(o, 70000); })), "df 00 01 11 70");
    EXPECT_EQ(hex(packedWith([](std::string& o) { packArrayHeader(o, 8); })), "98");
    EXPECT_EQ(hex(packedWith([](std::string& o) { packArrayHeader(o, 16); })), "dc 00 10");
    EXPECT_EQ(hex(packedWith([](std::string& o) { packArrayHeader(o, 70000); })), "dd 00 01 11 70");
    EXPECT_EQ(hex(packedWith([](std::string& o) { packBool(o, true), packBool(o, false); })), "c3 c2");
    // The float is written as its four IEEE bytes, highest first: 1.5 is 0x3fc00000.
    EXPECT_EQ(hex(packedWith([](std::string& o) { packFloat(o, 1.5f); })), "ca 3f c0 00 00");
}

TEST(MsgPackChunk, AMinimalSoundInfoPacksBackInTableOrder)
{
    const std::string bytes = soundInfoWith("", "");
    SoundInfoChunk chunk;
    ASSERT_TRUE(chunk.unpack(bytes.data(), bytes.size()));
    // The "?" already in the string must survive, because pack appends. Its return value counts
    // only the bytes it added, hence the - 1 below.
    std::string out = "?";
    const int appended = chunk.pack(out);
    EXPECT_EQ(appended, int(out.size()) - 1);
    out.erase(0, 1);
    std::string expected = "\x84";
    // A short string's header is 0xa0 with the length in the low bits, so "name" starts with a4,
    // "vendor" with a6 and "deviceType" with aa. The value "x" is a1 78.
    for (const char* key : {"name", "vendor", "deviceType"})
        expected += std::string(1, char(0xa0 | std::strlen(key))) + key + "\xa1x";
    // The literal is split after each escape because a hex escape takes in every hex digit that
    // follows. Unsplit, the "ba" of bankchain would become part of \xa9.
    expected += "\xa9"
                "bankchain\x91\xa4"
                "Bank";
    EXPECT_EQ(hex(out), hex(expected));

    // Read back, with types and modes set, the map holds them all again.
    chunk.types = {{"Delay", "Tape"}, {"Delay"}};
    chunk.modes = {"Mixbus"};
    chunk.setStringValue(&SoundInfoChunkProperty::UUID, "u");
    // Without this the second map would be appended to the first, and reading from the start would
    // find the old one.
    out.clear();
    chunk.pack(out);
    SoundInfoChunk again;
    ASSERT_TRUE(again.unpack(out.data(), out.size()));
    EXPECT_EQ(again.types, chunk.types);
    EXPECT_EQ(again.modes, chunk.modes);
    EXPECT_EQ(again.getStringValue(&SoundInfoChunkProperty::UUID), "u");
    // The header counts only what is set: the four required entries plus types, modes and UUID
    // make seven, 0x80 | 7.
    EXPECT_EQ(out[0], '\x87');

    SoundInfoChunk empty;
    // Packing validates as well, so a chunk without its required properties can't be written.
    EXPECT_THROW(empty.pack(out), ValueNotSetException);
}

namespace
{
// The other members stay value-initialised. The published index is the number that later appears
// as the id of the slot.
ZQ_ParameterInfo publishedAs(int32_t index)
{
    ZQ_ParameterInfo info{};
    info.publishedIndex = index;
    return info;
}

std::string slotText(const ParameterAssignmetChunk& slot)
{
    std::string out;
    // The cast lets pack be called through the const reference. The slots passed in belong to
    // chunks that are not themselves const.
    const_cast<ParameterAssignmetChunk&>(slot).pack(out);
    return hex(out);
}
} // namespace

TEST(ControllerAssignmentChunk, IsBuiltFromTheControllerLayout)
{
    // The layout below holds the addresses of these two, so they have to stay alive while it is in
    // use.
    const ZQ_ParameterInfo time = publishedAs(3), feedback = publishedAs(200);
    const std::vector<ZQ_ControllerLayoutPage> layout = {
        {"Main",
         {{"Delay", {{"Time", &time}, {"", nullptr}, {"Feedback", &feedback}}}, {"Out", {{"Wet", &time}}}}},
        {"Empty", {}},
    };
    startLogCapture();
    ControllerAssignmentChunk chunk(layout);
    ASSERT_EQ(chunk.pages.size(), 2u);
    ASSERT_EQ(chunk.pages[0].size(), 8u);
    ASSERT_EQ(chunk.pages[1].size(), 8u);
    // id, name, section, autoname, vflag; the section only on a section's first parameter.
    EXPECT_EQ(slotText(chunk.pages[0][0]), hex("\x85\xa2id\x03\xa4name\xa4Time\xa7section\xa5"
                                               "Delay"
                                               "\xa8"
                                               "autoname\xc2\xa5vflag\xc2"));
    // A parameter without an info still takes up its place, as "unset" and with no id. That leaves
    // three pairs, header 83.
    EXPECT_EQ(slotText(chunk.pages[0][1]), hex("\x83\xa4name\xa5unset\xa8"
                                               "autoname\xc2\xa5vflag\xc2"));
    // Feedback is the third parameter of Delay, so it carries no section: four pairs. Its index
    // 200 no longer fits the one-byte form and is written as cc c8.
    EXPECT_EQ(slotText(chunk.pages[0][2]), hex("\x84\xa2id\xcc\xc8\xa4name\xa8"
                                               "Feedback\xa8"
                                               "autoname\xc2\xa5vflag\xc2"));
    // Slots are numbered through the page, not per section. Delay takes slots 0 to 2, so Out
    // begins at 3.
    EXPECT_EQ(chunk.pages[0][3].getStringValue(&ParameterAssignmetChunkProperty::section), "Out");
    // The rest of the page is filled with slots that have only a name, without even the autoname
    // and vflag pairs of an "unset" slot.
    EXPECT_EQ(slotText(chunk.pages[0][4]), hex("\x81\xa4name\xaaunassigned"));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("added Time to section Delay on page Main"), std::string::npos);
    EXPECT_NE(log.find("added empty controller slot section Delay on page Main"), std::string::npos);

    std::string out;
    chunk.pack(out);
    // Seven bytes cover the outer structure: a map of one pair (81), the key "ni8" (a3 and three
    // letters), two pages (92) and the eight slots of the first page (98).
    EXPECT_EQ(hex(out.substr(0, 7)), hex("\x81\xa3ni8\x92\x98"));
    ControllerAssignmentChunk again;
    ASSERT_TRUE(again.unpack(out.data(), out.size()));
    std::string repacked;
    again.pack(repacked);
    // Equal bytes after another round show that reading loses none of the pairs that were written,
    // the filler slots included.
    EXPECT_EQ(hex(repacked), hex(out));
}

TEST(ControllerAssignmentChunk, LayoutErrors)
{
    const ZQ_ParameterInfo info = publishedAs(0);
    startLogCapture();
    // Nine parameters are one more than a page holds. The constructor itself throws at index 8,
    // after logging the page and the parameter.
    const std::vector<ZQ_ControllerLayoutPage> crowded = {
        {"Full", {{"A", std::vector<ZQ_ControllerLayoutParameter>(9, {"p", &info})}}}};
    try
    {
        ControllerAssignmentChunk chunk(crowded);
        FAIL();
    }
    catch (const IndexOutOfBoundsException& error)
    {
        EXPECT_STREQ(error.what(), "Error: index 8 out of bounds, only 8 params exist");
    }
    EXPECT_NE(capturedLog().find("Too many param on page 0, param 8"), std::string::npos);

    // An empty layout is accepted when building; only packing insists on at least one page.
    ControllerAssignmentChunk none(std::vector<ZQ_ControllerLayoutPage>{});
    std::string out;
    try
    {
        none.pack(out);
        FAIL();
    }
    catch (const ValueNotSetException& error)
    {
        EXPECT_STREQ(error.what(), "no pages!");
    }

    // The same section twice in a row on one page is refused when packing, as when reading.
    const std::vector<ZQ_ControllerLayoutPage> repeated = {
        {"P", {{"S", {{"a", &info}}}, {"S", {{"b", &info}}}}}};
    // Building from this layout doesn't throw. The repeated section is found when pack validates
    // the pages.
    ControllerAssignmentChunk twice(repeated);
    EXPECT_THROW(twice.pack(out), NotStandardConformException);
}

TEST(ControllerAssignmentChunk, APageOfFewerSlotsPacksWhatItHolds)
{
    const std::string threeSlots = controllerAssignments(3);
    ControllerAssignmentChunk chunk;
    ASSERT_TRUE(chunk.unpack(threeSlots.data(), threeSlots.size()));
    std::string out;
    chunk.pack(out);
    ControllerAssignmentChunk again;
    ASSERT_TRUE(again.unpack(out.data(), out.size()));
    ASSERT_EQ(again.pages.size(), 1u);
    ASSERT_EQ(again.pages[0].size(), 3u);
    // The names count from "P0", so "P2" in the last place shows that the order was kept as well
    // as the number of slots.
    EXPECT_EQ(again.pages[0][2].getStringValue(&ParameterAssignmetChunkProperty::name), "P2");
}

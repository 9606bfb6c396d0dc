#include "foundation/ZQ_TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

std::string encode(const Bytes& data)
{
    std::string text(static_cast<size_t>(ZQ_STD::compressedTextBound(static_cast<int32_t>(data.size()))),
                     '\0');
    int32_t written = ZQ_STD::compressToText(text.data(), data.data(), static_cast<int32_t>(data.size()));
    EXPECT_LE(written, static_cast<int32_t>(text.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

struct Decoded
{
    bool ok;
    Bytes bytes;        // the first maxBytes bytes of the target
    std::string output; // what the decoder printed
};

constexpr size_t guardBytes = 16;
constexpr uint8_t untouched = 0xEE;

// Decodes into a target of maxBytes followed by guard bytes that must stay untouched.
Decoded decode(const std::string& text, int32_t maxBytes)
{
    Bytes target(static_cast<size_t>(maxBytes) + guardBytes, untouched);
    testing::internal::CaptureStdout();
    bool ok = ZQ_STD::expandFromText(target.data(), text.c_str(), maxBytes);
    std::string output = testing::internal::GetCapturedStdout();
    for (size_t i = static_cast<size_t>(maxBytes); i < target.size(); ++i)
        EXPECT_EQ(target[i], untouched) << "written beyond maxBytes at " << i;
    target.resize(static_cast<size_t>(maxBytes));
    return {ok, target, output};
}

// A block around a hand-written body, with its correct checksum.
std::string block(const std::string& body)
{
    uint32_t sum = '?';
    for (unsigned char c : body)
        if (c > 0x20) sum += c;
    return "?" + body + "=" + std::to_string(sum);
}

std::string withoutLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// The data tokens between "!" and "=".
std::string tokensOf(const std::string& text)
{
    std::string flat = withoutLineFeeds(text);
    size_t open = flat.find('!');
    return flat.substr(open + 1, flat.find('=') - open - 1);
}

// Ten unused reference longs.
const std::string noReferences = []
{
    std::string longs;
    for (int i = 0; i < 10; ++i)
        longs += "aaaaaaaa:";
    return longs;
}();

// Ten "aaaaaaaa:" longs and the bytes 0 to 25 as reference bytes.
std::string defaultReferenceSection()
{
    std::string section = noReferences;
    for (int b = 0; b < 26; ++b)
    {
        section += static_cast<char>('a' + (b >> 4));
        section += static_cast<char>('a' + (b & 15));
        section += b < 25 ? ':' : '!';
    }
    return section;
}

Bytes randomBlob(std::mt19937& random, size_t size)
{
    // Mixes noise, runs and repeated words so that every token kind occurs.
    const std::array<uint32_t, 14> pool = {0x3F800000, 0x00000001, 0x01020304, 0xDEADBEEF, 0x00FF00FF,
                                           0x7F7F7F7E, 0x11111112, 0x40490FDB, 0xBF000000, 0x0000803F,
                                           0x01010101, 0xFFFFFFFE, 0x12345678, 0x00000000};
    Bytes data;
    while (data.size() < size)
    {
        switch (random() % 4)
        {
        case 0:
            data.push_back(static_cast<uint8_t>(random()));
            break;
        case 1:
            data.insert(data.end(), random() % 40, static_cast<uint8_t>(random() % 3 == 0 ? random() : 0));
            break;
        default:
        {
            uint32_t word = pool[random() % pool.size()];
            for (uint32_t repeat = random() % 6; repeat-- > 0;)
                data.insert(data.end(), reinterpret_cast<uint8_t*>(&word),
                            reinterpret_cast<uint8_t*>(&word) + 4);
            break;
        }
        }
    }
    data.resize(size);
    return data;
}

// The reference longs as the format defines them: every word counted against every later one, and a
// table of ten slots ordered by count in which an equal count never passes an earlier word.
std::vector<std::string> referenceLongsByDefinition(const Bytes& data)
{
    size_t words = data.size() / 4;
    std::vector<bool> counted(words);
    struct Slot
    {
        std::array<uint8_t, 4> value{};
        int count = 0;
    } slots[10];
    for (size_t i = 0; i < words; ++i)
    {
        const uint8_t* w = &data[4 * i];
        if (counted[i] || (w[0] == w[1] && w[1] == w[2] && w[2] == w[3])) continue;
        int count = 0;
        for (size_t j = i; j < words; ++j)
            if (std::memcmp(&data[4 * j], w, 4) == 0)
            {
                ++count;
                counted[j] = true;
            }
        for (int k = 0; k < 10; ++k)
            if (slots[k].count < count)
            {
                std::copy_backward(slots + k, slots + 9, slots + 10);
                std::memcpy(slots[k].value.data(), w, 4);
                slots[k].count = count;
                break;
            }
    }
    std::vector<std::string> letters;
    for (const Slot& slot : slots)
    {
        std::string item;
        for (uint8_t b : slot.value)
            item += {static_cast<char>('a' + (b >> 4)), static_cast<char>('a' + (b & 15))};
        letters.push_back(item);
    }
    return letters;
}

std::vector<std::string> referenceLongsOf(const std::string& text)
{
    std::string flat = withoutLineFeeds(text);
    std::vector<std::string> longs;
    for (size_t i = 0; i < 10; ++i)
        longs.push_back(flat.substr(1 + 9 * i, 8));
    return longs;
}
} // namespace

TEST(TextCodecTest, EmptyDataGivesTheReferenceSectionAndChecksum)
{
    EXPECT_EQ(encode({}), "?aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:aaaaaaaa:\n"
                          "aaaaaaaa:aaaaaaaa:aaaaaaaa:aa:ab:ac:ad:ae:af:ag:ah:ai:aj:ak:al:a\n"
                          "m:an:ao:ap:ba:bb:bc:bd:be:bf:bg:bh:bi:bj!=15105");
}

TEST(TextCodecTest, EmptyDataDecodesOnlyWithRoomForAByte)
{
    std::string text = encode({});
    Decoded withRoom = decode(text, 1);
    EXPECT_TRUE(withRoom.ok);
    EXPECT_NE(withRoom.output.find("EEEK! - We've read '?' at "), std::string::npos);

    Decoded withoutRoom = decode(text, 0);
    EXPECT_FALSE(withoutRoom.ok);
    EXPECT_NE(withoutRoom.output.find("BUG! - bytesExpanded > maxBytes 0 : 0 at "), std::string::npos);
}

TEST(TextCodecTest, TokensForRunsLongsAndLiterals)
{
    struct Case
    {
        const char* name;
        Bytes data;
        std::string firstLong;
        std::string firstReferenceByte;
        std::string tokens;
    };
    const Case cases[] = {
        {"run of a reference byte", {5, 5, 5, 5, 5}, "aaaaaaaa", "af", "A4"},
        {"repeated long", {1, 2, 3, 4, 1, 2, 3, 4}, "abacadae", "aa", "q1"},
        // Zero words are never counted, but an unused slot still matches four zero bytes.
        {"zeros through an unused slot", Bytes(12, 0), "aaaaaaaa", "aa", "q2"},
        // The long takes over the runs of 1 to 4, which leaves 9 the most runs.
        {"length not a multiple of 4 uses no longs",
         {1, 2, 3, 4, 1, 2, 3, 4, 9},
         "abacadae",
         "aj",
         "CDEFCDEFA"},
        // 1 loses more runs to the long than it has; its count below zero ranks first.
        {"count below zero ranks first", {1, 2, 3, 1, 1, 2, 3, 1}, "abacadab", "ab", "q1"},
        // All counts end at 0, so the reference bytes are 0 to 25 and 0xF0 is written as letters.
        {"literal byte with repeats", {0, 1, 2, 0xF0, 0xF0, 0xF0}, "aaabacpa", "aa", "ABCpa2"},
    };
    for (const Case& c : cases)
    {
        std::string text = encode(c.data);
        std::string flat = withoutLineFeeds(text);
        EXPECT_EQ(flat.substr(1, 8), c.firstLong) << c.name;
        EXPECT_EQ(flat.substr(91, 2), c.firstReferenceByte) << c.name;
        EXPECT_EQ(tokensOf(text), c.tokens) << c.name;
        Decoded decoded = decode(text, static_cast<int32_t>(c.data.size()));
        EXPECT_TRUE(decoded.ok) << c.name << decoded.output;
        EXPECT_EQ(decoded.bytes, c.data) << c.name;
    }
}

TEST(TextCodecTest, LinesBreakAfterEverySixtyFourthCharacter)
{
    std::mt19937 random(7);
    std::string text = encode(randomBlob(random, 3000));
    size_t lineStart = 0;
    for (size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', lineStart))
    {
        EXPECT_EQ(feed - lineStart, 64u);
        lineStart = feed + 1;
    }
    EXPECT_LE(text.size() - lineStart, 64u);
}

TEST(TextCodecTest, ReferenceLongsFollowTheirDefinition)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round)
    {
        Bytes data = randomBlob(random, 4 * (1 + random() % 400) + random() % 4);
        EXPECT_EQ(referenceLongsOf(encode(data)), referenceLongsByDefinition(data)) << "round " << round;
    }
}

TEST(TextCodecTest, AnyBlobRoundTripsAlsoWithWhiteSpaceInserted)
{
    std::mt19937 random(3);
    const char blanks[] = {' ', '\n', '\r', '\t'};
    for (int round = 0; round < 60; ++round)
    {
        // Empty data needs room for one byte (see above), so sizes start at 1.
        size_t size = round < 20 ? static_cast<size_t>(round + 1) : 1 + random() % 2000;
        Bytes data = randomBlob(random, size);
        std::string text = encode(data);
        for (int insertion = 0; insertion < 40; ++insertion)
            text.insert(random() % (text.size() + 1), 1, blanks[random() % 4]);
        Decoded decoded = decode("preceding text is ignored\n" + text + "\n", static_cast<int32_t>(size));
        EXPECT_TRUE(decoded.ok) << "round " << round << " " << decoded.output;
        EXPECT_EQ(decoded.bytes, data) << "round " << round;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(ZQ_STD::expandFromText(nullptr, text.c_str(), static_cast<int32_t>(size)));
        testing::internal::GetCapturedStdout();
    }
}

TEST(TextCodecTest, EncoderClearsItsScratchSpace)
{
    Bytes zeros(1000, 0);
    std::string text(static_cast<size_t>(ZQ_STD::compressedTextBound(1000)), '\xCC');
    int32_t written = ZQ_STD::compressToText(text.data(), zeros.data(), 1000);
    ASSERT_LT(written, 1000);
    EXPECT_EQ(text.find_first_not_of('\0', static_cast<size_t>(written)), 1000u);
}

TEST(TextCodecTest, ChangedLetterFailsTheChecksum)
{
    std::string text = encode({10, 20, 30, 40, 50});
    size_t letter = text.find("!") + 1;
    text[letter] = text[letter] == 'b' ? 'c' : 'b';
    uint32_t sum = '?';
    for (size_t i = 1; text[i] != '='; ++i)
        if (static_cast<unsigned char>(text[i]) > 0x20) sum += static_cast<unsigned char>(text[i]);
    Decoded decoded = decode(text, 5);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.output, "Checksum mismatch: " + std::to_string(sum) + "\n");
}

TEST(TextCodecTest, TruncatedTextFailsWithoutReadingPastItsEnd)
{
    std::mt19937 random(5);
    std::string text = encode(randomBlob(random, 300));
    for (size_t length = 0; length < text.size(); ++length)
    {
        // A copy of exactly that length, so that the sanitizer sees any read beyond it.
        std::string cut = text.substr(0, length);
        EXPECT_FALSE(decode(cut, 300).ok) << "cut at " << length;
    }
}

TEST(TextCodecTest, BrokenBlocksFailWithTheirMessages)
{
    const std::string references = defaultReferenceSection();
    struct Case
    {
        const char* name;
        std::string text;
        int32_t maxBytes;
        bool ok;
        std::string output;
    };
    const Case cases[] = {
        {"no opening", "aaaa=123", 10, false, ""},
        {"no end", "?aaaa", 10, false, ""},
        {"checksum cut short", block("aa").substr(0, 4), 10, false, ""},
        {"reference section without end", block("aaaaaaaa:ab"), 10, false, "reached EOF too early!\n"},
        {"eleven longs", block(noReferences + "aaaaaaaa!"), 10, false, "more than 10 reference longs!\n"},
        {"twenty-seven bytes", block(references.substr(0, references.size() - 1) + ":aa!"), 10, false,
         "more than 26 reference bytes!\n"},
        {"sixteen letters", block(std::string(16, 'a') + "!"), 10, false, ""},
        {"digit where a token belongs", block(references + "5"), 10, false,
         "BUG! - Number identifier omitted by previous action/n"},
        {"literal cut by the end", block(references + "Ab"), 10, false, "reached EOF too early!\n"},
        {"repeat count of sixteen digits", block(references + "A1234567890123456"), 10, false,
         "BUG! - Repeat count of more than 15 digits at "},
        {"run beyond maxBytes", block(references + "B3"), 3, false,
         "BUG! - bytesExpanded > maxBytes 0 : 3 at "},
        {"count beyond 32 bits", block(references + "q999999999999999"), 1000000, false,
         "BUG! - bytesExpanded > maxBytes 0 : 1000000 at "},
        // A trailing ignored character starts one more token, which needs room for another byte.
        {"ignored characters", block(references + "[A_B{"), 3, true, ""},
        {"ignored character at maxBytes", block(references + "[A_B{"), 2, false,
         "BUG! - bytesExpanded > maxBytes 2 : 2"},
        {"short items are dropped", block("abc:" + references + "A"), 1, true, ""},
    };
    for (const Case& c : cases)
    {
        Decoded decoded = decode(c.text, c.maxBytes);
        EXPECT_EQ(decoded.ok, c.ok) << c.name;
        EXPECT_EQ(decoded.output.substr(0, c.output.size()), c.output) << c.name << ": " << decoded.output;
    }
}

TEST(TextCodecTest, DecodingStopsAtMaxBytesBeforeWritingBeyond)
{
    Bytes data(100);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    std::string text = encode(data);
    for (int32_t maxBytes : {0, 1, 50, 99})
    {
        Decoded decoded = decode(text, maxBytes);
        EXPECT_FALSE(decoded.ok) << maxBytes;
        EXPECT_NE(decoded.output.find("BUG! - bytesExpanded > maxBytes"), std::string::npos) << maxBytes;
    }
    EXPECT_TRUE(decode(text, 100).ok);
}

/*
 * Checks UTF-8 decoding, truncation to a byte limit, conversion from legacy encodings, and a
 * natural ordering of names. Malformed input gets a result rather than a failure: the decoder
 * still returns a value and a length and reports the problem in the log, which decode() captures,
 * and truncation gives an empty text. Truncation is checked at every limit against the untruncated
 * result, with utf8proc judging the cluster boundaries.
 */
#include "foundation/ZQ_NaturalCompare.h"
#include "foundation/ZQ_Unicode.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utf8proc.h>
#include <vector>

namespace
{
struct DecodeResult
{
    uint32_t codePoint;
    int32_t length;
    std::string log;
};

DecodeResult decode(const char* text)
{
    // Capturing has to start before the decoder runs, or its message would be missed.
    startLogCapture();
    int32_t length = 0;
    uint32_t codePoint = ZQ_STD::decodeUtf8Char(text, &length);
    return {codePoint, length, capturedLog()};
}

// True when the text is valid UTF-8 and cut between grapheme clusters of a longer text.
bool endsOnClusterBoundary(const std::string& prefix, const std::string& whole)
{
    // Both ends count as boundaries, and returning early keeps the code below from reading before
    // the first byte or past the last.
    if (prefix.empty() || prefix.size() == whole.size()) return true;
    auto previousAndNext = [&](size_t at)
    {
        const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(whole.data());
        size_t start = at - 1;
        // Continuation bytes have the bit pattern 10xxxxxx, so this steps back to the lead byte of
        // the previous character.
        while ((bytes[start] & 0xC0) == 0x80)
            --start;
        utf8proc_int32_t previous, next;
        utf8proc_iterate(bytes + start, static_cast<utf8proc_ssize_t>(at - start), &previous);
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(whole.size() - at), &next);
        return std::pair(previous, next);
    };
    auto [previous, next] = previousAndNext(prefix.size());
    // This call sees only the two neighbouring characters. That is enough for a single flag, but
    // in a row of flags the break depends on how many regional indicators came before.
    return utf8proc_grapheme_break(previous, next);
}
} // namespace

TEST(UnicodeTest, DecodeUtf8Char)
{
    struct Case
    {
        const char* text;
        uint32_t codePoint;
        int32_t length;
        const char* log; // expected in the log, or "" for a silent decode
    };
    // The bad continuation 0x41 gives its low six bits: 3 << 6 | 1 is 0xC1. A byte that cannot
    // start a character is returned as itself with length 1, so a caller can still move on.
    const Case cases[] = {
        {"A", 0x41, 1, ""},
        {"\xC3\xA9", 0xE9, 2, ""},
        {"\xE2\x82\xAC", 0x20AC, 3, ""},
        {"\xF0\x9F\x8E\xB5", 0x1F3B5, 4, ""},
        {"\x80", 0x80, 1, "not a UTF-8 character"},
        {"\xF8", 0xF8, 1, "not a UTF-8 character"},
        {"\xC3\x41", 0xC1, 2, "not a UTF-8 string"},       // a bad continuation is still used
        {"\xED\xA0\x80", 0xD800, 3, "not a UTF-8 string"}, // a surrogate
        {"\xF4\x90\x80\x80", 0x110000, 4, "not a UTF-8 string"},
        {"\xE2\x82", 0x2 << 6 | 0x02, 2, "not a UTF-8 string"}, // cut short by the NUL: no read beyond it
    };
    for (const Case& c : cases)
    {
        DecodeResult result = decode(c.text);
        EXPECT_EQ(result.codePoint, c.codePoint) << c.text;
        EXPECT_EQ(result.length, c.length) << c.text;
        if (*c.log)
            EXPECT_NE(result.log.find(c.log), std::string::npos) << c.text;
        else
            EXPECT_EQ(result.log, "") << c.text;
    }
}

TEST(UnicodeTest, TruncateUtf8KeepsWholeDecomposedClusters)
{
    const std::string cafe = "caf\xC3\xA9";            // precomposed
    const std::string cafeDecomposed = "cafe\xCC\x81"; // e and the combining acute accent
    // The limit includes room for a NUL. The decomposed text has 6 bytes and needs a limit of 7;
    // at 6 the whole last cluster goes, not just its accent.
    EXPECT_EQ(ZQ_STD::truncateUtf8(cafe, 6), "caf");
    EXPECT_EQ(ZQ_STD::truncateUtf8(cafe, 7), cafeDecomposed);
    EXPECT_EQ(ZQ_STD::truncateUtf8(cafe, 100), cafeDecomposed);
    EXPECT_EQ(ZQ_STD::truncateUtf8(cafe, 0), "");
    EXPECT_EQ(ZQ_STD::truncateUtf8("abc", 3), "ab");
    EXPECT_EQ(ZQ_STD::truncateUtf8("", 10), "");
    EXPECT_EQ(ZQ_STD::truncateUtf8("ab\xFF", 10), ""); // not valid UTF-8
}

TEST(UnicodeTest, TruncateUtf8NeverCutsInsideACharacterOrCluster)
{
    // Flags (two regional indicators each), an emoji with skin tone, Hangul and combining marks.
    const std::string text = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
                             "x\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                             "\xED\x95\x9C"
                             "a\xCC\x8A\xCC\xA3"
                             "\xC3\xBC"
                             "z";
    // The cuts are compared with this and not with text, because truncation also decomposes, which
    // changes the bytes of characters such as the precomposed u with diaeresis.
    const std::string whole = ZQ_STD::truncateUtf8(text, 1000);
    for (size_t maxBytes = 0; maxBytes <= whole.size() + 1; ++maxBytes)
    {
        std::string cut = ZQ_STD::truncateUtf8(text, maxBytes);
        // The result stays below the limit to leave room for the NUL; the maximum with 1 lets the
        // empty result pass at limit 0.
        EXPECT_LT(cut.size(), std::max<size_t>(maxBytes, 1)) << maxBytes;
        EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << maxBytes;
        EXPECT_TRUE(endsOnClusterBoundary(cut, whole)) << maxBytes;
    }
}

TEST(UnicodeTest, LegacyEncodingsToUtf8)
{
    EXPECT_EQ(ZQ_STD::toUtf8("\x80", 1, ZQ_STD::kEncodingWindows1252), "\xE2\x82\xAC");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(ZQ_STD::toUtf8("a\x8D"
                             "b",
                             3, ZQ_STD::kEncodingWindows1252),
              "ab");
    EXPECT_EQ(ZQ_STD::toUtf8("\x81\x8F\x90\x9D", 4, ZQ_STD::kEncodingWindows1252), "    ");
    EXPECT_EQ(ZQ_STD::toUtf8("Caf\xE9", 4, ZQ_STD::kEncodingWindows1252), "Caf\xC3\xA9");
    EXPECT_EQ(ZQ_STD::toUtf8("\xDB", 1, ZQ_STD::kEncodingMacRoman), "\xE2\x82\xAC");
    EXPECT_EQ(ZQ_STD::toUtf8("Caf\x8E", 4, ZQ_STD::kEncodingMacRoman), "Caf\xC3\xA9");
    EXPECT_EQ(ZQ_STD::toUtf8("\x80\xA5\xFF", 3, ZQ_STD::kEncodingMacRoman), "\xC3\x84\xE2\x80\xA2\xCB\x87");
    // Encoding 0 passes the bytes through unchanged, so the result need not be valid UTF-8.
    EXPECT_EQ(ZQ_STD::toUtf8("\xE9x", 2, 0), "\xE9x");
}

TEST(NaturalCompareTest, DigitRunsCompareByValueAndCaseIsIgnored)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected; // sign
    };
    // In "x09y" against "x9z" both runs are worth 9, so y against z decides; leading zeros count
    // only when everything else is equal.
    const Case cases[] = {
        {"Preset 2", "Preset 10", -1},
        {"Preset 10", "Preset 2", 1},
        {"a", "A", 0},
        {"abc", "ABD", -1},
        {"x9y", "x09y", -1}, // equal values: fewer leading zeros first
        {"x09y", "x9z", -1}, // ... unless the rest differs
        {"file", "file1", -1},
        {"2", "a", -1},
        {"", "", 0},
        {"\xC3\x84pfel", "\xC3\xA4pfel", 0}, // case is folded beyond ASCII
        {"12345678901234567890", "9", 1},    // longer than any integer
    };
    for (const Case& c : cases)
    {
        int result = ZQ_STD::naturalCompare(std::string(c.a), std::string(c.b));
        // Only the sign is compared, since callers may not rely on the size of the result.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
    }
    EXPECT_LT(ZQ_STD::naturalCompare(u"Bass 9", u"bass 10"), 0);
}

TEST(NaturalCompareTest, InvalidUtf8SortsWithoutThrowing)
{
    std::vector<std::string> names = {"b\xFF", "a\xFE", "a1"};
    EXPECT_NO_THROW(std::sort(names.begin(), names.end(),
                              [](const std::string& a, const std::string& b)
                              { return ZQ_STD::naturalCompare(a, b) < 0; }));
    // Only the last place is checked: b sorts after a whatever follows, while the order of "a\xFE"
    // and "a1" is left open.
    EXPECT_EQ(names.back(), "b\xFF");
}

/*
 * Pins exact results of text helpers for comparing, searching, splitting, trimming, escaping and
 * cutting file extensions. Escaped text goes through two decoders, one building a new string from
 * a bounded text and one rewriting a NUL-terminated buffer; they must agree on known escapes.
 * In-place helpers get a writable copy whose result is read up to the NUL.
 */
#include "foundation/ZQ_TextHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST(TextHelpersTest, PrimitivesOnNulTerminatedTexts)
{
    EXPECT_EQ(ZQ_STD::Strlen("hello"), 5);
    EXPECT_EQ(ZQ_STD::Strcmp("abc", "abc"), 0);
    // Strcmp tells only equal from different: both orders give 1, so it cannot drive a sort.
    EXPECT_EQ(ZQ_STD::Strcmp("abc", "abd"), 1);
    EXPECT_EQ(ZQ_STD::Strcmp("abd", "abc"), 1);
    EXPECT_EQ(ZQ_STD::findString("lo", "hello"), 3);
    EXPECT_EQ(ZQ_STD::findString("", "hello"), -1);
    EXPECT_EQ(ZQ_STD::findString("xy", "hello"), -1);
    EXPECT_EQ(ZQ_STD::toUpperAscii('q'), 'Q');
    EXPECT_EQ(ZQ_STD::toUpperAscii('Q'), 'Q');
    EXPECT_EQ(ZQ_STD::toUpperAscii('1'), '1');
    EXPECT_EQ(ZQ_STD::toUpperAscii('\xE9'), '\xE9');
}

TEST(TextHelpersTest, SplitStringKeepsInnerEmptyPiecesButNoTrailingOne)
{
    struct Case
    {
        const char* text;
        const char* expression;
        Strings pieces;
    };
    // The separator is a regular expression, so "[0-9]+" takes the 22 in "a1b22c" as one separator
    // and leaves no empty piece there.
    const Case cases[] = {
        {"", ",", {}},          {"abc", ",", {"abc"}},     {"a,b,,c", ",", {"a", "b", "", "c"}},
        {",a", ",", {"", "a"}}, {"a,b,", ",", {"a", "b"}}, {"a1b22c", "[0-9]+", {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZQ_STD::splitString(c.text, c.expression), c.pieces) << c.text;
}

TEST(TextHelpersTest, SplitEscapedHonoursOddBackslashRuns)
{
    // An odd run of backslashes protects the separator; an even run is escaped backslashes before
    // a real one. Pieces keep their backslashes, and unlike splitString, a trailing separator or
    // an empty text yields an empty piece.
    EXPECT_EQ(ZQ_STD::splitEscaped("a:b\\:c:", ':'), (Strings{"a", "b\\:c", ""}));
    EXPECT_EQ(ZQ_STD::splitEscaped("a\\\\:b", ':'), (Strings{"a\\\\", "b"}));
    EXPECT_EQ(ZQ_STD::splitEscaped("a\\\\\\:b", ':'), (Strings{"a\\\\\\:b"}));
    EXPECT_EQ(ZQ_STD::splitEscaped("", ':'), (Strings{""}));
}

TEST(TextHelpersTest, TrimStrings)
{
    // Blanks are trimmed before the flag drops empty pieces, so the lone tab disappears with true
    // and becomes "" with false.
    EXPECT_EQ(ZQ_STD::trimStrings({" a ", "\t", "b"}, true), (Strings{"a", "b"}));
    EXPECT_EQ(ZQ_STD::trimStrings({" a ", "\t", "b"}, false), (Strings{"a", "", "b"}));
    EXPECT_EQ(ZQ_STD::trimStrings({"\r\n x y \n"}, false), (Strings{"x y"}));
}

TEST(TextHelpersTest, EscapeThenUnescapeGivesTheTextBack)
{
    // None of these texts holds a real line break, because one would come back as a carriage
    // return and line feed and fail the comparison.
    for (std::string text : {"plain", "tab\there", "quotes \" and '", "back\\slash", "\\n literally", ""})
    {
        std::string escaped = ZQ_STD::escapeString(text);
        EXPECT_EQ(ZQ_STD::unescapeString(escaped.c_str(), escaped.size()), text) << text;
        std::vector<char> buffer(escaped.begin(), escaped.end());
        buffer.push_back(0);
        ZQ_STD::unescapeInPlace(buffer.data());
        EXPECT_EQ(std::string(buffer.data()), text) << text;
    }
    EXPECT_EQ(ZQ_STD::escapeString("a\tb\nc\rd\"e'f\\"), "a\\tb\\nc\\rd\\\"e\\'f\\\\");
}

TEST(TextHelpersTest, UnescapedLineBreaksBecomeOneCarriageReturnAndLineFeed)
{
    struct Case
    {
        const char* escaped;
        const char* text;
    };
    const Case cases[] = {
        {"a\\nb", "a\r\nb"},                                       // a lone line feed comes back as a pair
        {"a\\r\\nb", "a\r\nb"},                                    // an escaped pair is one line break
        {"a\\n\\rb", "a\r\nb"},      {"\\r\\n\\r\\n", "\r\n\r\n"}, // two pairs
        {"\\n\\n", "\r\n\r\n"},                                    // the same escape twice is two line breaks
        {"\\rx\\n", "\r\nx\r\n"},                                  // other text ends a pending pair
        {"\\r\\t\\n", "\r\n\t\r\n"}, {"a *\\/ b", "a */ b"},       // an escaped slash, which meta blocks need
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZQ_STD::unescapeString(c.escaped, std::string(c.escaped).size()), c.text) << c.escaped;
        std::string buffer = c.escaped;
        // Each escape here yields at most two characters, so the result fits the buffer. The
        // string's size does not change, hence the comparison through c_str.
        ZQ_STD::unescapeInPlace(buffer.data());
        EXPECT_EQ(std::string(buffer.c_str()), c.text) << c.escaped;
    }
}

TEST(TextHelpersTest, UnknownEscapesAndLimits)
{
    std::string buffer = "x\\qy";
    ZQ_STD::unescapeInPlace(buffer.data());
    EXPECT_STREQ(buffer.c_str(), "x\\qy");
    // The decoders differ here: the in-place one leaves \q alone, while this one keeps the
    // backslash and drops the q.
    EXPECT_EQ(ZQ_STD::unescapeString("x\\qy", 4), "x\\y");

    EXPECT_EQ(ZQ_STD::unescapeString("ab\\", 3), "ab\\");  // a final backslash is kept
    EXPECT_EQ(ZQ_STD::unescapeString("ab\\t", 3), "ab\\"); // the length cuts the escape
    EXPECT_EQ(ZQ_STD::unescapeString("ab\0cd", 5), "ab");  // reading stops at a NUL
    // A bound far beyond the text costs nothing: the result is sized by the text.
    EXPECT_EQ(ZQ_STD::unescapeString("a\\tbc", SIZE_MAX), "a\tbc");
    // The low 32 bits of this bound are zero, so narrowing it to 32 bits would give an empty text.
    EXPECT_EQ(ZQ_STD::unescapeString("abc", size_t(1) << 33), "abc");
    buffer = "end\\";
    ZQ_STD::unescapeInPlace(buffer.data());
    EXPECT_STREQ(buffer.c_str(), "end\\");
}

TEST(TextHelpersTest, StripExtension)
{
    const char* presets = "qmp,aupreset,vstpreset,fxp,fxb,nksf,nksfx";
    struct Case
    {
        const char* path;
        const char* list;
        const char* result;
    };
    // An extension must match whole and in case, and only at the end of the path: "a.nksfx" is cut
    // although "nksf" stands earlier in the list, and the directory's ".qmp" stays.
    const Case cases[] = {
        {"Init.qmp", presets, "Init"},
        {"Init.QMP", presets, "Init.QMP"},
        {"a.nksfx", presets, "a"},
        {"dir.qmp/a.fxp", "vstpreset,fxp,fxb,qmp", "dir.qmp/a"},
        {"qmp", presets, "qmp"},               // no "." before the extension
        {"Init.fxp.qmp", presets, "Init.fxp"}, // only one extension is cut
        {"x", "longextension", "x"},
    };
    for (const Case& c : cases)
    {
        std::string path = c.path;
        ZQ_STD::stripExtension(path.data(), c.list);
        EXPECT_STREQ(path.c_str(), c.result) << c.path;
    }
}

TEST(TextHelpersTest, FindUnescaped)
{
    EXPECT_EQ(ZQ_STD::findUnescaped("ab:c", ':'), 2);
    EXPECT_EQ(ZQ_STD::findUnescaped(":ab", ':'), -1); // index 0 is never reported
    EXPECT_EQ(ZQ_STD::findUnescaped("a\\:b:c", ':'), 4);
    EXPECT_EQ(ZQ_STD::findUnescaped("a\\:", ':'), -1);
    EXPECT_EQ(ZQ_STD::findUnescaped("", ':'), -1);
}

TEST(TextHelpersTest, ErrorTextIsTheSystemsMessage)
{
    EXPECT_EQ(ZQ_STD::comErrorText(ENOENT), "No such file or directory");
    // An unknown number gives an empty text, where glibc's strerror would say "Unknown error".
    EXPECT_EQ(ZQ_STD::comErrorText(987654), "");
}

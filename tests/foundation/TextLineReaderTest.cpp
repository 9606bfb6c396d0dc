/*
 * Checks a reader that hands out a text line by line, optionally without comments. Its result is
 * the stored length plus one, so an empty line gives 1 and only the end of the text gives 0, which
 * is what stops the loop in readAll.
 */
#include "foundation/ZQ_TextLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Lines = std::vector<std::pair<std::string, int32_t>>; // line and readLine's result

Lines readAll(const char* text, bool skipComments, int32_t maxChars = 64)
{
    ZQ_TextLineReader reader(text, skipComments);
    Lines lines;
    // The extra element holds the NUL, which maxChars does not count. Filling with '#' makes a
    // missing terminator show up in the line.
    std::vector<char> target(static_cast<size_t>(maxChars) + 1, '#');
    while (int32_t result = reader.readLine(target.data(), maxChars))
        lines.emplace_back(target.data(), result);
    return lines;
}
} // namespace

TEST(TextLineReaderTest, CommentsAreStrippedAsTheFilesExpect)
{
    EXPECT_EQ(readAll("  a // x\nb /* c */ d\n", true), (Lines{{"a ", 3}, {"b ", 3}, {"d", 2}}));
}

TEST(TextLineReaderTest, Lines)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool skipComments;
        Lines lines;
    };
    const Case cases[] = {
        {"raw lines keep blanks and comments", "  a // x\n\tb", false, {{"  a // x", 9}, {"\tb", 3}}},
        {"carriage return and line feed leave an empty line", "a\r\nb", false, {{"a", 2}, {"", 1}, {"b", 2}}},
        {"empty lines", "\n\n", false, {{"", 1}, {"", 1}}},
        {"trailing blanks stay", "a  \n", true, {{"a  ", 4}}},
        {"block comment over lines", "a/* one\ntwo */b\nc", true, {{"a", 2}, {"b", 2}, {"c", 2}}},
        {"character after the opening is skipped", "/**/ still comment */x", true, {{"", 1}, {"x", 2}}},
        {"unclosed block comment", "a /* open", true, {{"a ", 3}}},
        {"comment opening at the end", "a/*", true, {{"a", 2}}},
        {"lone slash", "a/b/", true, {{"a/b/", 5}}},
        {"comment-only line", "// only\nx", true, {{"", 1}, {"x", 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.text, c.skipComments), c.lines) << c.name;
}

TEST(TextLineReaderTest, LongLinesAreCutAndTheirRestDropped)
{
    EXPECT_EQ(readAll("abcdef\ngh", false, 3), (Lines{{"abc", 4}, {"gh", 3}}));
    // A comment in the dropped part still hides its lines.
    EXPECT_EQ(readAll("abcdef /*\nhidden */\nz", true, 3), (Lines{{"abc", 4}, {"z", 2}}));
}

TEST(TextLineReaderTest, LineNumberCountsLinesAndLineFeedsInComments)
{
    ZQ_TextLineReader reader("a\n/* x\ny\n*/b\nc", true);
    char target[16];
    reader.readLine(target, 15);
    EXPECT_EQ(reader.getLineNumber(), 1);
    reader.readLine(target, 15); // the block comment, ending its line
    // One for "a", one for the line the comment ends, and two for the line feeds inside it make 4;
    // "b" and "c" then bring it to 6.
    EXPECT_EQ(reader.getLineNumber(), 4);
    reader.readLine(target, 15);
    EXPECT_STREQ(target, "b");
    reader.readLine(target, 15);
    EXPECT_STREQ(target, "c");
    EXPECT_EQ(reader.getLineNumber(), 6);
    EXPECT_EQ(reader.readLine(target, 15), 0);
}

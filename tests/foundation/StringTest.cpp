#include "foundation/ZQ_String.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringTest, SetConvertsUtf8ToUtf16)
{
    ZQ_String text;
    EXPECT_EQ(text.wideText(), nullptr);
    text.set("Caf\xC3\xA9 \xF0\x9F\x8E\xB5");
    EXPECT_EQ(std::u16string(text.wideText()), u"Caf\u00E9 \U0001F3B5");
    text.set("");
    EXPECT_EQ(std::u16string(text.wideText()), u"");
    text.set("bad \xFF");
    EXPECT_EQ(std::u16string(text.wideText()), u"bad \uFFFD");
    text.set(nullptr);
    EXPECT_EQ(text.wideText(), nullptr);
}

TEST(StringTest, AppendTakesAtMostNCharacters)
{
    ZQ_String text;
    text.append(u"abc", 2);
    EXPECT_EQ(std::u16string(text.wideText()), u"ab");
    text.append(u"xy", 10);
    EXPECT_EQ(std::u16string(text.wideText()), u"abxy");
    text.append(u"zz", 0);
    EXPECT_EQ(std::u16string(text.wideText()), u"abxy");
}

TEST(StringTest, AppendOfNullAsserts)
{
    ZQ_String text;
    startLogCapture();
    try
    {
        text.append(nullptr, 3);
        FAIL() << "no assertion";
    }
    catch (const char* condition)
    {
        EXPECT_STREQ(condition, "parameter error");
    }
    capturedLog();
}

TEST(StringTest, DescribeShowsTheFirst32BytesOfWholeCharacters)
{
    ZQ_String text;
    EXPECT_STREQ(text.describe(), "ZQ_String:");
    text.set("hello");
    EXPECT_STREQ(text.describe(), "ZQ_String:hello");
    text.set(std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(text.describe()), "ZQ_String:" + std::string(32, 'x'));
    text.set((std::string(31, 'x') + "\xC3\xA9").c_str()); // the "é" would end at byte 33
    EXPECT_EQ(std::string(text.describe()), "ZQ_String:" + std::string(31, 'x'));
    text.set("a");
    text.append(u"\xD800", 1); // a lone surrogate still describes as valid UTF-8
    EXPECT_STREQ(text.describe(), "ZQ_String:a\xEF\xBF\xBD");
}

#include "foundation/ZQ_String.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringTest, SetConvertsUtf8ToWideText)
{
    ZQ_String text;
    EXPECT_EQ(text.wideText(), nullptr);
    text.set("a\xC3\xA9\xF0\x9F\x8E\xB5");
    EXPECT_EQ(std::u16string(text.wideText()), u"a\u00E9\U0001F3B5");
    text.set("bad \xFF byte");
    EXPECT_EQ(std::u16string(text.wideText()), u"bad \uFFFD byte");
    text.set(nullptr);
    EXPECT_EQ(text.wideText(), nullptr);
}

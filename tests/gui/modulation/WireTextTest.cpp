// The Wireboss's text buffers: no copy writes past the parameter's byte size, terminator included.
#include "gui/modulation/WireText.h"

#include <gtest/gtest.h>

#include <string>

TEST(WireTextTest, CopiesStopAtTheBuffersSizeAndAnAppendIsWholeOrNothing)
{
    WireText text;
    text.allocate(8);
    text.assign("0123456789");
    EXPECT_STREQ(text.c_str(), "0123456");
    EXPECT_EQ(text.length(), 7u);

    // Its own text, moved to its start.
    text.assign(text.c_str() + 3);
    EXPECT_STREQ(text.c_str(), "3456");

    EXPECT_TRUE(text.append("ab"));
    EXPECT_FALSE(text.append("cd")) << "one byte too many with the terminator";
    EXPECT_STREQ(text.c_str(), "3456ab");
    EXPECT_TRUE(text.append("c"));
    EXPECT_STREQ(text.c_str(), "3456abc");

    text.assign(nullptr);
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_EQ(text.length(), 0u);
}

TEST(WireTextTest, WithoutABufferNothingIsKept)
{
    for (const int32_t size : {0, -5})
    {
        WireText text;
        text.allocate(size);
        EXPECT_FALSE(text.exists()) << size;
        text.assign("abc");
        EXPECT_FALSE(text.append("abc")) << size;
        EXPECT_STREQ(text.c_str(), "") << size;
    }
    WireText one;
    one.allocate(1);
    one.assign("abc");
    EXPECT_STREQ(one.c_str(), "") << "room for the terminator only";
}

#include "foundation/ZQ_StringMap.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string logOf(void (*action)(ZQ_StringMap&), ZQ_StringMap& map)
{
    startLogCapture();
    action(map);
    return capturedLog();
}
} // namespace

TEST(StringMapTest, TextFormEscapesSeparatorsAndRoundTrips)
{
    ZQ_StringMap map(128);
    map.set("b", "2");
    map.set("a", "x:y");
    EXPECT_EQ(map.toString(), "a>x\\:y:b>2");

    ZQ_StringMap read(128);
    read.fromString(map.toString());
    EXPECT_EQ(read.getKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read.toString(), "a>x\\:y:b>2");
    EXPECT_TRUE(read.containsValue("x:y"));
    EXPECT_FALSE(read.containsValue("x"));

    map.set("k>1", "v>w");
    EXPECT_EQ(map.toString(), "a>x\\:y:b>2:k\\>1>v\\>w");
    read.fromString(map.toString());
    EXPECT_EQ(read.toString(), map.toString());
    EXPECT_TRUE(read.containsValue("v>w"));

    EXPECT_EQ(ZQ_StringMap(4).toString(), "");
}

TEST(StringMapTest, FromStringCases)
{
    struct Case
    {
        const char* text;
        const char* written; // toString after reading
        bool logsParserError;
    };
    const Case cases[] = {
        {"alpha>one::beta>two", "\\:beta>two:alpha>one", false}, // a ":" at index 0 is no separator
        {">v", "", true},                                        // nor is a ">" at index 0
        {"a>", "a>", false},
        {"a>b>c", "a>b\\>c", false},
        {"a>1:a>2", "a>2", false}, // a later duplicate replaces the value
        {"a>1:junk:b>2", "a>1:b>2", true},
        {"a>1:", "a>1", false},
        {"", "", false},
    };
    for (const Case& c : cases)
    {
        ZQ_StringMap map(128);
        map.set("old", "entry");
        startLogCapture();
        map.fromString(c.text);
        std::string log = capturedLog();
        EXPECT_EQ(map.toString(), c.written) << c.text;
        EXPECT_EQ(log.find("parser error: can't find '>' in string ") != std::string::npos, c.logsParserError)
            << c.text;
    }
}

TEST(StringMapTest, FullMapRefusesNewKeysButUpdatesPresentOnes)
{
    ZQ_StringMap map(2);
    map.set("a", "1");
    map.set("b", "2");
    std::string log = logOf([](ZQ_StringMap& m) { m.set("c", "3"); }, map);
    EXPECT_NE(log.find("can't add new entry. max size of 2 entries reached."), std::string::npos);
    EXPECT_EQ(logOf([](ZQ_StringMap& m) { m.set("a", "9"); }, map), "");
    EXPECT_EQ(map.toString(), "a>9:b>2");
    map.remove("b");
    map.remove("missing");
    map.set("c", "3");
    EXPECT_EQ(map.toString(), "a>9:c>3");
}

TEST(StringMapTest, KeysAreTestedAndLookedUpAnAbsentOneReadsEmpty)
{
    ZQ_StringMap map(4);
    map.fromString("a1B>3:x\\:q>");
    EXPECT_TRUE(map.containsKey("a1B"));
    EXPECT_EQ(map.getValue("a1B"), "3");
    EXPECT_TRUE(map.containsKey("x:q"));
    EXPECT_EQ(map.getValue("x:q"), "");
    EXPECT_FALSE(map.containsKey("zzz"));
    EXPECT_EQ(map.getValue("zzz"), "");
    EXPECT_FALSE(map.containsKey("zzz")) << "a lookup adds nothing";
    map.remove("a1B");
    EXPECT_FALSE(map.containsKey("a1B"));
}

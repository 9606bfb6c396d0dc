#include "engine/ZQ_ValueNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> names(ZQ_ValueNameList list)
{
    return std::vector<std::string>(list.names, list.names + list.count);
}
} // namespace

TEST(ValueNamesTest, ListsHaveTheirEntriesInOrder)
{
    auto byKind = names(ZQ_ValueNames::syncNotesByKind());
    ASSERT_EQ(byKind.size(), 24u);
    EXPECT_EQ(byKind[0], "1/64");
    EXPECT_EQ(byKind[7], "1/32 dot");
    EXPECT_EQ(byKind[12], "1/16 trip");
    EXPECT_EQ(byKind[23], "8/1");

    auto up = names(ZQ_ValueNames::syncNotesShortestFirst());
    EXPECT_EQ(up, (std::vector<std::string>{"1/64",     "1/32", "1/16 trip", "1/32 dot", "1/16", "1/8 trip",
                                            "1/16 dot", "1/8",  "1/4 trip",  "1/8 dot",  "1/4",  "1/2 trip",
                                            "1/4 dot",  "1/2",  "1/1 trip",  "1/2 dot",  "1/1",  "2/1",
                                            "3/1",      "4/1",  "5/1",       "6/1",      "7/1",  "8/1"}));
    auto down = names(ZQ_ValueNames::syncNotesLongestFirst());
    EXPECT_EQ(std::vector<std::string>(down.rbegin(), down.rend()), up);

    auto free = names(ZQ_ValueNames::freeTimesAndSyncNotes());
    ASSERT_EQ(free.size(), 27u);
    EXPECT_EQ(free[0], "0.1s");
    EXPECT_EQ(free[2], "10s");
    EXPECT_EQ(free[3], "1/64");

    auto restart = names(ZQ_ValueNames::restartBars());
    ASSERT_EQ(restart.size(), 33u);
    EXPECT_EQ(restart[0], "off");
    EXPECT_EQ(restart[1], "each bar");
    EXPECT_EQ(restart[2], "2 bars");
    EXPECT_EQ(restart[32], "32 bars");

    auto trigger = names(ZQ_ValueNames::triggerModes());
    ASSERT_EQ(trigger.size(), 34u);
    EXPECT_EQ(trigger[0], "gate");
    EXPECT_EQ(trigger[2], "each bar");
    EXPECT_EQ(trigger[33], "32 bars");
}

TEST(ValueNamesTest, EverySlotIsThirtyTwoBytesAndTerminated)
{
    ZQ_ValueNameList list = ZQ_ValueNames::triggerModes();
    EXPECT_EQ(reinterpret_cast<const char*>(list.names + 1) - reinterpret_cast<const char*>(list.names), 32);
    for (int i = 0; i < list.count; ++i)
        EXPECT_EQ(list.names[i][31], 0);
}

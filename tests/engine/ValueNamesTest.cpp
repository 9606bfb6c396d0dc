#include "engine/ZQ_ValueNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    struct Case
    {
        const char* list;
        ZQ_ValueNameList names;
        size_t size;
        std::vector<std::pair<size_t, std::string>> entries;
    };
    const Case cases[] = {
        {"sync notes by kind",
         ZQ_ValueNames::syncNotesByKind(),
         24,
         {{0, "1/64"}, {7, "1/32 dot"}, {12, "1/16 trip"}, {23, "8/1"}}},
        {"free times and sync notes",
         ZQ_ValueNames::freeTimesAndSyncNotes(),
         27,
         {{0, "0.1s"}, {2, "10s"}, {3, "1/64"}}},
        {"restart bars",
         ZQ_ValueNames::restartBars(),
         33,
         {{0, "off"}, {1, "each bar"}, {2, "2 bars"}, {32, "32 bars"}}},
        {"trigger modes", ZQ_ValueNames::triggerModes(), 34, {{0, "gate"}, {2, "each bar"}, {33, "32 bars"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        const std::vector<std::string> listed = names(c.names);
        ASSERT_EQ(listed.size(), c.size);
        for (const auto& [at, name] : c.entries)
            EXPECT_EQ(listed[at], name);
    }

    auto up = names(ZQ_ValueNames::syncNotesShortestFirst());
    EXPECT_EQ(up, (std::vector<std::string>{"1/64",     "1/32", "1/16 trip", "1/32 dot", "1/16", "1/8 trip",
                                            "1/16 dot", "1/8",  "1/4 trip",  "1/8 dot",  "1/4",  "1/2 trip",
                                            "1/4 dot",  "1/2",  "1/1 trip",  "1/2 dot",  "1/1",  "2/1",
                                            "3/1",      "4/1",  "5/1",       "6/1",      "7/1",  "8/1"}));
    auto down = names(ZQ_ValueNames::syncNotesLongestFirst());
    EXPECT_EQ(std::vector<std::string>(down.rbegin(), down.rend()), up);
}

TEST(ValueNamesTest, EverySlotIsThirtyTwoBytesAndTerminated)
{
    ZQ_ValueNameList list = ZQ_ValueNames::triggerModes();
    EXPECT_EQ(reinterpret_cast<const char*>(list.names + 1) - reinterpret_cast<const char*>(list.names), 32);
    for (int i = 0; i < list.count; ++i)
        EXPECT_EQ(list.names[i][31], 0);
}

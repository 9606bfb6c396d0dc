#include "formats/common/ZQ_ChangedParameterSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
std::vector<int32_t> drained(ZQ_ChangedParameterSet& set)
{
    std::vector<int32_t> taken;
    set.drain([&](int32_t index) { taken.push_back(index); });
    return taken;
}
} // namespace

TEST(ChangedParameterSet, GivesEveryMarkedIndexOnceInOrderAcrossWordEdges)
{
    ZQ_ChangedParameterSet set;
    set.resize(130);
    for (int32_t index : {129, 64, 0, 63, 64, 128, -1, 130, 1000})
        set.mark(index);
    EXPECT_EQ(drained(set), (std::vector<int32_t>{0, 63, 64, 128, 129}));
    EXPECT_TRUE(drained(set).empty()) << "taken ones are unmarked";
    set.mark(5);
    set.clear();
    EXPECT_TRUE(drained(set).empty());
    set.resize(0);
    set.mark(0);
    EXPECT_TRUE(drained(set).empty());
}

TEST(ChangedParameterSet, LosesNoMarkOfAnotherThread)
{
    ZQ_ChangedParameterSet set;
    set.resize(256);
    std::vector<int32_t> taken;
    std::thread marker(
        [&]
        {
            for (int32_t index = 0; index < 256; ++index)
                set.mark(index);
        });
    for (int round = 0; round < 1000; ++round)
        set.drain([&](int32_t index) { taken.push_back(index); });
    marker.join();
    set.drain([&](int32_t index) { taken.push_back(index); });
    std::vector<bool> seen(256, false);
    for (int32_t index : taken)
        seen[size_t(index)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
    EXPECT_EQ(taken.size(), 256u) << "each mark is taken once";
}

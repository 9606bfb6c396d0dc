// Every test starts as in a freshly loaded library: what the process keeps per plug-in ID and product
// name (preference sets with their MIDI assign maps, published-parameter tables) and earlier tests left
// behind with no instance alive is released first. ctest runs each test in a process of its own; with
// this, a whole test program run in one process gives every test that same start.
#include "audioman/ZQ_InstanceRecs.h"

#include <gtest/gtest.h>

namespace
{
class FreshInstanceRecords : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override { ZQ_InstanceRecs::releaseUnused(); }
};

[[maybe_unused]] const bool registered = []
{
    testing::UnitTest::GetInstance()->listeners().Append(new FreshInstanceRecords);
    return true;
}();
} // namespace

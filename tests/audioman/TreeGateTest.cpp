// The hand-over of the module tree between a state load and the blocks and parameter sets of other
// threads: who keeps off, who waits, and that a thread never waits for itself.
#include "audioman/ZQ_TreeGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
void waitFor(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::yield();
}
} // namespace

TEST(TreeGate, UsesThatBeginWhileAnotherThreadLoadsKeepOffAndLaterOnesGoAhead)
{
    ZQ_TreeGate gate;
    std::atomic<bool> loading{false}, done{false};
    std::thread loader(
        [&]
        {
            const ZQ_TreeGate::Load load(gate, [](bool another) { EXPECT_FALSE(another); });
            loading = true;
            waitFor(done);
        });
    waitFor(loading);
    {
        const ZQ_TreeGate::Use block(gate);
        EXPECT_TRUE(block.held());
        const ZQ_TreeGate::Use set(gate);
        EXPECT_TRUE(set.held()) << "a use inside a held one is held too";
    }
    done = true;
    loader.join();
    const ZQ_TreeGate::Use block(gate);
    EXPECT_FALSE(block.held());
}

TEST(TreeGate, ALoadWaitsUntilTheUseThatWasInsideHasLeft)
{
    ZQ_TreeGate gate;
    std::atomic<bool> inside{false}, leave{false}, loaded{false};
    std::thread audio(
        [&]
        {
            const ZQ_TreeGate::Use block(gate);
            EXPECT_FALSE(block.held());
            inside = true;
            waitFor(leave);
        });
    waitFor(inside);
    std::thread loader(
        [&]
        {
            const ZQ_TreeGate::Load load(gate, [](bool) {});
            loaded = true;
        });
    while (!gate.loading())
        std::this_thread::yield();
    // Marked but not past the block: however long the block takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(loaded.load());
    leave = true;
    audio.join();
    loader.join();
    EXPECT_TRUE(loaded.load());
    EXPECT_FALSE(gate.loading());
}

TEST(TreeGate, AThreadPassesItsOwnHoldWithoutWaiting)
{
    ZQ_TreeGate gate;
    // A block that loads (a host calling back into the plug-in): the load does not wait for the block.
    const ZQ_TreeGate::Use block(gate);
    ASSERT_FALSE(block.held());
    const ZQ_TreeGate::Load load(gate, [](bool another) { EXPECT_FALSE(another); });
    // What the loading thread sets meanwhile goes ahead, and a load inside the load is told of the first.
    const ZQ_TreeGate::Use set(gate);
    EXPECT_FALSE(set.held());
    const ZQ_TreeGate::Load inner(gate, [](bool another) { EXPECT_TRUE(another); });
    EXPECT_TRUE(gate.loading());
}

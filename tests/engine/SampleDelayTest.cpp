/*
 * Checks a delay line built on a ring buffer whose length is a power of two. process returns an
 * old sample and stores the new one, while push and pushBlock only store. The tests compare
 * outputs with the known inputs, look into the ring itself, and use the memory record to see
 * whether the ring was allocated, borrowed or freed.
 */
#include "engine/ZQ_SampleDelay.h"

#include "foundation/ZQ_MemoryRecord.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Feeds 1, 2, 3, ... and returns what came out.
std::vector<float> feedCounting(ZQ_SampleDelay& delay, int calls)
{
    // Each input equals its call number, so an output value tells directly which call it came
    // from.
    std::vector<float> out;
    for (int i = 1; i <= calls; ++i)
        out.push_back(delay.process(static_cast<float>(i)));
    return out;
}
} // namespace

TEST(SampleDelayTest, OutputIsTheInputOfDelayPlusOneCallsEarlier)
{
    constexpr int n = 16;
    // Covers both ends of the range, 0 and n - 1, where an error of one in the wrapping would
    // show.
    for (int d : {0, 1, 5, n - 2, n - 1})
    {
        ZQ_SampleDelay delay(n);
        delay.setDelay(d);
        const auto out = feedCounting(delay, 3 * n);
        for (int call = 0; call < 3 * n; ++call)
        {
            // Call c (counting from 1) sees input c - d - 1, or the zeroed ring before that exists.
            const int source = call + 1 - d - 1;
            // With d = 5 the entry at index 10 belongs to the 11th call and must be 5. The first
            // real sample appears at index 6; earlier entries are zeros from the new ring.
            EXPECT_EQ(out[call], source >= 1 ? static_cast<float>(source) : 0.0f)
                << "d " << d << " call " << call;
        }
    }
}

TEST(SampleDelayTest, ANewRingIsZeroedWithTheLongestDelay)
{
    ZQ_SampleDelay delay(8);
    EXPECT_TRUE(delay.ownsRing());
    EXPECT_EQ(delay.getDelay(), 7);
    EXPECT_EQ(delay.getMask(), 7);
    EXPECT_EQ(delay.getLength(), 8);
    // Read just before it is overwritten: the sample written n calls earlier.
    const auto out = feedCounting(delay, 12);
    // A delay of 7 returns the input of 8 calls earlier, so the 8th call still reads a zero and
    // the 9th gets the first input.
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_EQ(out[8], 1.0f);
    EXPECT_EQ(out[11], 4.0f);
}

TEST(SampleDelayTest, TooLongDelayIsLoggedAndClamped)
{
    ZQ_SampleDelay delay(4096);
    for (int d : {4096, 100000})
    {
        startLogCapture();
        delay.setDelay(d);
        const std::string log = capturedLog();
        EXPECT_NE(log.find("ALERT! sampleDelay::set(): inLen (" + std::to_string(d) + ") >= mask (4095)"),
                  std::string::npos)
            << log;
        EXPECT_EQ(delay.getDelay(), 4095);
    }
    // The message speaks of ">= mask", but a delay equal to the mask is the longest valid one and
    // must pass without a log entry.
    startLogCapture();
    delay.setDelay(4095);
    EXPECT_EQ(capturedLog(), "");
    EXPECT_EQ(delay.getDelay(), 4095);
}

TEST(SampleDelayTest, PushStoresWithoutReadingAndClearRestarts)
{
    ZQ_SampleDelay delay(4);
    delay.setDelay(1);
    delay.push(5.0f);
    delay.push(6.0f);
    EXPECT_EQ(delay.getWritePos(), 2);
    // The pushes filled slots 0 and 1, so the write position is 2. A delay of 1 reads slot 2 - 1 -
    // 1 = 0, which holds 5.
    EXPECT_EQ(delay.process(7.0f), 5.0f);
    delay.clear();
    EXPECT_EQ(delay.getWritePos(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(delay.getBuffer()[i], 0.0f);
}

TEST(SampleDelayTest, ABlockPushLeavesTheRingAsSamplePushesDo)
{
    // Counts from the start, across the wrap, longer than the ring, and zeros for a missing block.
    for (int start : {0, 3, 7})
        for (int count : {0, 1, 5, 8, 13, 21})
            for (bool zeros : {false, true})
            {
                // Both rings get the same samples, one through pushBlock and the other one at a
                // time.
                ZQ_SampleDelay block(8), single(8);
                for (int i = 0; i < start; ++i)
                {
                    // Negative start values can be told apart from the block's positive samples
                    // and from zeros, so a slot wrongly kept or overwritten is noticed.
                    block.push(-1.0f - float(i));
                    single.push(-1.0f - float(i));
                }
                std::vector<float> x(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    x[size_t(i)] = float(i + 1);
                block.pushBlock(zeros ? nullptr : x.data(), count);
                for (int i = 0; i < count; ++i)
                    single.push(zeros ? 0.0f : x[size_t(i)]);
                // Starting at 7 and adding 13 samples gives 20, which wraps to 4 in a ring of 8.
                EXPECT_EQ(block.getWritePos(), single.getWritePos()) << start << " " << count;
                for (int i = 0; i < 8; ++i)
                    ASSERT_EQ(block.getBuffer()[i], single.getBuffer()[i])
                        << start << " " << count << " " << i;
            }
}

TEST(SampleDelayTest, BorrowedMemoryIsUsedInPlaceAndLeftAlone)
{
    ZQ_MemoryRecord& record = ZQ_MemoryRecord::processRecord();
    // The ring gets only the upper half of this memory. The 3.0 below it shows whether anything is
    // written before the ring's start.
    std::vector<float> memory(16, 3.0f);
    const int allocations = record.allocationsMade();
    {
        ZQ_SampleDelay delay(memory.data() + 8, 8);
        EXPECT_FALSE(delay.ownsRing());
        EXPECT_EQ(delay.getDelay(), 7);
        EXPECT_EQ(delay.process(9.0f), 3.0f); // the lender's contents, not zeroed
        EXPECT_EQ(memory[8], 9.0f);
    }
    // The delay has been destroyed by now. It made no allocation of its own, and the lender's
    // memory still holds the last sample written.
    EXPECT_EQ(record.allocationsMade(), allocations);
    EXPECT_EQ(memory[8], 9.0f);
    EXPECT_EQ(memory[7], 3.0f);
}

TEST(SampleDelayTest, OwnedRingIsTrackedAndFreed)
{
    ZQ_MemoryRecord& record = ZQ_MemoryRecord::processRecord();
    const int alive = record.blocksAlive();
    {
        ZQ_SampleDelay delay(4096);
        EXPECT_EQ(record.blocksAlive(), alive + 1);
        const int allocations = record.allocationsMade();
        // 10000 samples go round the ring more than twice, and processing them must not allocate.
        // The result vector grows meanwhile, but the record does not count it.
        feedCounting(delay, 10000);
        EXPECT_EQ(record.allocationsMade(), allocations);
    }
    EXPECT_EQ(record.blocksAlive(), alive);
}

TEST(SampleDelayTest, LengthMustBeAPowerOfTwo)
{
    // Positions wrap with the mask n - 1, which works only for powers of two. With 12 the mask
    // would be 11, binary 1011, and slots 4 to 7 could never be reached.
    for (int n : {0, 3, 12, -8})
    {
        startLogCapture();
        EXPECT_ANY_THROW(ZQ_SampleDelay delay(n)) << n;
        EXPECT_NE(capturedLog().find("Assert failed at"), std::string::npos) << n;
    }
}

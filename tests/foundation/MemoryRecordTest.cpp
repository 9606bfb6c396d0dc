#include "foundation/ZQ_MemoryRecord.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

struct Header
{
    const char* tag;
    uint64_t size;
    uint32_t firstWord;
};

Header headerOf(void* user)
{
    const char* bytes = static_cast<const char*>(user);
    Header header;
    std::memcpy(&header.tag, bytes - 24, sizeof header.tag);
    std::memcpy(&header.size, bytes - 16, sizeof header.size);
    std::memcpy(&header.firstWord, bytes - 8, sizeof header.firstWord);
    return header;
}

class MemoryRecordTest : public testing::Test
{
  protected:
    // Each test drives its own record so the process-wide one stays untouched.
    std::unique_ptr<ZQ_MemoryRecord> record = std::make_unique<ZQ_MemoryRecord>();

    std::vector<void*> allocateBlocks(int count)
    {
        std::vector<void*> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(record->allocateBlock(32, "src/test/Blocks.cpp", 100 + i));
        return blocks;
    }

    void TearDown() override
    {
        startLogCapture();
        record.reset();
        capturedLog();
    }
};
} // namespace

TEST_F(MemoryRecordTest, ZeroSizeAndNullFreeEachLogOneLine)
{
    startLogCapture();
    EXPECT_EQ(record->allocateBlock(0, "C:\\code\\Zero.cpp", 12), nullptr);
    record->freeBlock(nullptr, "Null.cpp", 13);
    EXPECT_EQ(lines(capturedLog()), (std::vector<std::string>{"Allocating 0 bytes in C:\\code\\Zero.cpp - 12",
                                                              "freeing NULL in Null.cpp 13"}));
    EXPECT_EQ(record->allocationsMade(), 0);
    EXPECT_EQ(record->blocksAlive(), 0);
}

TEST_F(MemoryRecordTest, BlocksAreAlignedAndCarryTagAndSize)
{
    struct Case
    {
        const char* file;
        int line;
        const char* tag;
    };
    const Case cases[] = {
        {"Plain.cpp", 7, "Plain.cpp-7"},
        {"/work/src/foundation/ZQ_Object.cpp", 123456, "ZQ_Object.cpp-123456"},
        {"C:\\dev\\src\\Win.cpp", 42, "Win.cpp-42"},
        {"mixed/dir\\Last.cpp", 1, "Last.cpp-1"},
        {"trailing/", 99, "-99"},
    };
    for (const Case& c : cases)
        for (std::size_t size : {1u, 15u, 16u, 17u, 1000u})
        {
            SCOPED_TRACE(std::string(c.file) + " size " + std::to_string(size));
            void* user = record->allocateBlock(size, c.file, c.line);
            ASSERT_NE(user, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(user) % 16, 0u);
            const Header header = headerOf(user);
            EXPECT_EQ(header.size, size);
            EXPECT_EQ(header.firstWord, 0u);
            EXPECT_STREQ(header.tag, c.tag);
            // The tag sits at the start of the block, before the header.
            EXPECT_LE(header.tag + std::strlen(header.tag) + 1 + 24, static_cast<const char*>(user));
            std::memset(user, 0xAB, size);
            record->freeBlock(user, c.file, c.line);
        }
    EXPECT_EQ(record->registeredBlocks(), 0);
}

TEST_F(MemoryRecordTest, FreeingInOrderOrInReverseEmptiesTheTable)
{
    for (bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse ? "reverse" : "in order");
        startLogCapture();
        record = std::make_unique<ZQ_MemoryRecord>();
        capturedLog();
        std::vector<void*> blocks = allocateBlocks(50);
        EXPECT_EQ(record->registeredBlocks(), 50);
        if (reverse) std::reverse(blocks.begin(), blocks.end());
        startLogCapture();
        for (void* block : blocks)
            record->freeBlock(block, "Free.cpp", 1);
        record->closeDown();
        EXPECT_EQ(lines(capturedLog()),
                  (std::vector<std::string>{"ZQ_MemoryRecord closing down with 50 allocations vs 50 freed"}));
        EXPECT_EQ(record->registeredBlocks(), 0);
        EXPECT_EQ(record->blocksAlive(), 0);
    }
}

TEST_F(MemoryRecordTest, BlockBeyondTheFullTableWorksButIsUntracked)
{
    std::vector<void*> blocks = allocateBlocks(ZQ_MemoryRecord::tableSize + 1);
    EXPECT_EQ(record->registeredBlocks(), ZQ_MemoryRecord::tableSize);
    EXPECT_EQ(record->allocationsMade(), ZQ_MemoryRecord::tableSize + 1);
    std::memset(blocks.back(), 0, 32);

    startLogCapture();
    record->freeBlock(blocks.back(), "Caller.cpp", 5);
    blocks.pop_back();
    EXPECT_EQ(lines(capturedLog()),
              (std::vector<std::string>{"free on non-existant memory block Caller.cpp"}));

    startLogCapture();
    for (void* block : blocks)
        record->freeBlock(block, "Caller.cpp", 6);
    EXPECT_EQ(capturedLog(), "");
    EXPECT_EQ(record->registeredBlocks(), 0);
}

TEST_F(MemoryRecordTest, LateFreesAreReportedAtSelectedCounts)
{
    std::vector<void*> blocks = allocateBlocks(12);
    startLogCapture();
    record->closeDown();
    for (void* block : blocks)
        record->freeBlock(block, "Late.cpp", 1);

    auto lateFree = [&](int live, int index)
    {
        char line[128];
        std::snprintf(line, sizeof line, "%d late free %X - Blocks.cpp-%d", live,
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(blocks[index])), 100 + index);
        return std::string(line);
    };
    // Freeing block i leaves 11 - i blocks alive.
    EXPECT_EQ(lines(capturedLog()),
              (std::vector<std::string>{"ZQ_MemoryRecord closing down with 12 allocations vs 0 freed",
                                        lateFree(10, 1), lateFree(4, 7), lateFree(3, 8), lateFree(2, 9),
                                        lateFree(1, 10), "0 allocations left, all memory purged."}));
    EXPECT_EQ(record->blocksAlive(), 0);
}

TEST_F(MemoryRecordTest, AllocatingAfterTheReportStartsAFreshCount)
{
    void* survivor = record->allocateBlock(8, "Old.cpp", 1);
    startLogCapture();
    record->closeDown();
    void* fresh = record->allocateBlock(8, "New.cpp", 2);
    record->freeBlock(fresh, "New.cpp", 3);
    // The survivor was dropped from the table when tracking restarted.
    record->freeBlock(survivor, "Old.cpp", 4);
    record->closeDown();
    EXPECT_EQ(lines(capturedLog()),
              (std::vector<std::string>{"ZQ_MemoryRecord closing down with 1 allocations vs 0 freed",
                                        "free on non-existant memory block Old.cpp",
                                        "ZQ_MemoryRecord closing down with 1 allocations vs 2 freed"}));
    EXPECT_EQ(record->blocksAlive(), 0);
}

TEST_F(MemoryRecordTest, FailedAllocationAssertsAndCountsNothing)
{
    record->failNextAllocation();
    startLogCapture();
    try
    {
        record->allocateBlock(64, "Fail.cpp", 9);
        FAIL() << "no throw";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Out of Memory?");
    }
    EXPECT_NE(capturedLog().find("Assert failed at "), std::string::npos);
    EXPECT_EQ(record->allocationsMade(), 0);
    EXPECT_EQ(record->blocksAlive(), 0);
    EXPECT_EQ(record->registeredBlocks(), 0);

    // Only the next allocation fails.
    void* block = record->allocateBlock(64, "Fail.cpp", 10);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(record->allocationsMade(), 1);
    record->freeBlock(block, "Fail.cpp", 11);
}

// Small blocks come from reused heap memory and large ones from fresh pages: both must read zero, and
// both go back through the one free (the sanitizer reports a free that does not match the allocation).
TEST_F(MemoryRecordTest, ZeroedBlocksReadZeroAtAnySizeAndAreTrackedAsAnyBlock)
{
    for (std::size_t size : {1u, 17u, 4096u, 1u << 20, 6u << 20})
    {
        SCOPED_TRACE("size " + std::to_string(size));
        // Leave garbage in the heap for a small zeroed block to land on.
        void* dirty = record->allocateBlock(size, "Dirty.cpp", 1);
        std::memset(dirty, 0xAB, size);
        record->freeBlock(dirty, "Dirty.cpp", 2);

        auto* bytes = static_cast<unsigned char*>(record->allocateZeroedBlock(size, "Zeroed.cpp", 3));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % 16, 0u);
        EXPECT_EQ(headerOf(bytes).size, size);
        EXPECT_STREQ(headerOf(bytes).tag, "Zeroed.cpp-3");
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; }));
        EXPECT_EQ(record->registeredBlocks(), 1);
        record->freeBlock(bytes, "Zeroed.cpp", 4);
        EXPECT_EQ(record->registeredBlocks(), 0);
    }
    EXPECT_EQ(record->blocksAlive(), 0);

    record->failNextAllocation();
    startLogCapture();
    EXPECT_THROW(record->allocateZeroedBlock(64, "Fail.cpp", 5), const char*);
    capturedLog();
    EXPECT_EQ(record->blocksAlive(), 0);
}

TEST_F(MemoryRecordTest, AbsurdSizeIsOutOfMemoryNotAWrappedBlock)
{
    startLogCapture();
    EXPECT_THROW(record->allocateBlock(SIZE_MAX - 8, "Huge.cpp", 1), const char*);
    capturedLog();
    EXPECT_EQ(record->blocksAlive(), 0);
}

TEST_F(MemoryRecordTest, ConcurrentAllocationsKeepCountsAndTableConsistent)
{
    constexpr int threads = 4;
    constexpr int rounds = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [this]
            {
                for (int i = 0; i < rounds; ++i)
                {
                    void* a = record->allocateBlock(24, "Worker.cpp", 1);
                    void* b = record->allocateBlock(48, "Worker.cpp", 2);
                    record->freeBlock(a, "Worker.cpp", 3);
                    record->freeBlock(b, "Worker.cpp", 4);
                }
            });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(record->allocationsMade(), threads * rounds * 2);
    EXPECT_EQ(record->blocksAlive(), 0);
    EXPECT_EQ(record->registeredBlocks(), 0);
}

TEST(ProcessMemoryRecordTest, MacrosTagBlocksWithTheCallingFile)
{
    ZQ_MemoryRecord& process = ZQ_MemoryRecord::processRecord();
    const int before = process.allocationsMade();
    void* block = ZQ_ALLOC(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(headerOf(block).tag).rfind("MemoryRecordTest.cpp-", 0), 0u);
    EXPECT_EQ(process.allocationsMade(), before + 1);
    ZQ_FREE(block);
}

TEST(MemoryRecordUnloadTest, TheProcessRecordReportsWhenTheLibraryUnloads)
{
    // Static destruction at the end of the process (or at unload of the library) prints the report.
    setenv("ZOF2_DEBUG_LOG", "1", 1);
    EXPECT_EXIT(
        {
            void* block = ZQ_ALLOC(24);
            ZQ_FREE(block);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "ZQ_MemoryRecord closing down with [0-9]+ allocations vs [0-9]+ freed");
}

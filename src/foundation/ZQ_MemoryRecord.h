#pragma once
// Tracked allocation: every block carries a "file-line" tag, is 16-byte aligned and is registered in a
// fixed table of live blocks, so that unloading the library can report what was allocated and freed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class ZQ_MemoryRecord
{
  public:
    static constexpr int tableSize = 10000;
    static constexpr std::size_t alignment = 16;

    ZQ_MemoryRecord();
    // Prints the closing report; the process-wide record does so at static destruction.
    ~ZQ_MemoryRecord();
    ZQ_MemoryRecord(const ZQ_MemoryRecord&) = delete;
    ZQ_MemoryRecord& operator=(const ZQ_MemoryRecord&) = delete;

    // The process-wide record. It stays usable after its report, so late frees still work.
    static ZQ_MemoryRecord& processRecord();
    static void* allocate(std::size_t size, const char* sourceFile, int line);
    static void* allocateZeroed(std::size_t size, const char* sourceFile, int line);
    static void deallocate(void* pointer, const char* sourceFile, int line);

    // Null for size 0; the memory is not cleared. Throws the assertion text "Out of Memory?".
    void* allocateBlock(std::size_t size, const char* sourceFile, int line);
    // As allocateBlock, but the memory reads zero. Large blocks take pages the system hands out zeroed and
    // nothing writes them here, so a buffer a sound never uses is never made resident.
    void* allocateZeroedBlock(std::size_t size, const char* sourceFile, int line);
    // Accepts only blocks of this record (or null, which is only logged).
    void freeBlock(void* pointer, const char* sourceFile, int line);
    // "ZQ_MemoryRecord closing down with ..."; later frees are reported as late frees.
    void closeDown();

    // The next allocation takes the out-of-memory path, so callers' failure handling can be exercised.
    void failNextAllocation() { failNext.store(true); }
    // Blocks handed out since construction; never reset, so a caller can prove a path allocates nothing.
    int allocationsMade() const;
    int blocksAlive() const;
    int registeredBlocks() const;

  private:
    void* placeBlock(std::size_t size, const char* sourceFile, int line, bool zeroed);
    void registerBlock(void* user);
    bool unregisterBlock(void* user);
    static void reportLateFree(int liveAfter, void* user, const char* tag);

    mutable std::mutex lock;
    std::atomic<bool> failNext{false};
    int32_t active = 0;
    int32_t cursor = 0;
    int32_t allocCount = 0;
    int32_t freeCount = 0;
    int32_t liveCount = 0;
    int32_t totalAllocations = 0;
    void* table[tableSize];
};

#define ZQ_ALLOC(size) ZQ_MemoryRecord::allocate((size), __FILE__, __LINE__)
#define ZQ_ALLOC_ZEROED(size) ZQ_MemoryRecord::allocateZeroed((size), __FILE__, __LINE__)
#define ZQ_FREE(pointer) ZQ_MemoryRecord::deallocate((pointer), __FILE__, __LINE__)

#include "foundation/ZQ_MemoryRecord.h"

#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

namespace
{
// Sits directly before the user pointer; the tag's address is also the start of the block.
struct BlockHeader
{
    char* tag;
    uint64_t size;
    uint32_t reserved;
    uint32_t zeroed; // from calloc, so it goes back through free
};
static_assert(sizeof(BlockHeader) == 24);

// Room for the tag's "-" and NUL, the header and the alignment.
constexpr std::size_t blockOverhead = 60;

const char* baseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

BlockHeader* headerOf(void* user)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(user) - sizeof(BlockHeader));
}

bool isLateFreeReported(int liveAfter)
{
    return liveAfter < 5 || liveAfter % 100 == 0 || (liveAfter < 100 && liveAfter % 10 == 0);
}
} // namespace

ZQ_MemoryRecord::ZQ_MemoryRecord() : table{} {}

ZQ_MemoryRecord::~ZQ_MemoryRecord()
{
    closeDown();
}

ZQ_MemoryRecord& ZQ_MemoryRecord::processRecord()
{
    // The record itself is never destroyed: blocks freed by static destructors that run after the
    // report must still find a working record. Only the report is tied to static destruction.
    struct Reporter
    {
        ZQ_MemoryRecord* record;
        ~Reporter() { record->closeDown(); }
    };
    alignas(ZQ_MemoryRecord) static unsigned char storage[sizeof(ZQ_MemoryRecord)];
    static ZQ_MemoryRecord* const record = new (storage) ZQ_MemoryRecord;
    static Reporter reporter{record};
    return *record;
}

void* ZQ_MemoryRecord::allocate(std::size_t size, const char* sourceFile, int line)
{
    return processRecord().allocateBlock(size, sourceFile, line);
}

void* ZQ_MemoryRecord::allocateZeroed(std::size_t size, const char* sourceFile, int line)
{
    return processRecord().allocateZeroedBlock(size, sourceFile, line);
}

void ZQ_MemoryRecord::deallocate(void* pointer, const char* sourceFile, int line)
{
    processRecord().freeBlock(pointer, sourceFile, line);
}

void* ZQ_MemoryRecord::allocateBlock(std::size_t size, const char* sourceFile, int line)
{
    return placeBlock(size, sourceFile, line, false);
}

void* ZQ_MemoryRecord::allocateZeroedBlock(std::size_t size, const char* sourceFile, int line)
{
    return placeBlock(size, sourceFile, line, true);
}

void* ZQ_MemoryRecord::placeBlock(std::size_t size, const char* sourceFile, int line, bool zeroed)
{
    if (size == 0)
    {
        ZQ_STD::logPrintf("Allocating 0 bytes in %s - %d", sourceFile, line);
        return nullptr;
    }
    const char* base = baseName(sourceFile);
    const std::size_t nameLength = std::strlen(base);
    char lineText[16];
    const std::size_t lineLength = std::to_chars(lineText, lineText + sizeof lineText, line).ptr - lineText;

    // A size near the top of the range would wrap the block size and overrun a small block.
    const std::size_t extra = blockOverhead + nameLength + lineLength;
    const bool tooLarge = size > std::numeric_limits<std::size_t>::max() - extra;
    void* block = nullptr;
    // The user pointer is aligned within the block, so calloc's own alignment is enough.
    if (!failNext.exchange(false) && !tooLarge)
        block = zeroed ? std::calloc(1, size + extra)
                       : ::operator new (size + extra, std::align_val_t{alignment}, std::nothrow);
    ZQ_ASSERT(block != nullptr, "Out of Memory?");

    char* tag = static_cast<char*>(block);
    std::memcpy(tag, base, nameLength);
    tag[nameLength] = '-';
    std::memcpy(tag + nameLength + 1, lineText, lineLength);
    char* tagEnd = tag + nameLength + 1 + lineLength;
    *tagEnd = 0;

    const std::uintptr_t tagEndAddress = reinterpret_cast<std::uintptr_t>(tagEnd);
    const std::uintptr_t userAddress =
        (tagEndAddress + 1 + sizeof(BlockHeader) + alignment - 1) & ~(alignment - 1);
    char* user = tag + (userAddress - reinterpret_cast<std::uintptr_t>(tag));
    new (user - sizeof(BlockHeader)) BlockHeader{tag, size, 0, zeroed ? 1u : 0u};

    {
        std::lock_guard<std::mutex> guard(lock);
        ++liveCount;
        ++totalAllocations;
        if (!active)
        {
            std::fill(std::begin(table), std::end(table), nullptr);
            cursor = allocCount = freeCount = 0;
            active = 1;
        }
        ++allocCount;
        registerBlock(user);
    }
    return user;
}

void ZQ_MemoryRecord::freeBlock(void* pointer, const char* sourceFile, int line)
{
    if (!pointer)
    {
        ZQ_STD::logPrintf("freeing NULL in %s %d", sourceFile, line);
        return;
    }
    char* block = headerOf(pointer)->tag;
    const bool zeroed = headerOf(pointer)->zeroed != 0;
    bool tracking = false;
    bool found = false;
    int liveAfter = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        liveAfter = --liveCount;
        tracking = active != 0;
        if (tracking)
        {
            ++freeCount;
            found = unregisterBlock(pointer);
        }
    }
    if (tracking && !found) ZQ_STD::logPrintf("free on non-existant memory block %s", sourceFile);
    if (!tracking) reportLateFree(liveAfter, pointer, block);
    if (zeroed)
        std::free(block);
    else
        ::operator delete (block, std::align_val_t{alignment});
}

void ZQ_MemoryRecord::closeDown()
{
    int allocated = 0;
    int freed = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        allocated = allocCount;
        freed = freeCount;
        active = 0;
    }
    ZQ_STD::logPrintf("ZQ_MemoryRecord closing down with %d allocations vs %d freed", allocated, freed);
}

int ZQ_MemoryRecord::allocationsMade() const
{
    std::lock_guard<std::mutex> guard(lock);
    return totalAllocations;
}

int ZQ_MemoryRecord::blocksAlive() const
{
    std::lock_guard<std::mutex> guard(lock);
    return liveCount;
}

int ZQ_MemoryRecord::registeredBlocks() const
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(std::count_if(std::begin(table), std::end(table), [](void* p) { return p; }));
}

void ZQ_MemoryRecord::registerBlock(void* user)
{
    // A full table leaves the block untracked; its free then reports an unknown block.
    for (int i = 0; i < tableSize; ++i)
    {
        cursor = cursor + 1 == tableSize ? 0 : cursor + 1;
        if (!table[cursor])
        {
            table[cursor] = user;
            return;
        }
    }
}

bool ZQ_MemoryRecord::unregisterBlock(void* user)
{
    // Blocks are mostly freed close to where they were registered, so search backwards from the cursor.
    for (int i = 0; i < tableSize; ++i)
    {
        if (i > 0) cursor = cursor == 0 ? tableSize - 1 : cursor - 1;
        if (table[cursor] == user)
        {
            table[cursor] = nullptr;
            return true;
        }
    }
    return false;
}

void ZQ_MemoryRecord::reportLateFree(int liveAfter, void* user, const char* tag)
{
    if (liveAfter == 0)
        ZQ_STD::logPrintf("0 allocations left, all memory purged.");
    else if (isLateFreeReported(liveAfter))
        ZQ_STD::logPrintf("%d late free %X - %s", liveAfter,
                          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(user)), tag);
}

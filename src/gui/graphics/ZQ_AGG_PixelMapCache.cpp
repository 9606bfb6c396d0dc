#include "gui/graphics/ZQ_AGG_PixelMapCache.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"

#include <forward_list>

namespace
{
struct Entry
{
    std::string path;
    std::string fileName;
    std::unique_ptr<ZQ_AGG_PixelMap> pixelMap;
    int32_t references;
};

std::forward_list<Entry>& entries()
{
    static std::forward_list<Entry> list;
    return list;
}

// Watches for insertions that overlap, which the lock rules out.
int32_t pixMapsing = 0;
} // namespace

namespace ZQ_AGG_PixelMapCache
{
std::mutex& imageLoadMutex()
{
    static std::mutex mutex;
    return mutex;
}

const ZQ_AGG_PixelMap* acquire(const std::string& path, const std::string& fileName)
{
    for (Entry& entry : entries())
        if (entry.fileName == fileName && entry.path == path)
        {
            ++entry.references;
            return entry.pixelMap.get();
        }
    return nullptr;
}

const ZQ_AGG_PixelMap* insert(const std::string& path, const std::string& fileName,
                              std::unique_ptr<ZQ_AGG_PixelMap> pixelMap)
{
    if (++pixMapsing > 1)
        ZQ_STD::logPrintf("ALERT! addToPixMapCache pixMapsing > 1 %s %s", path.c_str(), fileName.c_str());
    for (const Entry& entry : entries())
        if (entry.fileName == fileName && entry.path == path)
        {
            ZQ_STD::logPrintf("ALERT! addToPixMapCache already has %s %s", path.c_str(), fileName.c_str());
            break;
        }
    entries().push_front({path, fileName, std::move(pixelMap), 1});
    --pixMapsing;
    return entries().front().pixelMap.get();
}

void release(const ZQ_AGG_PixelMap* pixelMap)
{
    if (!pixelMap) return;
    std::forward_list<Entry>& list = entries();
    for (auto before = list.before_begin(), at = list.begin(); at != list.end(); before = at++)
        if (at->pixelMap.get() == pixelMap)
        {
            if (--at->references <= 0) list.erase_after(before);
            return;
        }
}

int32_t countEntries()
{
    std::lock_guard<std::mutex> lock(imageLoadMutex());
    int32_t count = 0;
    for ([[maybe_unused]] const Entry& entry : entries())
        ++count;
    return count;
}

int32_t countReferences(const ZQ_AGG_PixelMap* pixelMap)
{
    std::lock_guard<std::mutex> lock(imageLoadMutex());
    for (const Entry& entry : entries())
        if (pixelMap && entry.pixelMap.get() == pixelMap) return entry.references;
    return 0;
}
} // namespace ZQ_AGG_PixelMapCache

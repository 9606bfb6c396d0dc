#include "gui/graphics/ZQ_AGG_PixelMapCache.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_AGG_PixelMap.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

namespace
{
using ZQ_AGG_PixelMapCache::Key;

struct Entry
{
    Key key;
    std::unique_ptr<ZQ_AGG_PixelMap> pixelMap;
    int32_t references;
    bool isPrivate;
    // When its last user let go, on the release clock.
    uint64_t releasedAt = 0;
};

struct ScaledCopy
{
    int32_t deviceWidth;
    bool alpha;
    std::shared_ptr<ZQ_Context> context;
};

constexpr size_t copiesPerEntry = 16;

// Set when the process's statics go: a host that ends its process with an editor open closes the editor
// from its own exit handlers, after the entries (made later) are gone with their pixel maps, and the
// editor's graphics then have nothing to give back. A plain bool outlives every static.
bool entriesGone = false;

struct Entries : std::list<Entry>
{
    ~Entries() { entriesGone = true; }
};

// Under the image-load lock.
std::list<Entry>& entries()
{
    static Entries list;
    return list;
}
uint64_t releaseClock = 0;
int64_t decodes = 0;
// Watches for insertions that overlap, which the lock rules out.
int32_t pixMapsing = 0;

// Under the scaled-copy lock.
std::mutex& scaledCopyMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::unordered_map<const ZQ_AGG_PixelMap*, std::vector<ScaledCopy>>& scaledCopies()
{
    static std::unordered_map<const ZQ_AGG_PixelMap*, std::vector<ScaledCopy>> copies;
    return copies;
}

size_t bytesOf(const Entry& entry)
{
    size_t bytes = size_t(entry.pixelMap->width()) * size_t(entry.pixelMap->height()) * 4;
    std::lock_guard<std::mutex> lock(scaledCopyMutex());
    const auto found = scaledCopies().find(entry.pixelMap.get());
    if (found != scaledCopies().end())
        for (const ScaledCopy& copy : found->second)
            bytes += size_t(copy.context->getWidth()) * size_t(copy.context->getHeight()) * 4;
    return bytes;
}

void erase(std::list<Entry>::iterator entry)
{
    {
        std::lock_guard<std::mutex> lock(scaledCopyMutex());
        scaledCopies().erase(entry->pixelMap.get());
    }
    entries().erase(entry);
}

// The unused entries within the bound, the longest unused going first.
void trim()
{
    size_t unusedBytes = 0;
    for (const Entry& entry : entries())
        if (entry.references <= 0) unusedBytes += bytesOf(entry);
    while (unusedBytes > ZQ_AGG_PixelMapCache::keptBytes)
    {
        auto oldest = entries().end();
        for (auto at = entries().begin(); at != entries().end(); ++at)
            if (at->references <= 0 && (oldest == entries().end() || at->releasedAt < oldest->releasedAt))
                oldest = at;
        unusedBytes -= bytesOf(*oldest);
        erase(oldest);
    }
}
} // namespace

namespace ZQ_AGG_PixelMapCache
{
Key keyOf(const std::filesystem::path& file, const std::string& fileName, double screenGamma)
{
    std::error_code failed;
    const uintmax_t size = std::filesystem::file_size(file, failed);
    Key key{file.string(), fileName, failed ? 0 : size, 0, screenGamma};
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, failed);
    if (!failed) key.modified = int64_t(modified.time_since_epoch().count());
    return key;
}

std::mutex& imageLoadMutex()
{
    static std::mutex mutex;
    return mutex;
}

const ZQ_AGG_PixelMap* acquire(const Key& key)
{
    for (Entry& entry : entries())
        if (entry.key == key)
        {
            ++entry.references;
            return entry.pixelMap.get();
        }
    return nullptr;
}

const ZQ_AGG_PixelMap* insert(const Key& key, std::unique_ptr<ZQ_AGG_PixelMap> pixelMap, bool isPrivate)
{
    if (++pixMapsing > 1)
        ZQ_STD::logPrintf("ALERT! addToPixMapCache pixMapsing > 1 %s %s", key.path.c_str(), key.fileName.c_str());
    for (auto at = entries().begin(); at != entries().end();)
    {
        const auto next = std::next(at);
        if (at->key == key)
            ZQ_STD::logPrintf("ALERT! addToPixMapCache already has %s %s", key.path.c_str(), key.fileName.c_str());
        else if (at->references <= 0 && at->key.path == key.path && at->key.fileName == key.fileName)
            erase(at);
        at = next;
    }
    entries().push_front({key, std::move(pixelMap), 1, isPrivate});
    ++decodes;
    --pixMapsing;
    return entries().front().pixelMap.get();
}

void release(const ZQ_AGG_PixelMap* pixelMap)
{
    if (!pixelMap || entriesGone) return;
    for (auto at = entries().begin(); at != entries().end(); ++at)
        if (at->pixelMap.get() == pixelMap)
        {
            if (--at->references > 0) return;
            if (at->isPrivate)
                erase(at);
            else
            {
                at->releasedAt = ++releaseClock;
                trim();
            }
            return;
        }
}

std::shared_ptr<ZQ_Context> findScaledCopy(const ZQ_AGG_PixelMap* pixelMap, int32_t deviceWidth, bool alpha)
{
    std::lock_guard<std::mutex> lock(scaledCopyMutex());
    const auto found = scaledCopies().find(pixelMap);
    if (found == scaledCopies().end()) return nullptr;
    for (const ScaledCopy& copy : found->second)
        if (copy.deviceWidth == deviceWidth && copy.alpha == alpha) return copy.context;
    return nullptr;
}

void keepScaledCopy(const ZQ_AGG_PixelMap* pixelMap, int32_t deviceWidth, bool alpha,
                    std::shared_ptr<ZQ_Context> copy)
{
    if (!pixelMap || !copy) return;
    std::lock_guard<std::mutex> lock(scaledCopyMutex());
    std::vector<ScaledCopy>& copies = scaledCopies()[pixelMap];
    if (copies.size() >= copiesPerEntry) copies.erase(copies.begin());
    copies.push_back({deviceWidth, alpha, std::move(copy)});
}

int32_t countEntries()
{
    std::lock_guard<std::mutex> lock(imageLoadMutex());
    return int32_t(std::count_if(entries().begin(), entries().end(),
                                 [](const Entry& entry) { return entry.references > 0; }));
}

int32_t countReferences(const ZQ_AGG_PixelMap* pixelMap)
{
    std::lock_guard<std::mutex> lock(imageLoadMutex());
    for (const Entry& entry : entries())
        if (pixelMap && entry.pixelMap.get() == pixelMap) return entry.references;
    return 0;
}

int64_t countDecodes()
{
    std::lock_guard<std::mutex> lock(imageLoadMutex());
    return decodes;
}
} // namespace ZQ_AGG_PixelMapCache

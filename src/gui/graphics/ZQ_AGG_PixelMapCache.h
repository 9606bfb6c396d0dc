#pragma once
// The process-wide cache of decoded images, shared by every editor of the process: one entry per image
// file as it is on disk (its whole path and file name, its size and modification time) and display gamma,
// newest first, with the number of graphics sharing its pixel map and the copies drawn from it at other
// widths. An entry no graphic uses is kept for the next editor while the unused entries stay within
// keptBytes, the longest unused going first; a changed file no longer matches its entry and is decoded
// again.
//
// Locks: the entries, their references and every image load run under the image-load lock
// (imageLoadMutex), which the image loader's thread takes too; the scaled copies under a lock of their
// own, taken inside the image-load lock where both are held, so that a draw asking for a copy never
// waits for a decode.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

class ZQ_AGG_PixelMap;
class ZQ_Context;

namespace ZQ_AGG_PixelMapCache
{
// The bytes of pixels the unused entries may keep.
constexpr size_t keptBytes = size_t(64) << 20;

// What a decoded image depends on.
struct Key
{
    std::string path;
    std::string fileName;
    uintmax_t fileSize = 0;
    int64_t modified = 0;
    double screenGamma = 0.0;
    bool operator==(const Key&) const = default;
};
// The key of the file as it is on disk now (size and time 0 when it cannot be read).
Key keyOf(const std::filesystem::path& file, const std::string& fileName, double screenGamma);

// Plain (not recursive): a load must not start another one.
std::mutex& imageLoadMutex();

// With the image-load lock held. The entry's pixel map with one more reference, or null.
const ZQ_AGG_PixelMap* acquire(const Key& key);
// A new entry with one reference at the head; answers its pixel map. A private entry (an image only its
// graphic may show) is freed with its last reference, never kept. Unused entries of the same file at
// another size, time or gamma go: they cannot match again.
const ZQ_AGG_PixelMap* insert(const Key& key, std::unique_ptr<ZQ_AGG_PixelMap> pixelMap, bool isPrivate);
// One reference less; the last one keeps the entry within the bound, or frees it.
void release(const ZQ_AGG_PixelMap* pixelMap);

// Take the scaled-copy lock. The copy of the pixel map at that device width, drawn with or without
// blending, or null; and a new one, kept with its entry (the oldest of the entry's copies going past
// 16). The caller holds a reference on the pixel map.
std::shared_ptr<ZQ_Context> findScaledCopy(const ZQ_AGG_PixelMap* pixelMap, int32_t deviceWidth, bool alpha);
void keepScaledCopy(const ZQ_AGG_PixelMap* pixelMap, int32_t deviceWidth, bool alpha,
                    std::shared_ptr<ZQ_Context> copy);

// Take the image-load lock. The entries graphics use, the references of the entry holding the pixel map
// (0 when none holds it), and the images decoded into the cache since the process began.
int32_t countEntries();
int32_t countReferences(const ZQ_AGG_PixelMap* pixelMap);
int64_t countDecodes();
} // namespace ZQ_AGG_PixelMapCache

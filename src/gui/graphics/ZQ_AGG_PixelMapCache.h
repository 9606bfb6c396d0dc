#pragma once
// The process-wide cache of decoded images: one entry per image file (its whole path and its file name),
// newest first, with the number of graphics sharing its pixel map. Everything here, and every image
// load, runs under the one image-load lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class ZQ_AGG_PixelMap;

namespace ZQ_AGG_PixelMapCache
{
// Plain (not recursive): a load must not start another one.
std::mutex& imageLoadMutex();

// With the lock held. The entry's pixel map with one more reference, or null.
const ZQ_AGG_PixelMap* acquire(const std::string& path, const std::string& fileName);
// A new entry with one reference at the head; answers its pixel map.
const ZQ_AGG_PixelMap* insert(const std::string& path, const std::string& fileName,
                              std::unique_ptr<ZQ_AGG_PixelMap> pixelMap);
// One reference less; the last one frees the entry and its pixel map.
void release(const ZQ_AGG_PixelMap* pixelMap);

// Takes the lock. The number of entries, and the references of the entry holding the pixel map (0 when
// none holds it).
int32_t countEntries();
int32_t countReferences(const ZQ_AGG_PixelMap* pixelMap);
} // namespace ZQ_AGG_PixelMapCache

#pragma once
// A 32-bit pixel map in memory: top-down rows (row 0 is the top line) of width pixels, bytes B, G, R, A,
// the colours not premultiplied. The drawing back end renders into one; graphics hold their images in one.
#include <cstdint>
#include <vector>

class ZQ_AGG_PixelMap
{
  public:
    // At least 1 x 1; cleared to transparent black.
    ZQ_AGG_PixelMap(int32_t width, int32_t height);

    uint8_t* buf() { return reinterpret_cast<uint8_t*>(pixels.data()); }
    const uint8_t* buf() const { return reinterpret_cast<const uint8_t*>(pixels.data()); }
    uint32_t* words() { return pixels.data(); }
    const uint32_t* words() const { return pixels.data(); }
    int32_t width() const { return mapWidth; }
    int32_t height() const { return mapHeight; }
    // Bytes from one row to the next.
    int32_t stride() const { return mapWidth * 4; }
    void clear();

  private:
    int32_t mapWidth;
    int32_t mapHeight;
    std::vector<uint32_t> pixels;
};

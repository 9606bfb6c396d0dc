#pragma once
// One horizontal run of non-transparent pixels of a run-compressed picture.
#include <cstdint>
#include <memory>

class ZQ_ViewPixelRun
{
  public:
    // Copies count pixels of 4 bytes each, stored as bits 16-23, 8-15, 0-7 and 24-31 (alpha last).
    ZQ_ViewPixelRun(int32_t x, int32_t y, const uint8_t* pixels, uint16_t count);
    virtual ~ZQ_ViewPixelRun() = default;
    ZQ_ViewPixelRun(const ZQ_ViewPixelRun&) = delete;
    ZQ_ViewPixelRun& operator=(const ZQ_ViewPixelRun&) = delete;

    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    uint16_t getCount() const { return count; }
    // count × 4 bytes; null for an empty run.
    const uint8_t* getPixels() const { return pixels.get(); }

  private:
    int32_t x;
    int32_t y;
    std::unique_ptr<uint8_t[]> pixels;
    uint16_t count;
};

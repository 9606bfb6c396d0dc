#pragma once
// The framework's software rasteriser context. So far it knows its device area and the 32-bit pixels
// it draws into (alpha in bits 24 to 31); the drawing operations build on these.
#include <cstdint>

class ZQ_Context
{
  public:
    ZQ_Context() = default;
    virtual ~ZQ_Context() = default;
    ZQ_Context(const ZQ_Context&) = delete;
    ZQ_Context& operator=(const ZQ_Context&) = delete;

    // The size in pixels of the area the context draws.
    int32_t getDeviceWidth() const { return deviceWidth; }
    int32_t getDeviceHeight() const { return deviceHeight; }
    void setDeviceSize(int32_t width, int32_t height);

    // The pixel buffer, owned by the caller: rows one after the other, each bufferWidth pixels long.
    // Its size may differ from the device area.
    void setPixelBuffer(uint32_t* pixels, int32_t width, int32_t height);
    uint32_t* getPixels() const { return pixels; }
    int32_t getPixelBufferWidth() const { return bufferWidth; }
    int32_t getPixelBufferHeight() const { return bufferHeight; }

  private:
    int32_t deviceWidth = 0;
    int32_t deviceHeight = 0;
    uint32_t* pixels = nullptr;
    int32_t bufferWidth = 0;
    int32_t bufferHeight = 0;
};

#include "gui/graphics/ZQ_Context.h"

void ZQ_Context::setDeviceSize(int32_t width, int32_t height)
{
    deviceWidth = width;
    deviceHeight = height;
}

void ZQ_Context::setPixelBuffer(uint32_t* newPixels, int32_t width, int32_t height)
{
    pixels = newPixels;
    bufferWidth = newPixels ? width : 0;
    bufferHeight = newPixels ? height : 0;
}

#include "platform/ZQ_PngFile.h"

#include <png.h>

bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB in little-endian memory
    return png_image_write_to_file(&image, path.c_str(), 0, pixels, stride * 4, nullptr) != 0;
}

bool readPng(const std::string& path, ZQ_PngImage& result)
{
    result = {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * size_t(image.height));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return false;
    }
    result.width = int32_t(image.width);
    result.height = int32_t(image.height);
    result.pixels = std::move(pixels);
    return true;
}

#pragma once
// PNG files of 32-bit pixels 0xAARRGGBB (bytes B, G, R, A in memory), through libpng: the one writer
// and reader of the offscreen windows, the picture checks and whoever saves or loads pixels.
#include <cstdint>
#include <string>
#include <vector>

// Rows of stride pixels; false when the file cannot be written.
bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);

struct ZQ_PngImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels; // rows of width pixels
};

// False (and an empty image) when the file is missing or not a PNG.
bool readPng(const std::string& path, ZQ_PngImage& image);

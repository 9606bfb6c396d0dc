#pragma once
// An editor window's pixels, and how many differ from another picture's.
#include "platform/ZQ_PngFile.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct EditorPicture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The pixels whose colours differ (the alpha byte aside); SIZE_MAX for pictures of other sizes. A
// mismatch leaves both pictures in the working folder (the build folder) as <name>-a.png and -b.png.
inline size_t differingPixels(const EditorPicture& a, const EditorPicture& b, const std::string& name)
{
    size_t count = SIZE_MAX;
    if (a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size())
    {
        count = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            if ((a.pixels[i] ^ b.pixels[i]) & 0xffffffu) ++count;
    }
    if (count != 0)
        for (const auto& [picture, side] : {std::pair{&a, "a"}, std::pair{&b, "b"}})
        {
            std::vector<uint32_t> opaque = picture->pixels;
            for (uint32_t& pixel : opaque)
                pixel |= 0xff000000u;
            if (!opaque.empty())
                writePng(name + "-" + side + ".png", opaque.data(), picture->width, picture->height,
                         picture->width);
        }
    return count;
}

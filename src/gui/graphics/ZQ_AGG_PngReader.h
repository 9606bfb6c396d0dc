#pragma once
// Decodes a PNG file with libpng into a pixel map of four bytes a pixel, B, G, R, A, straight alpha:
// palettes expanded, a transparency chunk made alpha, else alpha 255; grey, low-bit, 16-bit and
// interlaced images converted to the same form; the file's gamma (0.45455 for sRGB or none given)
// corrected to the screen gamma. Call with the image-load lock held.
#include <filesystem>
#include <memory>
#include <string>

class ZQ_AGG_PixelMap;

namespace ZQ_AGG_PngReader
{
// Null after logging "Can't open '%s'" or "problem reading '%s'" with the UTF-8 path, or after the
// message box that libpng could not be set up.
std::unique_ptr<ZQ_AGG_PixelMap> read(const std::filesystem::path& file, double screenGamma);
// The gamma a file's chunks give it.
inline constexpr double defaultFileGamma = 0.45455;
} // namespace ZQ_AGG_PngReader

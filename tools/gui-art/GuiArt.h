#pragma once
// The editor's images: each drawn by our own code on the AGG context and the shapes, at twice its size
// so that both GUI scales stay sharp, and written as PNG files below the data folder's Images folder.
// The same build writes the same bytes every time: the committed images are what this writes.
#include "ArtCanvas.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ArtImage
{
    // Relative to the Images folder, with '/' between folders; the frames of a strip are the files of
    // one folder below "Animations", in name order.
    std::string file;
    // At 1x.
    int32_t width;
    int32_t height;
    std::function<void(ArtCanvas&)> paint;
    // 1x pixels per unit the paint draws in.
    float units = 1.0f;
};

// Every image of the editor, each file once.
std::vector<ArtImage> guiArtImages();

// Writes every image below the folder, making the folders it needs; answers the files written, as in
// ArtImage::file. Throws std::runtime_error naming the file that cannot be written.
std::vector<std::string> writeGuiArt(const std::filesystem::path& folder);

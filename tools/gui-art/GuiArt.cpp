#include "GuiArt.h"

#include "platform/ZQ_PngFile.h"

#include <stdexcept>

std::vector<std::string> writeGuiArt(const std::filesystem::path& folder)
{
    std::vector<std::string> written;
    for (const ArtImage& image : guiArtImages())
    {
        ArtCanvas canvas(image.width, image.height, image.units);
        image.paint(canvas);
        const std::filesystem::path path = folder / image.file;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint32_t> pixels = canvas.straightPixels();
        if (!writePng(path.string(), pixels.data(), canvas.deviceWidth(), canvas.deviceHeight(),
                      canvas.deviceWidth()))
            throw std::runtime_error("cannot write '" + path.string() + "'");
        written.push_back(image.file);
    }
    return written;
}

// zof2-gui-art FOLDER: draws the editor's images into FOLDER (data/ZOF2.data/Images in the checkout).
#include "GuiArt.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: zof2-gui-art FOLDER (the data folder's Images, data/ZOF2.data/Images)\n", stderr);
        return 1;
    }
    try
    {
        const auto files = writeGuiArt(argv[1]);
        std::printf("zof2-gui-art: %zu images in '%s'\n", files.size(), argv[1]);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "zof2-gui-art: %s\n", error.what());
    }
    return 1;
}

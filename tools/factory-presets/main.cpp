// zof2-factory-presets BANKS SCRIPTS FOLDER: writes the factory presets of the bank texts in BANKS
// (tools/factory-presets/banks) with the tags of SCRIPTS (data/ZOF2.data/Scripts) into FOLDER
// (data/ZOF2.data/Presets/ZOF2 in the checkout).
#include "FactoryPresetWriter.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fputs("usage: zof2-factory-presets BANKS SCRIPTS FOLDER\n"
                   "  (tools/factory-presets/banks data/ZOF2.data/Scripts data/ZOF2.data/Presets/ZOF2)\n",
                   stderr);
        return 1;
    }
    try
    {
        const auto files = writeFactoryPresets(argv[1], argv[2], argv[3]);
        std::printf("zof2-factory-presets: %zu presets in '%s'\n", files.size(), argv[3]);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "zof2-factory-presets: %s\n", error.what());
    }
    return 1;
}

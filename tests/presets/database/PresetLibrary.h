#pragma once
// A generated preset library: qmp presets with a meta block (author, bank, three tags of the product's
// vocabulary) in nested folders, 100 per folder.
#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <string>

namespace preset_library
{
inline std::string metaBlock(int number)
{
    return "/*@Meta\n\nBank:\n'Bank " + std::to_string(number % 7) + "'\n\nAuthor:\n'Author " +
           std::to_string(number % 13) +
           "'\n\nCategories:\n'Echo:Tape, Digital'\n\nCharacter:\n'Dark'\n\n*/\n";
}

// Writes count presets below root: "Group g/Folder f/Preset n.qmp", each padded with state lines to at
// least stateBytes.
inline void writeLibrary(const boost::filesystem::path& root, int count, size_t stateBytes = 0)
{
    std::string padding;
    while (padding.size() < stateBytes)
        padding += "value" + std::to_string(padding.size()) + "=0.5\n";
    for (int number = 0; number < count; ++number)
    {
        const boost::filesystem::path folder = root / ("Group " + std::to_string(number / 1000)) /
                                               ("Folder " + std::to_string(number / 100 % 10));
        if (number % 100 == 0) boost::filesystem::create_directories(folder);
        boost::filesystem::ofstream(folder / ("Preset " + std::to_string(number) + ".qmp"), std::ios::binary)
            << metaBlock(number) << "#ZQ=1\nstate " << number << "\n"
            << padding;
    }
}
} // namespace preset_library

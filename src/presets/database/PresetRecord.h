#pragma once
// What is known of one preset file: from a database row, or from a directory listing.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>

struct PresetRecord
{
    // The database row id; for a file listed from a directory its position in that listing.
    int64_t presetID = 0;
    std::string name;      // the file name without extension, UTF-8
    std::string extension; // with its dot, as stored (".qmp", ".fxp"...)
    boost::filesystem::path directory;
    boost::filesystem::path browserPath;
    // The favourite mark of the row (0 junk, 1 and up favourites); -1 none or listed from a directory.
    int32_t mark = -1;
    // name in UTF-16, the natural sort's form; empty until first asked for.
    std::u16string wideName;

    const std::u16string& getWideName();
};

#pragma once
// One file or folder of a package, and the kinds of package path.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>

namespace ZQ_FileArchive
{
// The numbers are part of the interface: createWriter takes them.
enum class ArchiveType : int32_t
{
    None = 0,
    Directory = 1,
    Zip = 2,      // ".zip"
    Soundset = 3, // ".qvo-soundset", a zip archive
    Locale = 4,   // ".qvo-locale", a zip archive
};

// A folder has size 0 (and no trailing separator); isFile tells it from an empty file.
struct Entry
{
    boost::filesystem::path path; // relative to the archive root; zip entries use '/'
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    // Stored for every zip member; computed for files of a folder, absent for its folders.
    std::optional<uint32_t> crc;
    bool isFile = false;
};
} // namespace ZQ_FileArchive

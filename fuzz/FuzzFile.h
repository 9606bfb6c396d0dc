#pragma once
// The readers that take a path get the input through one file per process, rewritten for each input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline std::filesystem::path writeFuzzFile(const uint8_t* data, std::size_t size,
                                           const std::string& extension)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zq_fuzz_" + std::to_string(getpid()) + extension);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

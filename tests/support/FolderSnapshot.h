#pragma once
// Every entry below a folder with its mode, modification time and size, one a line: what a run that
// must leave the folder as it was compares before and after.
#include <filesystem>
#include <string>

inline std::string folderSnapshot(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const auto status = fs::symlink_status(entry.path());
        text += fs::relative(entry.path(), folder).string() + " " +
                std::to_string(int(status.permissions())) + " " +
                std::to_string(entry.last_write_time().time_since_epoch().count());
        if (entry.is_regular_file()) text += " " + std::to_string(entry.file_size());
        text += "\n";
    }
    return text;
}

// Any path type with string(), such as boost's.
template <class Path> std::string folderSnapshot(const Path& folder)
{
    return folderSnapshot(std::filesystem::path(folder.string()));
}

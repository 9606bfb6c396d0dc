#pragma once
// The platform layer speaks std::filesystem, the file layer Boost.Filesystem; both hold the same bytes.
#include <boost/filesystem/path.hpp>
#include <filesystem>

namespace ZQ_FilesystemSupport
{
inline std::filesystem::path toStdPath(const boost::filesystem::path& path)
{
    return std::filesystem::path(path.native());
}

inline boost::filesystem::path toBoostPath(const std::filesystem::path& path)
{
    return boost::filesystem::path(path.native());
}
} // namespace ZQ_FilesystemSupport

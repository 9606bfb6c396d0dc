#include "platform/ZQ_FileAccess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ZQ_Platform
{
bool canWriteInto(const std::filesystem::path& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::uint64_t> volumeOf(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::uint64_t(info.st_dev);
}
} // namespace ZQ_Platform

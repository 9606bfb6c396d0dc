#include "platform/ZQ_ProcessFile.h"

#include <system_error>

namespace ZQ_Platform
{
std::optional<std::filesystem::path> processExecutable()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}
} // namespace ZQ_Platform

#include "platform/ZQ_Shortcut.h"

namespace ZQ_Platform
{
bool isShortcut(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

std::optional<std::filesystem::path> readShortcut(const std::filesystem::path& shortcut,
                                                  std::error_code& error)
{
    auto target = std::filesystem::read_symlink(shortcut, error);
    if (error) return std::nullopt;
    if (target.is_relative()) target = shortcut.parent_path() / target;
    return target.lexically_normal();
}

bool createShortcut(const std::filesystem::path& target, const std::filesystem::path& shortcut,
                    std::error_code& error)
{
    std::filesystem::create_symlink(target, shortcut, error);
    return !error;
}
} // namespace ZQ_Platform

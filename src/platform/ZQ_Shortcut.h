#pragma once
// Shortcuts are symbolic links here.
#include <filesystem>
#include <optional>
#include <system_error>

namespace ZQ_Platform
{
// True when the path itself is a shortcut (the link, not its target, is examined).
bool isShortcut(const std::filesystem::path& path);

// The shortcut's target as stored, a relative one taken against the shortcut's folder; none with the
// system's error when the path is no shortcut or cannot be read. The target need not exist.
std::optional<std::filesystem::path> readShortcut(const std::filesystem::path& shortcut,
                                                  std::error_code& error);

// Creates a shortcut to the target (which need not exist).
bool createShortcut(const std::filesystem::path& target, const std::filesystem::path& shortcut,
                    std::error_code& error);
} // namespace ZQ_Platform

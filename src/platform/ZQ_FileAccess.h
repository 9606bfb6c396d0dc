#pragma once
// Access checks and volume identity of files, as the system decides them for the current user.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace ZQ_Platform
{
// True when the current user may create entries in the folder (write and search permission).
bool canWriteInto(const std::filesystem::path& folder);

// The file system an existing path lies on (its device number); none when the path cannot be examined.
std::optional<std::uint64_t> volumeOf(const std::filesystem::path& path);
} // namespace ZQ_Platform

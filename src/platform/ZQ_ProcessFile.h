#pragma once
// The executable of the process the plug-in runs in: hosts are told apart by its name.
#include <filesystem>
#include <optional>

namespace ZQ_Platform
{
// None when the system cannot tell.
std::optional<std::filesystem::path> processExecutable();
} // namespace ZQ_Platform

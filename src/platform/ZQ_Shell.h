#pragma once
// Shell actions: opening a folder in the user's file manager.
#include <filesystem>

namespace ZQ_Platform
{
// Opens the folder with "xdg-open", started with an argument vector (never through a shell) and detached:
// the call returns once the opener runs, never waiting for it. 0 when it started, 127 when it cannot.
int openFolder(const std::filesystem::path& folder);
} // namespace ZQ_Platform

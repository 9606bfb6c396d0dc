#pragma once
// Shell actions: opening a folder in the user's file manager.
#include <filesystem>

namespace ZQ_Platform
{
// Opens the folder with "xdg-open", started with an argument vector (never through a shell), and waits
// for it to hand the folder over. 0 on success, else xdg-open's exit status, or 127 when it cannot start.
int openFolder(const std::filesystem::path& folder);
} // namespace ZQ_Platform

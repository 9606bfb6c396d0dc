#pragma once
// The user's well-known folders, as the XDG base directories give them on Linux.
#include <filesystem>
#include <optional>

namespace ZQ_Platform
{
enum class KnownFolder
{
    Home,
    Desktop,         // XDG_DESKTOP_DIR, else ~/Desktop
    Documents,       // XDG_DOCUMENTS_DIR, else ~/Documents
    PublicDocuments, // XDG_PUBLICSHARE_DIR, else ~/Public (shared with other users)
    Downloads,       // XDG_DOWNLOAD_DIR, else ~/Downloads
    Config,          // XDG_CONFIG_HOME, else ~/.config
    AppData,         // XDG_DATA_HOME, else ~/.local/share (roaming and local application data)
    SharedAppData,   // the first of XDG_DATA_DIRS, else /usr/local/share
};

// The folder's path; none when the home folder is unknown. The folder need not exist.
std::optional<std::filesystem::path> knownFolder(KnownFolder kind);
} // namespace ZQ_Platform

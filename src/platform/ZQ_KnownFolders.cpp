#include "platform/ZQ_KnownFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace ZQ_Platform
{
namespace
{
std::optional<std::filesystem::path> envPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) return std::nullopt;
    return std::filesystem::path(value);
}

// Reads NAME="$HOME/Folder" from the user-dirs.dirs file that xdg-user-dirs maintains.
std::optional<std::filesystem::path> userDir(const std::filesystem::path& home, const char* name)
{
    if (auto direct = envPath(name)) return direct;
    std::filesystem::path config = envPath("XDG_CONFIG_HOME").value_or(home / ".config");
    std::ifstream in(config / "user-dirs.dirs");
    const std::string prefix = std::string(name) + "=\"";
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, prefix.size(), prefix) != 0 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            return home / std::filesystem::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    }
    return std::nullopt;
}
} // namespace

std::optional<std::filesystem::path> knownFolder(KnownFolder kind)
{
    if (kind == KnownFolder::SharedAppData)
    {
        if (auto dirs = envPath("XDG_DATA_DIRS"))
        {
            std::string all = dirs->string();
            return std::filesystem::path(all.substr(0, all.find(':')));
        }
        return std::filesystem::path("/usr/local/share");
    }
    auto home = envPath("HOME");
    if (!home) return std::nullopt;
    switch (kind)
    {
    case KnownFolder::Home:
        return home;
    case KnownFolder::Desktop:
        return userDir(*home, "XDG_DESKTOP_DIR").value_or(*home / "Desktop");
    case KnownFolder::Documents:
        return userDir(*home, "XDG_DOCUMENTS_DIR").value_or(*home / "Documents");
    case KnownFolder::PublicDocuments:
        return userDir(*home, "XDG_PUBLICSHARE_DIR").value_or(*home / "Public");
    case KnownFolder::Downloads:
        return userDir(*home, "XDG_DOWNLOAD_DIR").value_or(*home / "Downloads");
    case KnownFolder::Config:
        return envPath("XDG_CONFIG_HOME").value_or(*home / ".config");
    case KnownFolder::AppData:
        return envPath("XDG_DATA_HOME").value_or(*home / ".local" / "share");
    case KnownFolder::SharedAppData:
        break;
    }
    return std::nullopt;
}
} // namespace ZQ_Platform

#include "foundation/ZQ_Shortcuts.h"

#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_FileAccess.h"
#include "platform/ZQ_Shortcut.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace ZQ_FilesystemSupport
{
namespace
{
constexpr size_t maxShortcutText = 259;

std::optional<fs::path> storedTarget(const fs::path& path, std::error_code& error)
{
    auto target = ZQ_Platform::readShortcut(toStdPath(path), error);
    if (!target) return std::nullopt;
    return toBoostPath(*target);
}
} // namespace

std::optional<fs::path> resolveLink(const fs::path& path, bool& resolved, bool& directory)
{
    std::error_code error;
    if (auto target = storedTarget(path, error))
    {
        boost::system::error_code statusError;
        const auto status = fs::status(*target, statusError);
        if (fs::exists(status))
        {
            resolved = true;
            directory = fs::is_directory(status);
            return target;
        }
        logMessage("Could not resolve link for {}. Error '{}'.", path.string(),
                   statusError ? statusError.message() : std::string("target not found"));
    }
    else
        logMessage("Could not load link {} - most likely that is not a link. Error '{}'.", path.string(),
                   error.message());
    resolved = false;
    try
    {
        directory = fs::is_directory(path);
    }
    catch (const std::exception&)
    {
        directory = false;
        logMessage("Could not determine if {} is a directory.", path.string());
    }
    return std::nullopt;
}

std::optional<fs::path> readShortcutTarget(const fs::path& path)
{
    std::error_code error;
    auto target = storedTarget(path, error);
    boost::system::error_code statusError;
    if (!target || !fs::exists(fs::symlink_status(*target, statusError))) return std::nullopt;
    return target;
}

bool checkWritePermissions(const fs::path& path)
{
    boost::system::error_code error;
    fs::path folder = path;
    while (!fs::is_directory(folder, error))
    {
        if (!folder.has_parent_path()) return false;
        folder = folder.parent_path();
    }
    return ZQ_Platform::canWriteInto(toStdPath(folder));
}

std::string resolveShortcutText(const fs::path& path)
{
    ZQ_STD::logPrintf("Trying to resolve link called %s", path.c_str());
    std::error_code error;
    std::string text;
    if (auto target = storedTarget(path, error); target && target->native().size() <= maxShortcutText)
        text = target->native();
    ZQ_STD::logPrintf("What we found was: %s", text.c_str());
    ZQ_STD::logPrintf("(equally): %s", text.c_str());
    return text;
}
} // namespace ZQ_FilesystemSupport

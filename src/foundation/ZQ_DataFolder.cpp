/*
 * Finds a product's data folder by trying a chain of places, where a candidate counts only once
 * isDataFolder has accepted it. The plug-in's own location is made canonical first, so links in it
 * are followed before its neighbours are examined. Failed lookups lead to the next candidate or an
 * empty result. finishFoundPath is a separate last step for sub-folders, and
 * writeDataPathToRegistry stores the value that findDataFolder later reads as its per-user
 * candidate.
 */
#include "foundation/ZQ_DataFolder.h"

#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_PathBridge.h"
#include "foundation/ZQ_Shortcuts.h"
#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_Shortcut.h"

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <regex>

namespace fs = boost::filesystem;
using ZQ_Platform::RegistryRoot;

namespace ZQ_FilesystemSupport
{
namespace
{
constexpr std::string_view makerKey = "Software\\Q-VO\\";
constexpr std::string_view commonInstallKey = "Software\\Q-VO\\VST";
constexpr std::string_view dataPathValue = "DataPath";

std::string dataFolderName(std::string_view name)
{
    return std::string(name) + ".data";
}

// The canonical form of an existing path; the path itself, with the message, when that fails.
fs::path resolvedWhenExisting(const fs::path& path, const char* what)
{
    boost::system::error_code error;
    // canonical fails on a missing path, so such a path goes back as it is and isDataFolder turns
    // it down later.
    if (!fs::exists(path, error)) return path;
    fs::path canonical = fs::canonical(path, error);
    if (!error) return canonical;
    logMessage("ERROR: {} could not be resolved for {} - {}.", path.string(), what, error.message());
    return path;
}

// A folder that exists but cannot be made canonical gives no result here, unlike
// resolvedWhenExisting, which falls back to the given path; findDataFolder then skips the
// neighbours and the shortcut scan.
std::optional<fs::path> pluginFolder()
{
    auto file = getPluginFilePath();
    if (!file || !file->has_parent_path()) return std::nullopt;
    const fs::path folder = file->parent_path();
    boost::system::error_code error;
    if (!fs::exists(folder, error)) return folder;
    fs::path canonical = fs::canonical(folder, error);
    if (!error) return canonical;
    logMessage("ERROR: {} could not be resolved for binary path - {}.", folder.string(), error.message());
    return std::nullopt;
}

std::optional<fs::path> registryCandidate(RegistryRoot root, const std::string& key, const char* what)
{
    auto value = ZQ_FilesystemSupport::readRegistryString(root, key, dataPathValue);
    if (!value) return std::nullopt;
    return resolvedWhenExisting(fs::path(*value), what);
}

// Any "<product>.data.lnk" beside the plug-in leads to the folder that holds the maker's data folders.
std::optional<fs::path> scanShortcuts(const fs::path& folder, std::string_view name)
{
    // regex_match needs the whole name to fit and .+ needs a character, so "Synth.data.lnk" passes
    // while ".data.lnk" does not.
    static const std::regex shortcutName(R"(.+\.data\.lnk)", std::regex::ECMAScript);
    boost::system::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (!std::regex_match(it->path().filename().string(), shortcutName)) continue;
        auto target = readShortcutTarget(it->path());
        if (!target || !target->has_parent_path()) continue;
        // Only the target's parent matters: a shortcut to /lib/Other.data with the name Synth
        // gives the candidate /lib/Synth.data.
        fs::path candidate = target->parent_path() / dataFolderName(name);
        if (isDataFolder(candidate, name)) return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> findDataFolder(std::string_view name)
{
    const std::string folderName = dataFolderName(name);
    auto accepted = [&](const std::optional<fs::path>& candidate)
    { return candidate && isDataFolder(*candidate, name); };

    const auto plugin = pluginFolder();
    if (plugin)
    {
        if (fs::path beside = *plugin / folderName; isDataFolder(beside, name)) return beside;
        boost::system::error_code error;
        // symlink_status looks at the entry itself, so a link whose target is gone still reaches
        // readShortcutTarget.
        if (fs::path shortcut = *plugin / (folderName + ".lnk");
            fs::exists(fs::symlink_status(shortcut, error)))
            if (auto target = readShortcutTarget(shortcut); accepted(target)) return target;
    }
    if (auto product = registryCandidate(RegistryRoot::CurrentUser, std::string(makerKey) + std::string(name),
                                         "product dir");
        accepted(product))
        return product;
    // This value names the parent folder, while the per-user one names the data folder itself:
    // "/lib" with the name Synth becomes /lib/Synth.data.
    if (auto common = ZQ_FilesystemSupport::readRegistryString(RegistryRoot::LocalMachine, commonInstallKey,
                                                               dataPathValue))
    {
        auto candidate = resolvedWhenExisting(fs::path(*common) / folderName, "common install dir");
        if (isDataFolder(candidate, name)) return candidate;
    }
    if (plugin) return scanShortcuts(*plugin, name);
    return std::nullopt;
}

bool isDataFolder(const fs::path& folder, std::string_view name)
{
    boost::system::error_code error;
    // is_directory follows links, but "Data" is tested without following, so a file, a folder or a
    // dangling link of that name is enough.
    return fs::is_directory(folder, error) && folder.filename() == fs::path(dataFolderName(name)) &&
           fs::exists(fs::symlink_status(folder / "Data", error));
}

std::optional<fs::path> finishFoundPath(const fs::path& path, std::int32_t mode)
{
    boost::system::error_code error;
    const auto linkStatus = fs::symlink_status(path, error);
    // A link to a folder comes here too, because symlink_status does not follow it, and so does a
    // plain file, which may be a shortcut. The mode has no say: an entry that leads to no folder
    // gives nothing even with mode 2.
    if (fs::is_symlink(linkStatus) || (fs::exists(linkStatus) && !fs::is_directory(linkStatus)))
    {
        bool resolved = false, directory = false;
        auto target = resolveLink(path, resolved, directory);
        if (target && resolved && directory) return target;
        return std::nullopt;
    }
    // A folder that exists is the user's or the installer's: its permissions are never changed.
    if (fs::is_directory(linkStatus)) return path;
    if (mode == 1) return std::nullopt;
    if (mode == 2) return path;
    // Reached by mode 0 and by values other than 1 and 2. Missing parents are created as well, but
    // makeWritable is given only the last folder.
    fs::create_directories(path, error);
    if (error) return std::nullopt;
    makeWritable(path);
    return path;
}

std::optional<fs::path> getPluginFilePath()
{
    try
    {
        auto file = ZQ_Platform::pluginFile();
        if (!file) return std::nullopt;
        // This overload of canonical throws on failure, and the catch below turns that into an
        // empty result.
        fs::path canonical = fs::canonical(toBoostPath(*file));
        if (!fs::exists(canonical)) return std::nullopt;
        return canonical;
    }
    catch (...)
    {
        ZQ_STD::logPrintf("ERROR: Could not find binary path");
        return std::nullopt;
    }
}

std::optional<fs::path> getKnownFolder(ZQ_Platform::KnownFolder folder)
{
    auto path = ZQ_Platform::knownFolder(folder);
    if (!path) return std::nullopt;
    fs::path known = toBoostPath(*path);
    boost::system::error_code error;
    fs::create_directories(known, error);
    if (error) return std::nullopt;
    return known;
}

bool writeDataPathToRegistry(const fs::path& folder, std::string_view name)
{
    if (!isDataFolder(folder, name)) return false;
    return ZQ_Platform::writeRegistryString(
        RegistryRoot::CurrentUser, std::string(makerKey) + std::string(name), dataPathValue, folder.string());
}

std::optional<std::string> readRegistryString(RegistryRoot root, std::string_view subKey,
                                              std::string_view valueName)
{
    auto value = ZQ_Platform::readRegistryString(root, subKey, valueName);
    // Registry data can carry its terminator within the counted length; left in, the NUL would
    // become part of a path built from the value.
    if (value) value->erase(std::remove(value->begin(), value->end(), '\0'), value->end());
    return value;
}
} // namespace ZQ_FilesystemSupport

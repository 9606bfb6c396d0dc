#include "foundation/ZQ_FilesystemSupport.h"

#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_FileAccess.h"
#include "platform/ZQ_Shell.h"
#include "platform/ZQ_Trash.h"

#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>

#include <fcntl.h>

namespace fs = boost::filesystem;

namespace ZQ_FilesystemSupport
{
namespace
{
// A regular file fails on an existing target; a link is copied as a link. Files go through the
// standard library, whose copy also works across file systems on every kernel.
void copyEntry(const fs::path& source, const fs::path& target)
{
    if (fs::is_symlink(fs::symlink_status(source)))
        fs::copy_symlink(source, target);
    else
        std::filesystem::copy_file(toStdPath(source), toStdPath(target), std::filesystem::copy_options::none);
}

// A rename that never replaces what is at the target: RENAME_NOREPLACE where the file system has it,
// else a look first. 0 or the errno value.
int renameWithoutReplacing(const fs::path& source, const fs::path& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    boost::system::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) return EEXIST;
    return std::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// Hidden entries: the entry's own name, since a full path hardly ever begins with a dot.
bool startsWithDot(const fs::path& path)
{
    const auto text = path.filename().native();
    return !text.empty() && text.front() == '.';
}
} // namespace

bool copyRecursive(const fs::path& source, const fs::path& target)
{
    try
    {
        if (!fs::exists(source) || fs::exists(target)) return false;
        if (!fs::is_directory(source))
        {
            copyEntry(source, target);
            return true;
        }
        if (!fs::create_directory(target)) return false;
        std::deque<std::pair<fs::path, fs::path>> work{{source, target}};
        std::vector<fs::path> folders;
        std::vector<std::pair<fs::path, fs::path>> files;
        while (!work.empty())
        {
            auto [folder, destination] = work.back();
            work.pop_back();
            for (const auto& entry : fs::directory_iterator(folder))
            {
                const fs::path to = destination / entry.path().filename();
                if (fs::is_directory(entry.symlink_status()))
                {
                    work.emplace_back(entry.path(), to);
                    folders.push_back(to);
                }
                else
                    files.emplace_back(entry.path(), to);
            }
        }
        for (const auto& folder : folders)
            fs::create_directory(folder);
        for (const auto& [from, to] : files)
            copyEntry(from, to);
        return true;
    }
    catch (const std::exception& error)
    {
        logMessage("Could not copy {} to {} - {}.", source.string(), target.string(), error.what());
        return false;
    }
}

bool move(const fs::path& source, const fs::path& target)
{
    const int result = renameWithoutReplacing(source, target);
    if (result == 0) return true;
    if (result != EXDEV || !copyRecursive(source, target)) return false;
    boost::system::error_code error;
    fs::remove_all(source, error);
    return !error;
}

bool createDirectory(const fs::path& path)
{
    try
    {
        if (fs::exists(path)) return fs::is_directory(path);
        fs::create_directories(path);
    }
    catch (const std::exception& error)
    {
        logMessage("Could not create dir at {} - {}.", path.string(), error.what());
        return false;
    }
    // Only a folder created here is made writable; an existing one keeps its permissions.
    return makeWritable(path);
}

bool makeWritable(const fs::path& path)
{
    try
    {
        const auto status = fs::status(path);
        // A missing path has no permissions to fix.
        if (status.type() == fs::file_not_found || (status.permissions() & fs::owner_all) == fs::owner_all)
            return true;
        fs::permissions(path, fs::add_perms | fs::owner_write);
        return true;
    }
    catch (const std::exception& error)
    {
        logMessage("Error: Failed to fix permissions for '{}': {}", path.string(), error.what());
        return false;
    }
}

std::string permissionsToString(unsigned bits)
{
    if (bits == 0) return "no_perms";
    if (bits == 0xFFFF) return "perms_not_known";
    struct Class
    {
        const char *all, *read, *write, *exe;
        unsigned shift;
    };
    static const Class classes[] = {{"owner_all ", "owner_read ", "owner_write ", "owner_exe ", 6},
                                    {"group_all ", "group_read ", "group_write ", "group_exe ", 3},
                                    {"others_all ", "others_read ", "others_write ", "others_exe ", 0}};
    std::string text;
    for (const auto& c : classes)
    {
        const unsigned rwx = (bits >> c.shift) & 7;
        if (rwx == 7)
            text += c.all;
        else
        {
            if (rwx & 4) text += c.read;
            if (rwx & 2) text += c.write;
            if (rwx & 1) text += c.exe;
        }
    }
    static const std::pair<unsigned, const char*> extras[] = {
        {040000, "symlink_perms "}, {04000, "set_uid_on_exe "}, {02000, "set_gid_on_exe "},
        {01000, "sticky_bit "},     {010000, "add_perms "},     {020000, "remove_perms "}};
    for (const auto& [bit, name] : extras)
        if (bits & bit) text += name;
    return text;
}

bool moveToRecycleBin(const fs::path& path)
{
    const int result = ZQ_Platform::moveToTrash(toStdPath(path));
    if (result == 0) return true;
    logMessage("Error: SHFileOperation(FO_DELETE) returned {}.", result);
    return false;
}

bool revealInExplorer(const fs::path& path)
{
    boost::system::error_code error;
    const fs::path item = fs::absolute(path).lexically_normal();
    if (!fs::exists(fs::symlink_status(item, error)))
    {
        logMessage("ERROR revealing file or folder '{}': could not create item id list.", path.string());
        return false;
    }
    fs::path folder = item.filename_is_dot() ? item.parent_path().parent_path() : item.parent_path();
    if (folder.empty()) folder = item;
    const int result = ZQ_Platform::openFolder(toStdPath(folder));
    if (result == 0) return true;
    logMessage("ERROR revealing file or folder '{}': error #{}.", path.string(), result);
    return false;
}

std::pair<fs::path, fs::path> splitFirstElement(const fs::path& path)
{
    fs::path trimmed = path;
    const auto& text = path.native();
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        trimmed = fs::path(text.substr(0, text.size() - 1));
    auto element = trimmed.begin();
    if (element == trimmed.end()) return {};
    fs::path first = *element;
    fs::path rest;
    for (++element; element != trimmed.end(); ++element)
        rest /= *element;
    return {first, rest};
}

std::vector<fs::path> listDirectory(const fs::path& folder)
{
    std::vector<fs::path> entries;
    boost::system::error_code error;
    if (!fs::is_directory(folder, error)) return entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!startsWithDot(it->path())) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::uint64_t countFiles(const fs::path& folder)
{
    boost::system::error_code error;
    if (!fs::is_directory(folder, error)) return 0;
    std::uint64_t count = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (fs::is_regular_file(it->status(error)) && !startsWithDot(it->path())) ++count;
    return count;
}

void logWithPath(std::string_view message, std::string_view text)
{
    try
    {
        ZQ_STD::logPrintf("%s", fmt::format(fmt::runtime(message), text).c_str());
    }
    catch (const fmt::format_error&)
    {
        ZQ_STD::logPrintf("%s", std::string(message).c_str());
    }
}
} // namespace ZQ_FilesystemSupport

std::optional<bool> pathsOnSameVolume(const fs::path& first, const fs::path& second)
{
    using ZQ_FilesystemSupport::logMessage;
    try
    {
        const auto a = ZQ_Platform::volumeOf(ZQ_FilesystemSupport::toStdPath(fs::canonical(first)));
        const auto b = ZQ_Platform::volumeOf(ZQ_FilesystemSupport::toStdPath(fs::canonical(second)));
        if (!a || !b) return std::nullopt;
        return *a == *b;
    }
    catch (const std::exception& error)
    {
        logMessage("Error-pathsOnSameVolume: {}", error.what());
        return std::nullopt;
    }
    catch (...)
    {
        return std::nullopt;
    }
}

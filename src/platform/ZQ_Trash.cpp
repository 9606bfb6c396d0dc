#include "platform/ZQ_Trash.h"

#include "platform/ZQ_KnownFolders.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ZQ_Platform
{
namespace
{
namespace fs = std::filesystem;

std::optional<dev_t> deviceOf(const fs::path& path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_dev;
}

// The nearest existing folder's device: the home trash may not exist yet.
std::optional<dev_t> deviceOfExisting(fs::path path)
{
    while (!path.empty())
    {
        if (auto device = deviceOf(path)) return device;
        if (path == path.parent_path()) break;
        path = path.parent_path();
    }
    return std::nullopt;
}

fs::path mountPoint(fs::path folder, dev_t device)
{
    while (folder.has_relative_path() && deviceOf(folder.parent_path()) == device)
        folder = folder.parent_path();
    return folder;
}

std::optional<fs::path> trashFor(const fs::path& item)
{
    auto device = deviceOf(item.parent_path());
    auto data = knownFolder(KnownFolder::AppData);
    if (!device) return std::nullopt;
    if (data && deviceOfExisting(*data) == device) return *data / "Trash";
    return mountPoint(item.parent_path(), *device) / (".Trash-" + std::to_string(::getuid()));
}

std::string escapedPath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path)
    {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            out += char(c);
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string deletionDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool makeFolder(const fs::path& folder)
{
    // The trash layout asks for private folders; one that exists already keeps its permissions.
    std::error_code error;
    const bool created = fs::create_directories(folder, error);
    if (error) return false;
    if (created) fs::permissions(folder, fs::perms::owner_all, error);
    return true;
}

// Reserves a name by creating its info file exclusively, as the freedesktop trash layout asks.
int reserveName(const fs::path& trash, const std::string& name, fs::path& infoFile, std::string& chosen)
{
    for (int n = 1; n < 100000; ++n)
    {
        chosen = n == 1 ? name : name + "." + std::to_string(n);
        infoFile = trash / "info" / (chosen + ".trashinfo");
        if (deviceOf(trash / "files" / chosen)) continue;
        int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}
} // namespace

int moveToTrash(const std::filesystem::path& item)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(item, error).lexically_normal();
    if (error) return error.value();
    fs::path source = absolute;
    if (!source.has_filename()) source = source.parent_path();
    if (!deviceOf(source)) return errno;
    auto trash = trashFor(source);
    if (!trash || !makeFolder(*trash / "files") || !makeFolder(*trash / "info")) return EACCES;
    fs::path infoFile;
    std::string name;
    int fd = reserveName(*trash, source.filename().string(), infoFile, name);
    if (fd < 0) return -fd;
    const std::string info =
        "[Trash Info]\nPath=" + escapedPath(source.string()) + "\nDeletionDate=" + deletionDate() + "\n";
    bool written = writeAll(fd, info);
    ::close(fd);
    int result = written ? 0 : EIO;
    if (result == 0 && ::rename(source.c_str(), (*trash / "files" / name).c_str()) != 0) result = errno;
    if (result != 0) ::unlink(infoFile.c_str());
    return result;
}
} // namespace ZQ_Platform

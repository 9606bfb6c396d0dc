#pragma once
// File systems that refuse writes even to root, for tests of what the code does when it cannot write.
// File modes stop an ordinary user but not root (CI runs as root), so for root the folder is bind-mounted
// read-only over itself, or a small tmpfs is mounted on it, in a mount namespace of the calling thread's
// own: nothing is seen outside the test and the mount goes with the object. Where that cannot be done,
// `reason` says why and the test skips.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace TestMounts
{
// Unshares the calling thread's mounts once and keeps its later mounts from reaching the parent namespace.
inline bool privateMounts(std::string& reason)
{
    thread_local bool done = false;
    if (done) return true;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        reason = std::string("cannot make a private mount namespace: ") + std::strerror(errno);
        return false;
    }
    done = true;
    return true;
}
} // namespace TestMounts

// The folder (it must exist) and everything below it refuse every write while the object lives: its
// folders get `mode` (a user can then write nowhere in it), and root gets a read-only bind mount over them.
class ReadOnlyFolder
{
  public:
    // Any path type with string(), such as boost's.
    template <class Path>
    explicit ReadOnlyFolder(const Path& folder, mode_t mode = 0555)
        : ReadOnlyFolder(std::filesystem::path(folder.string()), mode)
    {
    }
    explicit ReadOnlyFolder(const std::filesystem::path& folder, mode_t mode = 0555) : folder(folder)
    {
        lock(folder, mode);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_directory() && !entry.is_symlink()) lock(entry.path(), mode);
        if (::geteuid() != 0) return;
        if (!TestMounts::privateMounts(reason)) return;
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        {
            reason = std::string("cannot bind-mount: ") + std::strerror(errno);
            return;
        }
        mounted = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            reason = std::string("cannot remount read-only: ") + std::strerror(errno);
    }
    ~ReadOnlyFolder()
    {
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
        for (auto it = locked.rbegin(); it != locked.rend(); ++it)
            ::chmod(it->first.c_str(), it->second);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool ready() const { return reason.empty(); }
    std::string reason;

  private:
    void lock(const std::filesystem::path& path, mode_t mode)
    {
        struct stat status
        {
        };
        if (::stat(path.c_str(), &status) != 0) return;
        locked.emplace_back(path, status.st_mode & 07777);
        ::chmod(path.c_str(), mode);
    }

    std::filesystem::path folder;
    std::vector<std::pair<std::filesystem::path, mode_t>> locked;
    bool mounted = false;
};

// A tmpfs of `bytes` on the folder (it must exist), so that writes there run out of space. Root only.
class SmallFileSystem
{
  public:
    template <class Path>
    SmallFileSystem(const Path& folder, std::size_t bytes)
        : SmallFileSystem(std::filesystem::path(folder.string()), bytes)
    {
    }
    SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes) : folder(folder)
    {
        if (::geteuid() != 0)
        {
            reason = "mounting a small file system needs root";
            return;
        }
        if (!TestMounts::privateMounts(reason)) return;
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        {
            reason = std::string("cannot mount tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallFileSystem()
    {
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool ready() const { return reason.empty(); }
    std::string reason;

  private:
    std::filesystem::path folder;
    bool mounted = false;
};

#include "platform/ZQ_FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace
{
constexpr off_t lockedBytes = 4;

// A holder that tears down removes the file while it still holds it; whoever opened the old file
// before that may lock it afterwards, but then the path no longer names it. A few rounds settle that.
constexpr int lockAttempts = 8;

bool setLock(int handle, short type)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = lockedBytes;
    return fcntl(handle, F_OFD_SETLK, &range) == 0;
}

bool pathNamesFile(const std::filesystem::path& path, int handle)
{
    struct stat byPath = {};
    struct stat byHandle = {};
    return stat(path.c_str(), &byPath) == 0 && fstat(handle, &byHandle) == 0 &&
           byPath.st_dev == byHandle.st_dev && byPath.st_ino == byHandle.st_ino;
}
} // namespace

ZQ_FileLock::ZQ_FileLock(std::filesystem::path lockPath) : path(std::move(lockPath)) {}

ZQ_FileLock::~ZQ_FileLock()
{
    if (handle < 0) return;
    unlink(path.c_str());
    setLock(handle, F_UNLCK);
    close(handle);
}

bool ZQ_FileLock::lock()
{
    if (handle >= 0) return false;
    for (int attempt = 0; attempt < lockAttempts; ++attempt)
    {
        const int opened = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (opened < 0) return false;
        if (!setLock(opened, F_WRLCK))
        {
            close(opened);
            return false;
        }
        if (pathNamesFile(path, opened))
        {
            handle = opened;
            return true;
        }
        close(opened);
    }
    return false;
}

#pragma once
// An exclusive lock on the first four bytes of a lock file, taken without waiting. It is an
// open-file-description lock, so two holders in one process exclude each other as two processes do.
#include <filesystem>

class ZQ_FileLock
{
  public:
    explicit ZQ_FileLock(std::filesystem::path lockPath);
    virtual ~ZQ_FileLock();
    ZQ_FileLock(const ZQ_FileLock&) = delete;
    ZQ_FileLock& operator=(const ZQ_FileLock&) = delete;

    // Opens or creates the file and locks it; false at once when it is held already, when the file
    // cannot be opened, or when another holder has it.
    bool lock();
    bool isHeld() const { return handle >= 0; }
    const std::filesystem::path& getPath() const { return path; }

  private:
    std::filesystem::path path;
    int handle = -1;
};

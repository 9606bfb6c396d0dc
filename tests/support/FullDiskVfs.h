#pragma once
// A disk that fills on demand, for SQLite: while it lives, the default file layer of every connection
// opened is one over the system's own whose writes fail as a full disk does (SQLITE_FULL) while full is
// set. Reads, locks and the WAL index pass through, so a database on it stays readable.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

class FullDiskVfs
{
  public:
    FullDiskVfs() : below(sqlite3_vfs_find(nullptr))
    {
        layer = *below;
        layer.zName = "zq-full-disk";
        layer.szOsFile = int(sizeof(File)) + below->szOsFile;
        layer.pAppData = this;
        layer.xOpen = open;
        sqlite3_vfs_register(&layer, 1);
    }
    ~FullDiskVfs()
    {
        sqlite3_vfs_unregister(&layer);
        sqlite3_vfs_register(below, 1);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    std::atomic<bool> full{false};
    // Writes refused since the layer was made.
    std::atomic<int> refused{0};

  private:
    // The layer's file: its methods, then the file of the layer below.
    struct File
    {
        sqlite3_file base;
        FullDiskVfs* owner;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File& of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File& wrapped = of(file);
        std::memset(&wrapped, 0, sizeof wrapped);
        const int result = self->below->xOpen(self->below, name, wrapped.inner(), flags, outFlags);
        if (!wrapped.inner()->pMethods) return result;
        wrapped.owner = self;
        wrapped.base.pMethods = &passing;
        return result;
    }

    static const sqlite3_io_methods& lower(sqlite3_file* file) { return *of(file).inner()->pMethods; }
    static sqlite3_file* inner(sqlite3_file* file) { return of(file).inner(); }

    static int close(sqlite3_file* file) { return lower(file).xClose(inner(file)); }
    static int read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
    {
        return lower(file).xRead(inner(file), data, amount, offset);
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        if (of(file).owner->full)
        {
            ++of(file).owner->refused;
            return SQLITE_FULL;
        }
        return lower(file).xWrite(inner(file), data, amount, offset);
    }
    static int truncate(sqlite3_file* file, sqlite3_int64 size) { return lower(file).xTruncate(inner(file), size); }
    static int sync(sqlite3_file* file, int flags) { return lower(file).xSync(inner(file), flags); }
    static int fileSize(sqlite3_file* file, sqlite3_int64* size) { return lower(file).xFileSize(inner(file), size); }
    static int lock(sqlite3_file* file, int level) { return lower(file).xLock(inner(file), level); }
    static int unlock(sqlite3_file* file, int level) { return lower(file).xUnlock(inner(file), level); }
    static int checkReservedLock(sqlite3_file* file, int* out)
    {
        return lower(file).xCheckReservedLock(inner(file), out);
    }
    static int fileControl(sqlite3_file* file, int op, void* arg)
    {
        return lower(file).xFileControl(inner(file), op, arg);
    }
    static int sectorSize(sqlite3_file* file) { return lower(file).xSectorSize(inner(file)); }
    static int deviceCharacteristics(sqlite3_file* file) { return lower(file).xDeviceCharacteristics(inner(file)); }
    static int shmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out)
    {
        return lower(file).xShmMap(inner(file), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* file, int offset, int count, int flags)
    {
        return lower(file).xShmLock(inner(file), offset, count, flags);
    }
    static void shmBarrier(sqlite3_file* file) { lower(file).xShmBarrier(inner(file)); }
    static int shmUnmap(sqlite3_file* file, int deleteFlag) { return lower(file).xShmUnmap(inner(file), deleteFlag); }
    // No memory-mapped pages: every read goes through read.
    static int fetch(sqlite3_file*, sqlite3_int64, int, void** out)
    {
        *out = nullptr;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static constexpr sqlite3_io_methods passing = {
        3,         close,       read,           write,         truncate,     sync,         fileSize,
        lock,      unlock,      checkReservedLock, fileControl, sectorSize, deviceCharacteristics,
        shmMap,    shmLock,     shmBarrier,     shmUnmap,      fetch,        unfetch};

    sqlite3_vfs* below;
    sqlite3_vfs layer{};
};

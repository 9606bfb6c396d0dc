// The preset database's directory caches: loaded from main.dirCache, rebuilt from the disk, reloaded.
#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>
#include <sqlite3.h>

namespace ZQ_Presets
{
namespace fs = boost::filesystem;

bool Database::Impl::loadDirectoryCacheIfValid(bool logTiming)
{
    std::lock_guard<std::mutex> guard(scanMutex);
    try
    {
        if (!connection.tableExists("dirCache")) return false;
        ZQ_Sqlite::Statement root(connection, "SELECT fsPath FROM main.dirCache WHERE level=0");
        if (root.step() == SQLITE_ROW && root.getText(0) != "\\")
        {
            connection.execute("DELETE FROM dirCache");
            return false;
        }
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
        return false;
    }
    tableCacheValid.store(false);
    tableCache.restore(connection, logTiming);
    tableCacheValid.store(true);
    return true;
}

bool Database::Impl::rebuildDirectoryCache()
{
    if (eventBatchOpen) return false;
    std::lock_guard<std::mutex> guard(scanMutex);
    scanCacheValid.store(false);
    scanCache.clear();
    for (const ScanRoot& root : scanRoots)
    {
        const fs::path directory = fs::absolute(root.fsPath);
        try
        {
            boost::system::error_code error;
            if (!fs::is_directory(directory, error)) continue;
            walkDirectory(scanCache, directory, root.browserPath, directory, root.browserPath, false);
        }
        catch (const std::exception& error)
        {
            const std::string line = fmt::format("ERROR: during recreating folder cache '{}' - {}",
                                                 directory.string(), error.what());
            ZQ_STD::writeLogText(line.c_str(), line.size());
            ZQ_STD::logPrintf("       some folders and presets might be missing in the preset browser.");
        }
    }
    scanCache.save(connection, false);
    scanCacheValid.store(true);
    tableCacheValid.store(false);
    tableCache.restore(connection, false);
    tableCacheValid.store(true);
    refreshObserver();
    bumpChangeCounter();
    return true;
}

void Database::Impl::reloadDirectoryCaches()
{
    if (eventBatchOpen) return;
    std::lock_guard<std::mutex> guard(scanMutex);
    tableCacheValid.store(false);
    tableCache.restore(connection, false);
    tableCacheValid.store(true);
    scanCacheValid.store(false);
    scanCache.restore(connection, false);
    scanCacheValid.store(true);
    refreshObserver();
}

bool Database::Impl::isDirectoryCached(const fs::path& path) const
{
    return scanCacheValid.load() && scanCache.containsFsPath(path);
}

const PresetDirectoryCache* Database::Impl::getFolderCache() const
{
    if (scanCacheValid.load()) return &scanCache;
    if (tableCacheValid.load()) return &tableCache;
    return nullptr;
}
} // namespace ZQ_Presets

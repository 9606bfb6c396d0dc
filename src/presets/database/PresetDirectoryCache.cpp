#include "presets/database/PresetDirectoryCache.h"

#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_PresetTiming.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <stack>

namespace
{
const char* const separator = "\\";
} // namespace

PresetDirectoryCache::PresetDirectoryCache() : fsPath(separator), dbPath(separator), canonicalPath(separator)
{
}

PresetDirectoryCache::PresetDirectoryCache(boost::filesystem::path fsPath, ZQ_Presets::BrowserPath dbPath,
                                           boost::filesystem::path canonicalPath)
    : fsPath(std::move(fsPath)), dbPath(std::move(dbPath)), canonicalPath(std::move(canonicalPath))
{
}

int PresetDirectoryCache::save(const ZQ_Sqlite::Connection& connection, bool logTiming) const
{
    const double start = ZQ_Presets::steadySeconds();
    ZQ_Sqlite::beginImmediateTransaction(connection);
    try
    {
        if (connection.tableExists("dirCache"))
            connection.execute("DELETE FROM dirCache;");
        else
            connection.execute("CREATE TABLE main.dirCache(level INTEGER NOT NULL,fsPath TEXT NOT "
                               "NULL,dbPath TEXT NOT NULL);");
        ZQ_Sqlite::Statement insert(connection,
                                    "INSERT INTO main.dirCache (level, fsPath, dbPath) VALUES(?, ?, ?);");
        saveNode(insert, 0);
    }
    catch (...)
    {
        // A half-written table would lose folders at the next start: the old rows stay.
        sqlite3_exec(connection.handle(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
        throw;
    }
    if (logTiming) ZQ_Presets::logTiming("update directory cache", ZQ_Presets::steadySeconds() - start);
    const int result = sqlite3_exec(connection.handle(), "END TRANSACTION", nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
    {
        sqlite3_exec(connection.handle(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
        ZQ_Sqlite::throwForResultCode(result);
    }
    return result;
}

void PresetDirectoryCache::saveNode(ZQ_Sqlite::Statement& insert, int level) const
{
    insert.bind(1, int64_t(level));
    insert.bind(2, fsPath.string());
    insert.bind(3, dbPath.getText());
    if (const int result = insert.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
    sqlite3_reset(insert.handle());
    sqlite3_clear_bindings(insert.handle());
    for (const PresetDirectoryCache& child : children)
        child.saveNode(insert, level + 1);
}

bool PresetDirectoryCache::restore(const ZQ_Sqlite::Connection& connection, bool logTiming)
{
    const double start = ZQ_Presets::steadySeconds();
    clear();
    try
    {
        ZQ_Sqlite::Statement query(connection, "SELECT level, fsPath, dbPath FROM main.dirCache");
        std::stack<PresetDirectoryCache*> parents;
        PresetDirectoryCache* parent = this;
        PresetDirectoryCache* last = this;
        int64_t depth = 0;
        int result = SQLITE_ROW;
        while ((result = query.step()) == SQLITE_ROW)
        {
            const int64_t level = query.getInt64(0);
            if (level == 0) continue;
            while (level < depth && !parents.empty())
            {
                parent = parents.top();
                parents.pop();
                --depth;
            }
            if (level > depth)
            {
                parents.push(parent);
                parent = last;
                ++depth;
            }
            parent->children.emplace_back(query.getText(1), ZQ_Presets::BrowserPath(query.getText(2)),
                                          boost::filesystem::path());
            last = &parent->children.back();
        }
        if (result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
        return false;
    }
    if (logTiming) ZQ_Presets::logTiming("restore directory cache", ZQ_Presets::steadySeconds() - start);
    return true;
}

bool PresetDirectoryCache::containsCanonicalPath(const boost::filesystem::path& path) const
{
    return canonicalPath == path ||
           std::any_of(children.begin(), children.end(),
                       [&](const PresetDirectoryCache& child) { return child.containsCanonicalPath(path); });
}

bool PresetDirectoryCache::containsFsPath(const boost::filesystem::path& path) const
{
    return fsPath == path ||
           std::any_of(children.begin(), children.end(),
                       [&](const PresetDirectoryCache& child) { return child.containsFsPath(path); });
}

const PresetDirectoryCache* PresetDirectoryCache::findChildByName(const std::string& name) const
{
    for (const PresetDirectoryCache& child : children)
    {
        const std::vector<std::string_view> elements = child.dbPath.elements();
        if (!elements.empty() && elements.back() == name) return &child;
    }
    return nullptr;
}

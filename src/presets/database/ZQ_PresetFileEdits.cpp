// The edits that keep main.presets and main.tagMap in step with changes to preset files and browser
// folders between scans. Paths and texts are bound; only program constants become part of the SQL.
#include "foundation/ZQ_Log.h"
#include "presets/database/PresetFormat.h"
#include "presets/database/ZQ_PathGlobClause.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "presets/database/ZQ_SqliteBoundQuery.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteLog.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransaction.h"

#include <boost/filesystem/operations.hpp>
#include <sqlite3.h>

#include <mutex>
#include <string>

namespace ZQ_Presets
{
namespace
{
int stepWith(const ZQ_Sqlite::Connection& connection, const std::string& sql, std::string_view text,
             int64_t value)
{
    ZQ_Sqlite::Statement statement(connection, sql);
    statement.bind(1, text);
    statement.bind(2, value);
    return statement.step();
}
} // namespace

bool Database::Impl::deletePresetRows(int64_t presetID, bool keepMarks)
{
    ZQ_Sqlite::Statement marks(connection,
                               keepMarks ? "DELETE FROM main.tagMap WHERE presetID=? AND tagID >= 10000;"
                                         : "DELETE FROM main.tagMap WHERE presetID=?;");
    marks.bind(1, presetID);
    if (marks.step() != SQLITE_DONE) return false;
    ZQ_Sqlite::Statement preset(connection, "DELETE FROM main.presets WHERE presetID=?;");
    preset.bind(1, presetID);
    if (preset.step() != SQLITE_DONE) return false;
    bumpChangeCounter();
    return true;
}

bool Database::Impl::removePreset(int64_t presetID, bool keepMarks)
{
    bool removed = false;
    ZQ_Sqlite::inTransaction(
        connection, [&] { removed = deletePresetRows(presetID, keepMarks); },
        [&](const std::exception& error)
        {
            ZQ_STD::logPrintf("could not delete preset with id=%d, error: %s\n",
                              static_cast<int32_t>(presetID), error.what());
        });
    return removed;
}

void Database::Impl::renamePresetEntry(int64_t presetID, const std::string& name)
{
    ZQ_Sqlite::inTransaction(
        connection,
        [&]
        {
            stepWith(connection, "UPDATE main.presets SET name=? WHERE presetID=?;", name, presetID);
            bumpChangeCounter();
        },
        ZQ_Sqlite::logError);
}

void Database::Impl::setPresetPath(int64_t presetID, const BrowserPath& browserPath)
{
    try
    {
        stepWith(connection, "UPDATE main.presets SET path=? WHERE presetID=?;", browserPath.getText(),
                 presetID);
        bumpChangeCounter();
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
}

std::vector<BrowserPath> Database::Impl::findPathsUnder(const BrowserPath& browserPath) const
{
    std::vector<BrowserPath> paths;
    try
    {
        ZQ_Sqlite::BoundQuery query{"SELECT path FROM main.presets WHERE ", {}};
        query += buildPathGlobClause(browserPath.getText(), "path");
        query += " GROUP BY path;";
        ZQ_Sqlite::Statement statement = query.prepare(connection);
        while (statement.step() == SQLITE_ROW)
            paths.emplace_back(statement.getText(0));
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    return paths;
}

void Database::Impl::movePresetPaths(const BrowserPath& oldPath, const BrowserPath& newPath,
                                     bool rebuildCache)
{
    std::vector<BrowserPath> paths = findPathsUnder(oldPath);
    paths.push_back(oldPath);
    const std::string& oldText = oldPath.getText();
    for (const BrowserPath& path : paths)
    {
        const std::string& text = path.getText();
        const std::string target =
            text == oldText ? newPath.getText() : newPath.getText() + text.substr(oldText.size());
        try
        {
            ZQ_Sqlite::Statement update(connection, "UPDATE main.presets SET path=? WHERE path=?;");
            update.bind(1, target);
            update.bind(2, text);
            update.step();
        }
        catch (const ZQ_Sqlite::sqlite_exception& error)
        {
            ZQ_Sqlite::logError(error);
        }
    }
    if (rebuildCache) rebuildDirectoryCache();
    bumpChangeCounter();
}

void Database::Impl::removePath(const BrowserPath& browserPath)
{
    const std::string& text = browserPath.getText();
    const ZQ_Sqlite::BoundQuery onPath = buildPathGlobClause(text, "path");
    ZQ_Sqlite::BoundQuery removeMarks{
        "DELETE FROM main.tagMap WHERE presetID IN (SELECT presetID FROM main.presets WHERE ", {}};
    removeMarks += onPath;
    removeMarks += ");";
    ZQ_Sqlite::BoundQuery removePresets{"DELETE FROM main.presets WHERE ", {}};
    removePresets += onPath;
    removePresets += ";";
    ZQ_Sqlite::BoundQuery removeFolders{"DELETE FROM main.dirCache WHERE ", {}};
    removeFolders += buildPathGlobClause(text, "dbPath");
    removeFolders += ";";

    ZQ_Sqlite::beginImmediateTransaction(connection);
    ZQ_Sqlite::TransactionEnd end(connection);
    try
    {
        removeMarks.prepare(connection).step();
        removePresets.prepare(connection).step();
        // The cache table exists once a cache was written; without it the presets still go.
        if (connection.tableExists("main.dirCache")) removeFolders.prepare(connection).step();
        bumpChangeCounter();
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("could not delete presets in dir '%s', error: %s\n", text.c_str(), error.what());
        connection.execute("ROLLBACK TRANSACTION");
        end.giveUp();
    }
    reloadDirectoryCaches();
    end.release();
}

void Database::Impl::setPresetField(int64_t presetID, int32_t fieldKind, const std::string& text)
{
    const char* column = presetFieldColumn(fieldKind);
    try
    {
        stepWith(connection, std::string("UPDATE main.presets SET ") + column + "=? WHERE presetID=?;", text,
                 presetID);
        bumpChangeCounter();
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        // The log's integers are 32 bits: the presetID goes as text.
        ZQ_STD::logPrintf("could not change field %s to '%s' for presetID %s, error: %s\n", column,
                          text.c_str(), std::to_string(presetID).c_str(), error.what());
    }
}

void Database::Impl::updateBankName(int32_t fieldKind, const std::string& oldText, const std::string& newText)
{
    const char* sql = fieldKind == 1   ? "UPDATE main.presets SET author=? WHERE author=?;"
                      : fieldKind == 7 ? "UPDATE main.presets SET bank=? WHERE bank=?;"
                                       : nullptr;
    if (!sql) return;
    try
    {
        ZQ_Sqlite::Statement update(connection, sql);
        update.bind(1, newText);
        update.bind(2, oldText);
        update.step();
        bumpChangeCounter();
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("ERROR: Database::Impl::updateBankName() query '%s' sqlite error:%s\n", sql,
                          error.what());
    }
}
void Database::Impl::updatePresetFromFile(int64_t presetID, const boost::filesystem::path& file)
{
    removePreset(presetID, true);
    if (!isNotDotUnderscoreFile(file)) return;
    insertPresetFile(file, presetID);
    bumpChangeCounter();
    notifyUpdateEnd(nullptr);
    notifyUpdateBegin(nullptr);
}

std::pair<int64_t, bool> Database::Impl::insertPresetFile(const boost::filesystem::path& file,
                                                          std::optional<int64_t> presetID)
{
    const ScanRoot* root = rootOfFsPath(file);
    return scanPresetFileInfo(file, root ? root->browserPath : BrowserPath(),
                              root ? root->fsPath : boost::filesystem::path(), presetID);
}

std::pair<int64_t, bool> Database::Impl::addPresetFile(const boost::filesystem::path& directory,
                                                       const std::string& name, const std::string& extension)
{
    const boost::filesystem::path file = directory / (name + extension);
    if (!isNotDotUnderscoreFile(file)) return {-1, false};
    const BrowserPath folder = toDbPath(directory).value_or(BrowserPath());
    return scanPresetFileInfo(file, rootDbPathFor(folder), rootFsPathFor(folder), std::nullopt);
}

void Database::Impl::addDirectory(const boost::filesystem::path& directory)
{
    namespace fs = boost::filesystem;
    for (fs::recursive_directory_iterator entry(directory), end; entry != end; ++entry)
    {
        if (!fs::is_regular_file(entry->symlink_status()) || !isNotDotUnderscoreFile(entry->path())) continue;
        insertPresetFile(entry->path(), std::nullopt);
        bumpChangeCounter();
        notifyUpdateEnd(nullptr);
        notifyUpdateBegin(nullptr);
    }
}

void Database::Impl::updateFiles(const std::vector<boost::filesystem::path>& changed,
                                 const std::vector<boost::filesystem::path>& added,
                                 const std::function<void(int, int)>& progress)
{
    const std::lock_guard<std::mutex> guard(scanMutex);
    const int last = static_cast<int>(added.size() + changed.size()) - 1;
    int index = 0;
    ZQ_Sqlite::inTransaction(
        connection,
        [&]
        {
            for (const boost::filesystem::path& file : changed)
            {
                const std::optional<int64_t> presetID = findPresetByPath(file);
                if (!presetID) continue;
                deletePresetRows(*presetID, true);
                insertPresetFile(file, *presetID);
                progress(last, index++);
            }
            for (const boost::filesystem::path& file : added)
            {
                addPresetFile(file.parent_path(), file.stem().string(), file.extension().string());
                progress(last, index++);
            }
        },
        [](const std::exception& error)
        { ZQ_STD::logPrintf("could not rescan presets, error: %s\n", error.what()); });
}
} // namespace ZQ_Presets

// Favourite and junk marks across a full rescan (main.favDump) and the marks of an older library's
// text files.
#include "foundation/ZQ_Log.h"
#include "presets/database/PresetFormat.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetTiming.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteLog.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace ZQ_Presets
{
namespace
{
const char* const dumpSelect =
    "SELECT p.path, p.name, p.format, m.tagID FROM main.presets p, main.tagMap m WHERE "
    "m.presetID = p.presetID AND m.tagID <= 9999 ORDER BY p.name COLLATE NOCASE;";

// The lines of an old favourites file: runs of printable ASCII; every other byte ends a line.
std::vector<std::string> printableLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes)
    {
        if (c >= 0x20 && c <= 0x7E)
            line += c;
        else if (!line.empty())
            lines.push_back(std::move(line)), line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string readWholeFile(const boost::filesystem::path& file)
{
    boost::filesystem::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}
} // namespace

bool Database::Impl::dumpFavourites(bool logTiming)
{
    // A running scan holds the mutex: the dump waits for its write to end.
    const std::lock_guard<std::mutex> guard(scanMutex);
    const double start = steadySeconds();
    try
    {
        const bool exists = connection.schemaObjectExists("main.favDump", "table");
        if (exists) clearFavouritesDump(false);
        ZQ_Sqlite::Statement dump(
            connection,
            std::string(exists ? "INSERT INTO main.favDump " : "CREATE TABLE main.favDump AS ") + dumpSelect);
        const bool done = dump.step() == SQLITE_DONE;
        if (logTiming)
            ZQ_Presets::logTiming(exists ? "dump favourites" : "create & dump favourites",
                                  steadySeconds() - start);
        return done;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        return false;
    }
}

void Database::Impl::clearFavouritesDump(bool logTiming)
{
    // A library that never dumped has no table: nothing to empty.
    if (!connection.schemaObjectExists("main.favDump", "table")) return;
    const double start = steadySeconds();
    try
    {
        connection.execute("DELETE FROM main.favDump");
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    if (logTiming) ZQ_Presets::logTiming("clean favourites", steadySeconds() - start);
}

bool Database::Impl::restoreFavouritesDump(bool logTiming)
{
    if (!connection.schemaObjectExists("main.favDump", "table")) return true;
    const double start = steadySeconds();
    const int64_t markCount = countFavouriteMarks(*tagDescription);
    try
    {
        ZQ_Sqlite::Statement rows(connection, "SELECT path, name, format, tagID FROM main.favDump;");
        ZQ_Sqlite::Statement lookup(
            connection, "SELECT presetID FROM main.presets WHERE path=? AND name=? and format=?;");
        ZQ_Sqlite::Statement insert(connection, "INSERT INTO main.tagMap(presetID, tagID) VALUES(?, ?);");
        int row;
        while ((row = rows.step()) == SQLITE_ROW)
        {
            const int64_t tagID = rows.getInt64(3);
            if (tagID >= markCount) continue;
            std::string path = rows.getText(0);
            std::replace(path.begin(), path.end(), '/', '\\');
            lookup.bind(1, path);
            lookup.bind(2, rows.getText(1));
            lookup.bind(3, rows.getInt64(2));
            const int found = lookup.step();
            if (found == SQLITE_ROW)
            {
                insert.bind(1, lookup.getInt64(0));
                insert.bind(2, tagID);
                // A mark the preset already holds is refused by the unique index; any other failure
                // would lose the marks still in the dump.
                const int inserted = insert.step();
                if (inserted != SQLITE_DONE && (inserted & 0xFF) != SQLITE_CONSTRAINT)
                    ZQ_Sqlite::throwForResultCode(inserted);
            }
            else if (found != SQLITE_DONE)
                ZQ_Sqlite::throwForResultCode(found);
            insert.reset();
            lookup.reset();
        }
        if (row != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(row);
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        return false;
    }
    if (logTiming) ZQ_Presets::logTiming("favourites restore", steadySeconds() - start);
    return true;
}

void Database::Impl::restoreOldFavourites(const boost::filesystem::path& file, int32_t mark, bool logging)
{
    boost::system::error_code error;
    if (!boost::filesystem::is_regular_file(file, error)) return;
    const double start = steadySeconds();
    try
    {
        ZQ_Sqlite::Statement lookup(
            connection, "SELECT presetID FROM main.presets WHERE path=? AND name=? AND format=?;");
        const auto find = [&](const std::string& path, const std::string& name, int64_t format)
        {
            lookup.reset();
            lookup.bind(1, path);
            lookup.bind(2, name);
            lookup.bind(3, format);
            return lookup.step() == SQLITE_ROW ? std::optional<int64_t>(lookup.getInt64(0)) : std::nullopt;
        };
        std::string localPath;
        std::string userPath;
        for (const std::string& line : printableLines(readWholeFile(file)))
        {
            if (line.front() == '\\')
            {
                const std::string folder =
                    line.size() > 1 && line.back() == '\\' ? line.substr(0, line.size() - 1) : line;
                localPath = "\\Local" + folder;
                userPath = "\\User" + folder;
                if (logging) ZQ_STD::logPrintf("old favourite path: '%s'", folder.c_str());
                continue;
            }
            const boost::filesystem::path name(line);
            const std::string stem = name.stem().string();
            const int64_t format = presetFormatFromExtension(name.extension().string());
            std::optional<int64_t> presetID = find(localPath, stem, format);
            if (!presetID) presetID = find(userPath, stem, format);
            if (presetID) setFavourite(*presetID, mark);
            if (logging)
                ZQ_STD::logPrintf("old favourite file: '%s' %s", line.c_str(),
                                  presetID ? "found" : "not found");
        }
    }
    catch (const ZQ_Sqlite::sqlite_exception& failure)
    {
        ZQ_Sqlite::logError(failure);
    }
    if (logging) logTiming("restore old favourites", steadySeconds() - start);
}
} // namespace ZQ_Presets

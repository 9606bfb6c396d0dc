#include "presets/database/ZQ_TagsDatabase.h"

#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_NksMappingFile.h"
#include "presets/database/ZQ_PredefinedSearches.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransactionEnd.h"
#include "presets/database/ZQ_TagsCreationDelegate.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/operations.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace ZQ_Tags
{
namespace
{
namespace fs = boost::filesystem;

constexpr int minFavourites = 2, maxFavourites = 98;

const char* const schemaScript =
    "DROP TABLE IF EXISTS tagGlobals;DROP TABLE IF EXISTS tags;DROP TABLE IF EXISTS tagGroups;"
    "DROP TABLE IF EXISTS NKSTypes;DROP TABLE IF EXISTS NKSFeatureApplicationModes;"
    "DROP TABLE IF EXISTS NKSCharacterModes;DROP TABLE IF EXISTS NKSCategoryModes;"
    "DROP TABLE IF EXISTS NKSPreDefinedModes;DROP TABLE IF EXISTS NKSPreDefinedTypes;"
    "CREATE TABLE NKSPreDefinedModes(mode TEXT NOT NULL);"
    "CREATE TABLE NKSPreDefinedTypes(type TEXT NOT NULL,subtype TEXT NOT NULL);"
    "CREATE TABLE NKSFeatureApplicationModes(feature TEXT NOT NULL,mode TEXT NOT NULL);"
    "CREATE TABLE NKSCharacterModes(character TEXT NOT NULL,mode TEXT NOT NULL);"
    "CREATE TABLE NKSCategoryModes(category TEXT NOT NULL,subcategory TEXT NOT NULL,mode TEXT NOT NULL);"
    "CREATE TABLE NKSTypes(maptype INTEGER NOT NULL,category TEXT NOT NULL,subcategory TEXT NOT NULL,type "
    "TEXT "
    "NOT NULL,subtype TEXT NOT NULL);"
    "CREATE TABLE tagGroups(tagGroupID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,mode INTEGER NOT "
    "NULL,parentID INTEGER,alt TEXT);"
    "CREATE TABLE tags(tagID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,tagGroupID INTEGER NOT NULL,alt "
    "TEXT);"
    "CREATE TABLE tagGlobals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,displaysGroups "
    "INT NOT NULL,NKSKind INT NOT NULL,NKSVersion INT NOT NULL);";

bool pathExists(const fs::path& path)
{
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_not_found && status.type() != fs::status_error;
}

void execute(const ZQ_Sqlite::Connection& connection, const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(connection.handle(), sql, nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    if (result != SQLITE_OK) throw std::runtime_error(text.empty() ? sqlite3_errstr(result) : text);
}

void stepDone(ZQ_Sqlite::Statement& statement)
{
    if (const int result = statement.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
}

void bindOptional(ZQ_Sqlite::Statement& statement, int index, const std::optional<std::string>& text)
{
    if (text)
        statement.bind(index, *text);
    else
        statement.bindNull(index);
}

// The first column of the first row of a prepared, bound query.
std::optional<int64_t> firstValue(ZQ_Sqlite::Statement& statement)
{
    const int result = statement.step();
    if (result == SQLITE_DONE) return std::nullopt;
    if (result != SQLITE_ROW) ZQ_Sqlite::throwForResultCode(result);
    return statement.isNull(0) ? -1 : statement.getInt64(0);
}

void compileTagsText(const ZQ_Sqlite::Connection& connection, const fs::path& tagsText)
{
    ZQ_FileView::FileMap view(tagsText);
    DatabaseCreationDelegate delegate(connection);
    ZQ_Parser::parse(std::string_view(reinterpret_cast<const char*>(view.data()), view.size()), delegate);
}

// A broken searches file costs the searches (those read before the fault stay), never the vocabulary.
void addPredefinedSearches(const ZQ_Sqlite::Connection& connection, const fs::path& nksMapping)
{
    const fs::path file = ZQ_Presets::predefinedSearchesPath(nksMapping);
    try
    {
        ZQ_Presets::createPredefinedSearches(connection, file);
    }
    catch (const std::exception& rejected)
    {
        ZQ_STD::logPrintf("ERROR: predefined searches '%s' rejected - %s", file.string().c_str(),
                          rejected.what());
    }
}

// A new tags database is filled in one transaction: row by row, every insert would be a commit of its
// own with its syncs to disk.
template <typename Body> auto inOneTransaction(const fs::path& tagsDatabase, Body body)
{
    const ZQ_Sqlite::Connection connection = ZQ_Sqlite::Connection::open(tagsDatabase.string());
    execute(connection, "BEGIN TRANSACTION;");
    ZQ_Sqlite::TransactionEnd end(connection);
    const auto result = body(connection);
    end.release();
    return result;
}

// The vocabulary alone: the product's globals and the favourite marks.
int buildFavourites(const ZQ_Sqlite::Connection& connection, const fs::path& tagsText)
{
    createTagDatabase(connection, productText(tagsText));
    createFavouriteTags(connection, minFavourites);
    return 0;
}

int build(const fs::path& tagsDatabase, const fs::path& tagsText, const fs::path& nksMapping)
{
    return inOneTransaction(tagsDatabase,
                            [&](const ZQ_Sqlite::Connection& connection)
                            {
                                boost::system::error_code error;
                                if (tagsText.empty() || !fs::is_regular_file(tagsText, error))
                                    return buildFavourites(connection, tagsText);
                                createTagDatabase(connection, productText(tagsText));
                                compileTagsText(connection, tagsText);
                                if (pathExists(nksMapping)) readNksMapping(nksMapping, connection);
                                addPredefinedSearches(connection, nksMapping);
                                return 1;
                            });
}

// Favourites alone, dated before the ".tags" text so that the next start compiles it again.
void buildFavouritesOnly(const fs::path& tagsDatabase, const fs::path& tagsText)
{
    boost::system::error_code error;
    fs::remove(tagsDatabase, error);
    inOneTransaction(tagsDatabase, [&](const ZQ_Sqlite::Connection& connection)
                     { return buildFavourites(connection, tagsText); });
    const std::time_t textTime = fs::last_write_time(tagsText, error);
    if (!error) fs::last_write_time(tagsDatabase, textTime - 1, error);
}
} // namespace

std::string productText(const fs::path& tagsText)
{
    const std::string name = tagsText.stem().string();
    return name.size() >= 8 ? name.substr(0, name.size() - 8) : name;
}

fs::path tagDatabasePath(const fs::path& tagsText, const fs::path& presetDatabaseFolder)
{
    return presetDatabaseFolder / (tagsText.filename().string() + "db");
}

void createTagDatabase(const ZQ_Sqlite::Connection& connection, const std::string& product)
{
    try
    {
        execute(connection, schemaScript);
        ZQ_Sqlite::Statement insert(connection,
                                    "INSERT INTO tagGlobals(version, product, creation, displaysGroups, "
                                    "NKSKind, NKSVersion) VALUES(1,?,?,1,1,0);");
        insert.bind(1, product);
        insert.bind(2, int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count()));
        stepDone(insert);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "sqlite error createing tag database:%s\n", error.what());
    }
}

void createFavouriteTags(const ZQ_Sqlite::Connection& connection, int count)
{
    const int k = std::clamp(count, minFavourites, maxFavourites);
    std::optional<int64_t> group = findTagGroupID(connection, nullptr, "Favourites", std::nullopt);
    if (!group)
    {
        insertTagGroup(connection, 0, "Favourites", 2, std::nullopt, std::nullopt);
        group = 0;
    }
    for (int i = 0; i < k; ++i)
    {
        const std::string name = i == 0 ? "Junk" : "Favourite " + std::to_string(i);
        if (findTagID(connection, name, *group)) continue;
        insertTag(connection, i, name, *group, i == 0 ? std::nullopt : std::optional(std::to_string(i)));
    }
}

void insertTagGroup(const ZQ_Sqlite::Connection& connection, int64_t tagGroupID, const std::string& name,
                    uint32_t mode, std::optional<int64_t> parentID, std::optional<std::string> alt)
{
    ZQ_Sqlite::Statement insert(
        connection, "INSERT INTO tagGroups(tagGroupID, name, mode, parentID, alt) VALUES(?,?,?,?,?);");
    insert.bind(1, tagGroupID);
    insert.bind(2, name);
    insert.bind(3, int64_t(mode));
    if (parentID)
        insert.bind(4, *parentID);
    else
        insert.bindNull(4);
    bindOptional(insert, 5, alt);
    insert.step(); // a taken number leaves the table as it was
}

void insertTag(const ZQ_Sqlite::Connection& connection, int64_t tagID, const std::string& name,
               int64_t tagGroupID, std::optional<std::string> alt)
{
    try
    {
        ZQ_Sqlite::Statement insert(connection,
                                    "INSERT INTO tags(tagID, name, tagGroupID, alt) VALUES(?,?,?,?);");
        insert.bind(1, tagID);
        insert.bind(2, name);
        insert.bind(3, tagGroupID);
        bindOptional(insert, 4, alt);
        insert.step();
    }
    catch (const std::runtime_error& error)
    {
        ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
    }
}

std::optional<int64_t> findTagGroupID(const ZQ_Sqlite::Connection& connection, const Description* model,
                                      const std::string& name, std::optional<int64_t> parentID)
{
    try
    {
        ZQ_Sqlite::Statement query(
            connection, parentID ? "SELECT tagGroupID FROM tagGroups WHERE name=? AND parentID=?;"
                                 : "SELECT tagGroupID FROM tagGroups WHERE name=? AND parentID IS NULL;");
        query.bind(1, name);
        if (parentID) query.bind(2, *parentID);
        if (const std::optional<int64_t> found = firstValue(query)) return found;
    }
    catch (const std::runtime_error& error)
    {
        ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
        return std::nullopt;
    }
    if (model)
        if (const TagGroup* group = model->findGroupByAltName(name)) return group->tagGroupID;
    return std::nullopt;
}

std::optional<int64_t> findTagID(const ZQ_Sqlite::Connection& connection, const std::string& name,
                                 int64_t tagGroupID)
{
    ZQ_Sqlite::Statement query(connection, "SELECT tagID FROM tags WHERE name=? AND tagGroupID=?;");
    query.bind(1, name);
    query.bind(2, tagGroupID);
    return firstValue(query);
}

int buildTagDatabase(const fs::path& tagsDatabase, const fs::path& tagsText, const fs::path& nksMapping)
{
    const bool databaseExists = pathExists(tagsDatabase);
    if (!pathExists(nksMapping))
    {
        if (databaseExists) return 2;
        return inOneTransaction(tagsDatabase, [&](const ZQ_Sqlite::Connection& connection)
                                { return buildFavourites(connection, tagsText); });
    }
    boost::system::error_code error;
    if (databaseExists && (!pathExists(tagsText) ||
                           fs::last_write_time(tagsDatabase, error) >= fs::last_write_time(tagsText, error)))
        return 2;
    fs::remove(tagsDatabase, error);
    try
    {
        return build(tagsDatabase, tagsText, nksMapping);
    }
    catch (const std::exception& rejected)
    {
        ZQ_STD::logPrintf("ERROR: tags definition '%s' rejected - %s", tagsText.string().c_str(),
                          rejected.what());
    }
    try
    {
        buildFavouritesOnly(tagsDatabase, tagsText);
    }
    catch (const std::exception& failed)
    {
        ZQ_STD::logPrintf("ERROR: tags database '%s' not created - %s", tagsDatabase.string().c_str(),
                          failed.what());
    }
    return 0;
}
} // namespace ZQ_Tags

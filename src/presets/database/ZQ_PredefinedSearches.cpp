#include "presets/database/ZQ_PredefinedSearches.h"

#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ZQ_Presets
{
namespace
{
nlohmann::json readSearchesJson(const boost::filesystem::path& file)
{
    boost::filesystem::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read '" + file.string() + "'");
    nlohmann::json document = nlohmann::json::parse(stream);
    if (!document.is_object()) throw std::runtime_error("'" + file.string() + "' holds no JSON object");
    return document;
}

const nlohmann::json& searchesOf(const nlohmann::json& document)
{
    static const nlohmann::json none = nlohmann::json::array();
    const auto searches = document.find("predefinedSearches");
    if (searches == document.end()) return none;
    if (!searches->is_array()) throw std::runtime_error("\"predefinedSearches\" is no array");
    return *searches;
}

struct PredefinedSearch
{
    std::string search, name, id;
};

// The predefined searches this preset database has not received yet, in the order SQLite gives them.
std::vector<PredefinedSearch> readNewSearches(const ZQ_Sqlite::Connection& connection)
{
    std::vector<PredefinedSearch> searches;
    ZQ_Sqlite::Statement rows(connection,
                              "SELECT id, name, search FROM tagsDB.predefinedSearches WHERE id NOT IN "
                              "(SELECT id FROM main.installedSearches);");
    for (int result; (result = rows.step()) != SQLITE_DONE;)
    {
        if (result != SQLITE_ROW) ZQ_Sqlite::throwForResultCode(result);
        searches.push_back({rows.getText(2), rows.getText(1), rows.getText(0)});
    }
    return searches;
}
} // namespace

boost::filesystem::path predefinedSearchesPath(const boost::filesystem::path& nksMapping)
{
    return nksMapping.parent_path() / (nksMapping.stem().string() + "_PredefinedSearches.json");
}

void createPredefinedSearches(const ZQ_Sqlite::Connection& tagsDatabase, const boost::filesystem::path& file)
{
    tagsDatabase.execute("DROP TABLE IF EXISTS predefinedSearches;");
    boost::system::error_code error;
    if (!boost::filesystem::exists(file, error))
    {
        ZQ_STD::logPrintf("No file @ '%s' - Predefined Searches are not created.", file.string().c_str());
        return;
    }
    ZQ_STD::logPrintf("Creating Predefined Searches from file '%s':", file.string().c_str());
    tagsDatabase.execute(
        "CREATE TABLE predefinedSearches(id TEXT NOT NULL, name TEXT NOT NULL, search TEXT NOT NULL);");
    const nlohmann::json document = readSearchesJson(file);
    ZQ_Sqlite::Statement insert(tagsDatabase,
                                "INSERT INTO predefinedSearches(id, name, search) VALUES(?,?,?);");
    int number = 0;
    for (const nlohmann::json& entry : searchesOf(document))
    {
        const std::string id = entry.at("id").get<std::string>();
        const std::string name = entry.at("name").get<std::string>();
        const std::string search = entry.at("search").get<std::string>();
        ZQ_STD::logPrintf("  %d-id:'%s' name:'%s' search:'%s'", ++number, id.c_str(), name.c_str(),
                          search.c_str());
        insert.bind(1, id);
        insert.bind(2, name);
        insert.bind(3, search);
        insert.step();
        insert.reset();
    }
}
bool installPredefinedSearches(SearchList& savedSearches, const ZQ_Sqlite::Connection& connection)
{
    if (!connection.tableExists("tagsDB.predefinedSearches")) return false;
    if (!connection.tableExists("main.installedSearches"))
        connection.execute("CREATE TABLE main.installedSearches(id TEXT NOT NULL);");
    std::vector<PredefinedSearch> searches;
    try
    {
        searches = readNewSearches(connection);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
        return false;
    }
    if (searches.empty()) return false;
    ZQ_Sqlite::Statement installed(connection, "INSERT INTO main.installedSearches(id) VALUES(?);");
    for (const PredefinedSearch& search : searches)
    {
        ZQ_STD::logPrintf("Creating Saved Search: '%s'-'%s'-'%s'", search.id.c_str(), search.name.c_str(),
                          search.search.c_str());
        savedSearches.addSearch(search.search, {}, {}, search.name);
        try
        {
            installed.bind(1, search.id);
        }
        catch (const std::exception& error)
        {
            ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
            continue;
        }
        installed.step();
        installed.reset();
    }
    return true;
}
} // namespace ZQ_Presets

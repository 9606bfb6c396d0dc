#include "presets/database/ZQ_PredefinedSearches.h"

#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace ZQ_Presets
{
namespace
{
void execute(const ZQ_Sqlite::Connection& connection, const char* sql)
{
    if (const int result = sqlite3_exec(connection.handle(), sql, nullptr, nullptr, nullptr);
        result != SQLITE_OK)
        ZQ_Sqlite::throwForResultCode(result);
}

nlohmann::json readJson(const boost::filesystem::path& file)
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
} // namespace

boost::filesystem::path predefinedSearchesPath(const boost::filesystem::path& nksMapping)
{
    return nksMapping.parent_path() / (nksMapping.stem().string() + "_PredefinedSearches.json");
}

void createPredefinedSearches(const ZQ_Sqlite::Connection& tagsDatabase, const boost::filesystem::path& file)
{
    execute(tagsDatabase, "DROP TABLE IF EXISTS predefinedSearches;");
    boost::system::error_code error;
    if (!boost::filesystem::exists(file, error))
    {
        ZQ_STD::logPrintf("No file @ '%s' - Predefined Searches are not created.", file.string().c_str());
        return;
    }
    ZQ_STD::logPrintf("Creating Predefined Searches from file '%s':", file.string().c_str());
    execute(tagsDatabase,
            "CREATE TABLE predefinedSearches(id TEXT NOT NULL, name TEXT NOT NULL, search TEXT NOT NULL);");
    const nlohmann::json document = readJson(file);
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
} // namespace ZQ_Presets

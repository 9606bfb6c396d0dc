#include "presets/database/ZQ_NksMappingFile.h"

#include "content/NKS_Vocabulary.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace ZQ_Tags
{
namespace
{
// An argument without its quote characters; false (logged) when it has none to remove.
bool unquoted(int line, const MapItems& items, std::size_t index, std::string& value)
{
    const std::string& item = items[index];
    if (item.size() < 2)
    {
        ZQ_STD::logPrintf("ERROR(line %d): argument %d of keyword %s is not quoted.", line, int(index),
                          items[0].c_str());
        return false;
    }
    value = item.substr(1, item.size() - 2);
    return true;
}

// The arguments from index 1 on, unquoted; false when one of them has no quotes.
bool arguments(int line, const MapItems& items, std::vector<std::string>& values)
{
    values.assign(items.size() - 1, {});
    for (std::size_t i = 1; i < items.size(); ++i)
        if (!unquoted(line, items, i, values[i - 1])) return false;
    return true;
}

// Binds the texts in order, runs the statement once; 1 with the writer's log line when it fails.
int writeRow(int line, const ZQ_Sqlite::Connection& connection, const char* sql, const char* writer,
             const char* sqliteName, const std::vector<std::string>& texts, std::optional<int64_t> first = {})
{
    try
    {
        ZQ_Sqlite::Statement statement(connection, sql);
        int index = 1;
        if (first) statement.bind(index++, *first);
        for (const std::string& text : texts)
            statement.bind(index++, text);
        if (const int result = statement.step(); result != SQLITE_DONE)
        {
            ZQ_STD::logPrintf("ERROR(line %d): %s - query returned %d", line, writer, result);
            return 1;
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        if (sqliteName)
            ZQ_STD::logPrintf("ERROR(line %d): %s - sqlite error:%s\n", line, sqliteName, error.what());
        else
            ZQ_STD::logPrintf("Tags::addPreDefinedMode - sqlite error:%s\n", error.what());
        return 1;
    }
}

void setGlobal(const char* sql, int value, const ZQ_Sqlite::Connection& connection)
{
    ZQ_Sqlite::Statement update(connection, sql);
    update.bind(1, int64_t(value));
    if (const int result = update.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
}

// Each LF and each CR ends a line.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (char c : text)
        if (c == '\n' || c == '\r')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

struct Keyword
{
    int arguments;
    bool threeToo; // "Category" also takes 3
    std::function<int(int, const MapItems&, const ZQ_Sqlite::Connection&, int, int)> write;
};

const std::map<std::string, Keyword>& mapKeywords()
{
    using namespace std::placeholders;
    static const std::map<std::string, Keyword> keywords = {
        {"Category", {4, true, std::bind(createTypeMap, _1, _2, _3, _4, _5, 0)}},
        {"MonoCategory", {4, false, std::bind(createTypeMap, _1, _2, _3, _4, _5, 1)}},
        {"PolyCategory", {4, false, std::bind(createTypeMap, _1, _2, _3, _4, _5, 2)}},
        {"Application", {2, false, createFeatureOrApplicationMap}},
        {"Feature", {2, false, createFeatureOrApplicationMap}},
        {"Character", {2, false, createCharacterMap}},
        {"CategoryMode", {3, false, createCategoryModeMap}},
        {"Type", {2, false, addPreDefinedType}},
        {"Mode", {1, false, addPreDefinedMode}},
    };
    return keywords;
}

class MappingReader
{
  public:
    explicit MappingReader(const ZQ_Sqlite::Connection& connection) : connection(connection) {}

    void readLine(int line, const std::string& text)
    {
        if (text.empty() || text[0] == '/') return;
        const MapItems items = ZQ_STD::trimStrings(ZQ_STD::splitString(text, ","), false);
        const std::string& keyword = items.empty() ? text : items[0];
        if (keyword == "Synth" || keyword == "FX")
        {
            kind = keyword == "FX" ? 1 : 0;
            kindGiven = true;
            ZQ_STD::logPrintf("NKSMapping: %s", keyword.c_str());
            setNksKind(kind, connection);
            return;
        }
        if (keyword == "NKSVersion=1.0" || keyword == "NKSVersion=1.5")
        {
            version = keyword == "NKSVersion=1.5" ? 1 : 0;
            versionGiven = true;
            ZQ_STD::logPrintf("NKSMapping: NKS Version %s", version ? "1.5" : "1.0");
            setNksVersion(version, connection);
            return;
        }
        const auto found = mapKeywords().find(keyword);
        if (found == mapKeywords().end())
        {
            ZQ_STD::logPrintf("ERROR(line %d): keyword %s not recognized.", line, keyword.c_str());
            ++errors;
            return;
        }
        checkHeader();
        const Keyword& map = found->second;
        const int given = int(items.size()) - 1;
        if (given != map.arguments && !(map.threeToo && given == 3))
        {
            ZQ_STD::logPrintf("ERROR(line %d): keyword %s expects %d arguments.", line, keyword.c_str(),
                              map.arguments);
            ++errors;
            return;
        }
        if (keyword == "Feature" && kind == 1)
        {
            ZQ_STD::logPrintf("ERROR(line %d): used keyword %s in an effect! use 'Application' instead.",
                              line, keyword.c_str());
            ++errors;
            return;
        }
        if (keyword == "Application" && kind == 0)
        {
            ZQ_STD::logPrintf("ERROR(line %d): used keyword %s in an instrument! use 'Feature' instead.",
                              line, keyword.c_str());
            ++errors;
            return;
        }
        errors += map.write(line, items, connection, kind, version);
    }

    int errors = 0;

  private:
    void checkHeader()
    {
        if (headerChecked) return;
        headerChecked = true;
        if (!kindGiven)
        {
            ZQ_STD::logPrintf("ERROR: NKSMap needs 'Synth' or 'FX' before map keywords.");
            ++errors;
        }
        if (!versionGiven)
        {
            ZQ_STD::logPrintf(
                "ERROR: NKSMap needs 'NKSVersion=1.0' or 'NKSVersion=1.5' before map keywords.");
            ++errors;
        }
    }

    const ZQ_Sqlite::Connection& connection;
    int kind = 1; // before a kind line: checked as the tags database's default, an effect
    bool kindGiven = false;
    int version = 1;
    bool versionGiven = false;
    bool headerChecked = false;
};
} // namespace

void setNksKind(int kind, const ZQ_Sqlite::Connection& connection)
{
    setGlobal("UPDATE tagGlobals SET NKSKind=?;", kind, connection);
}

void setNksVersion(int version, const ZQ_Sqlite::Connection& connection)
{
    setGlobal("UPDATE tagGlobals SET NKSVersion=?;", version, connection);
}

int readNksMapping(const boost::filesystem::path& path, const ZQ_Sqlite::Connection& connection)
{
    setNksVersion(1, connection);
    ZQ_FileView::FileMap view(path);
    MappingReader reader(connection);
    const std::vector<std::string> lines =
        splitLines(std::string_view(reinterpret_cast<const char*>(view.data()), view.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<std::string> trimmed = ZQ_STD::trimStrings({lines[i]}, false);
        reader.readLine(int(i + 1), trimmed[0]);
    }
    ZQ_STD::logPrintf("nksmap file '%s' parsed with %d errors.", path.string().c_str(), reader.errors);
    return reader.errors;
}

int createTypeMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                  int version, int maptype)
{
    std::vector<std::string> values;
    if (!arguments(line, items, values)) return 1;
    values.resize(4); // "Category" with three arguments: no sub-type
    if (!isKnownNKSTypePair(values[2], values[3], kind, version))
    {
        ZQ_STD::logPrintf("ERROR(%d): '%s':'%s' is not a correct NKS type! (mapped from '%s':'%s')", line,
                          values[2].c_str(), values[3].c_str(), values[0].c_str(), values[1].c_str());
        return 1;
    }
    return writeRow(line, connection,
                    "INSERT INTO NKSTypes(maptype,category,subcategory,type,subtype) VALUES(?,?,?,?,?);",
                    "createTypeMap", "createTypeMap", values, maptype);
}

int createFeatureOrApplicationMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection,
                                  int kind, int version)
{
    std::vector<std::string> values;
    if (!arguments(line, items, values)) return 1;
    if (!isKnownNKSMode(values[1], kind, version))
    {
        ZQ_STD::logPrintf("ERROR(line %d): '%s' is not a correct NKS mode! (mapped from feature:'%s')", line,
                          values[1].c_str(), values[0].c_str());
        return 1;
    }
    return writeRow(line, connection, "INSERT INTO NKSFeatureApplicationModes(feature,mode) VALUES(?,?);",
                    "createFeatureOrApplicationMap", "createFeatureApplicationMap", values);
}

int createCharacterMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                       int version)
{
    std::vector<std::string> values;
    if (!arguments(line, items, values)) return 1;
    if (!isKnownNKSMode(values[1], kind, version))
    {
        ZQ_STD::logPrintf("ERROR(line %d): '%s' is not a correct NKS mode! (mapped from character:'%s')",
                          line, values[1].c_str(), values[0].c_str());
        return 1;
    }
    return writeRow(line, connection, "INSERT INTO NKSCharacterModes(character,mode) VALUES(?,?);",
                    "createCharacterMap", "createCharacterMap", values);
}

int createCategoryModeMap(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                          int version)
{
    std::vector<std::string> values;
    if (!arguments(line, items, values)) return 1;
    if (!isKnownNKSMode(values[2], kind, version))
    {
        ZQ_STD::logPrintf("ERROR(line %d): '%s' is not a correct NKS mode! (mapped from '%s':'%s')", line,
                          values[2].c_str(), values[0].c_str(), values[1].c_str());
        return 1;
    }
    return writeRow(line, connection,
                    "INSERT INTO NKSCategoryModes(category,subcategory,mode) VALUES(?,?,?);",
                    "createCategoryModeMap", "createCategoryModeMap", values);
}

int addPreDefinedType(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                      int version)
{
    std::vector<std::string> values;
    if (!arguments(line, items, values)) return 1;
    if (!isKnownNKSTypePair(values[0], values[1], kind, version))
    {
        ZQ_STD::logPrintf("ERROR(line %d):  '%s':'%s' is not a correct predefined NKS type!", line,
                          values[0].c_str(), values[1].c_str());
        return 1;
    }
    return writeRow(line, connection, "INSERT INTO NKSPreDefinedTypes(type,subtype) VALUES(?,?);",
                    "addPreDefinedType", "addPreDefinedType", values);
}

int addPreDefinedMode(int line, const MapItems& items, const ZQ_Sqlite::Connection& connection, int kind,
                      int version)
{
    std::vector<std::string> values;
    if (!arguments(line, items, values)) return 1;
    if (!isKnownNKSMode(values[0], kind, version))
    {
        ZQ_STD::logPrintf("ERROR(line %d): '%s' is not a correct predefinded NKS mode!", line,
                          items[1].c_str());
        return 1;
    }
    return writeRow(line, connection, "INSERT INTO NKSPreDefinedModes(mode) VALUES(?);", "addPreDefinedMode",
                    nullptr, values);
}
} // namespace ZQ_Tags

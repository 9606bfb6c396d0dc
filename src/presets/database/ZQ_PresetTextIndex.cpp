#include "presets/database/ZQ_PresetTextIndex.h"

#include "presets/database/ZQ_PresetTagCount.h"

#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>

namespace ZQ_Presets
{
const char* const presetTextTable = "main.presetText";

namespace
{
// External content: the index keeps no copy of the texts, it reads them from main.presets.
const char* const indexTable =
    "CREATE VIRTUAL TABLE main.presetText USING fts5(name, author, desc, use, bank, content='presets', "
    "content_rowid='presetID', tokenize='trigram');";

const char* const deleteTrigger =
    "CREATE TRIGGER main.presetTextDelete AFTER DELETE ON main.presets BEGIN INSERT INTO "
    "presetText(presetText, rowid, name, author, desc, use, bank) VALUES('delete', old.presetID, old.name, "
    "old.author, old.desc, old.use, old.bank); END;";

const char* const insertTrigger =
    "CREATE TRIGGER main.presetTextInsert AFTER INSERT ON main.presets BEGIN INSERT INTO presetText(rowid, "
    "name, author, desc, use, bank) VALUES(new.presetID, new.name, new.author, new.desc, new.use, "
    "new.bank); END;";

struct SchemaObject
{
    const char* name;
    const char* type;
    const char* sql;
};

const std::array<SchemaObject, 3> presetTextTriggers = {{
    {"presetTextInsert", "trigger", insertTrigger},
    {"presetTextDelete", "trigger", deleteTrigger},
    {"presetTextUpdate", "trigger",
     "CREATE TRIGGER main.presetTextUpdate AFTER UPDATE OF presetID, name, author, desc, use, bank ON "
     "main.presets BEGIN INSERT INTO presetText(presetText, rowid, name, author, desc, use, bank) "
     "VALUES('delete', old.presetID, old.name, old.author, old.desc, old.use, old.bank); INSERT INTO "
     "presetText(rowid, name, author, desc, use, bank) VALUES(new.presetID, new.name, new.author, "
     "new.desc, new.use, new.bank); END;"},
}};
// A preset's tags by preset, and a tag's presets by tag in preset order (read by presetTagCount).
const std::array<SchemaObject, 2> tagIndexes = {{
    {"presetTags", "index", "CREATE INDEX main.presetTags ON tagMap(presetID, tagID);"},
    {"tagPresets", "index", "CREATE INDEX main.tagPresets ON tagMap(tagID, presetID);"},
}};

// Makes the objects the schema lacks; true when it made one.
template <size_t count>
bool createMissingObjects(const ZQ_Sqlite::Connection& connection, const std::array<SchemaObject, count>& objects)
{
    bool made = false;
    for (const SchemaObject& object : objects)
    {
        if (connection.schemaObjectExists(std::string("main.") + object.name, object.type)) continue;
        connection.execute(object.sql);
        made = true;
    }
    return made;
}

// A candidate costs a search about as much as stepping over this many entries of the index: its tags
// and its preset row are looked up, where an entry is a few bytes decoded.
constexpr double candidateCostInEntries = 24;
// The first rows of a text's list tell how densely it lies among the presets.
constexpr int probeLength = 64;
// Long texts are judged by their first three-character pieces.
constexpr size_t maxProbes = 8;

using StatementHandle = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

StatementHandle prepare(sqlite3* database, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return StatementHandle(statement, &sqlite3_finalize);
}

// The text's pieces of three characters (UTF-8 code points), as the trigram index stores them.
std::vector<std::string> threeCharacterPieces(const std::string& text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    std::vector<std::string> pieces;
    for (size_t i = 0; i + 3 < starts.size(); ++i)
    {
        std::string piece = text.substr(starts[i], starts[i + 3] - starts[i]);
        if (std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

// The share of presets whose column holds the piece, judged by the first rows of its list; none when
// SQLite fails.
std::optional<double> density(sqlite3_stmt* probe, const std::string& query, double presetCount)
{
    sqlite3_reset(probe);
    sqlite3_bind_text(probe, 1, query.c_str(), int(query.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(probe, 2, probeLength);
    if (sqlite3_step(probe) != SQLITE_ROW) return std::nullopt;
    const int64_t found = sqlite3_column_int64(probe, 2);
    if (found < probeLength) return double(found) / presetCount;
    return double(found) / double(sqlite3_column_int64(probe, 1) - sqlite3_column_int64(probe, 0) + 1);
}

// The text, or its rarest piece when that piece's candidates cost less than stepping over the lists of
// all pieces, which the text's own query does.
std::string searchedText(sqlite3* database, const std::string& prefix, const std::string& text)
{
    std::vector<std::string> pieces = threeCharacterPieces(text);
    if (pieces.size() < 2) return text;
    if (pieces.size() > maxProbes) pieces.resize(maxProbes);
    const StatementHandle rows = prepare(
        database,
        "SELECT (SELECT max(presetID) FROM main.presets) - (SELECT min(presetID) FROM main.presets) + 1;");
    const StatementHandle probe =
        prepare(database, "SELECT min(rowid), max(rowid), count(*) FROM (SELECT rowid FROM main.presetText "
                          "WHERE presetText MATCH ? LIMIT ?);");
    if (!rows || !probe || sqlite3_step(rows.get()) != SQLITE_ROW) return text;
    const double presetCount = std::max<double>(1, double(sqlite3_column_int64(rows.get(), 0)));
    double total = 0, rarest = std::numeric_limits<double>::infinity();
    size_t rarestPiece = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const std::optional<double> share =
            density(probe.get(), prefix + presetTextPhrase(pieces[i]), presetCount);
        if (!share) return text;
        total += *share;
        if (*share < rarest)
        {
            rarest = *share;
            rarestPiece = i;
        }
    }
    return rarest * candidateCostInEntries < total ? pieces[rarestPiece] : text;
}

std::string valueText(sqlite3_value* value)
{
    const unsigned char* text = sqlite3_value_text(value);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_value_bytes(value))) : "";
}

// presetTextQuery(column, form, ...)
void presetTextQueryFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count < 2)
    {
        sqlite3_result_error(context, "presetTextQuery needs a column and a text", -1);
        return;
    }
    const auto text = [&](int i) { return valueText(values[i]); };
    const std::string column = text(0);
    std::vector<std::string> forms;
    for (int i = 1; i < count; ++i)
        forms.push_back(text(i));
    if (forms.size() == 1)
        forms.front() = searchedText(sqlite3_context_db_handle(context), column.empty() ? "" : column + " : ",
                                     forms.front());
    const std::string query = presetTextQuery(column, forms);
    sqlite3_result_text(context, query.c_str(), int(query.size()), SQLITE_TRANSIENT);
}
} // namespace

void createPresetTextIndex(const ZQ_Sqlite::Connection& connection)
{
    bool made = false;
    if (!connection.tableExists(presetTextTable))
    {
        connection.execute(indexTable);
        made = true;
    }
    made = createMissingObjects(connection, presetTextTriggers) || made;
    // Rows written while a trigger was missing are not in the index.
    if (made) connection.execute("INSERT INTO main.presetText(presetText) VALUES('rebuild');");
    createMissingObjects(connection, tagIndexes);
    const int result =
        sqlite3_create_function_v2(connection.handle(), "presetTextQuery", -1, SQLITE_UTF8, nullptr,
                                   &presetTextQueryFunction, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) ZQ_Sqlite::throwForResultCode(result);
    registerPresetTagCount(connection);
}

void deleteAllPresetRows(const ZQ_Sqlite::Connection& connection)
{
    connection.execute("DROP TRIGGER IF EXISTS main.presetTextDelete;");
    connection.execute("DELETE FROM main.presets; DELETE FROM main.tagMap;");
    connection.execute("INSERT INTO main.presetText(presetText) VALUES('delete-all');");
    connection.execute(deleteTrigger);
}

void suspendPresetTextInserts(const ZQ_Sqlite::Connection& connection)
{
    connection.execute("DROP TRIGGER IF EXISTS main.presetTextInsert;");
}

void resumePresetTextInserts(const ZQ_Sqlite::Connection& connection, int64_t firstID)
{
    ZQ_Sqlite::Statement fill(connection, "INSERT INTO main.presetText(rowid, name, author, desc, use, bank) "
                                          "SELECT presetID, name, author, desc, use, bank FROM main.presets "
                                          "WHERE presetID >= ?;");
    fill.bind(1, firstID);
    if (const int result = fill.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
    connection.execute(insertTrigger);
}

std::string presetTextPhrase(const std::string& text)
{
    std::string phrase(1, '"');
    for (char c : text)
    {
        if (c == '"') phrase += '"';
        phrase += c;
    }
    phrase += '"';
    return phrase;
}

std::string presetTextQuery(const std::string& column, const std::vector<std::string>& forms)
{
    std::string query;
    for (const std::string& form : forms)
        query += (query.empty() ? "" : " OR ") + presetTextPhrase(form);
    if (forms.size() > 1) query = "(" + query + ")";
    return column.empty() ? query : column + " : " + query;
}
} // namespace ZQ_Presets

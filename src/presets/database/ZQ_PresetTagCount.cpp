#include "presets/database/ZQ_PresetTagCount.h"

#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteExceptions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace ZQ_Presets
{
namespace
{
// A walk reads a tag's presets a chunk at a time, in one step of SQLite: the first chunk small, as for a
// seek, each further one that follows on from the last twice as large, up to the largest.
constexpr int64_t firstChunk = 8;
constexpr int64_t largestChunk = 4096;

const char* const presetIDsType = "ZQ_PresetIDs";
const char* const tagChunkSql =
    "SELECT count(presetTagCollect(?1, presetID)) FROM (SELECT presetID FROM main.tagMap WHERE tagID = ?2 "
    "AND presetID >= ?3 ORDER BY presetID LIMIT ?4);";

struct SqliteError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

using TagStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// One tag's presets in ascending order, each as often as its rows give it the tag.
class TagWalk
{
  public:
    TagWalk(sqlite3* database, int64_t tagID) : database(database), statement(nullptr, &sqlite3_finalize)
    {
        sqlite3_stmt* prepared = nullptr;
        check(sqlite3_prepare_v2(database, tagChunkSql, -1, &prepared, nullptr));
        statement.reset(prepared);
        check(sqlite3_bind_int64(prepared, 2, tagID));
    }

    int64_t rowsOf(int64_t presetID)
    {
        if (!holds(presetID)) read(presetID);
        const auto found = std::equal_range(presetIDs.begin(), presetIDs.end(), presetID);
        return found.second - found.first;
    }

  private:
    // Whether the chunk read has all of the preset's rows: the last preset of a full chunk may have more.
    bool holds(int64_t presetID) const
    {
        if (!started || presetID < from) return false;
        if (lastChunk) return true;
        return !presetIDs.empty() && presetID < presetIDs.back();
    }

    // Reads from the preset on; a chunk the preset fills alone is read again twice as large.
    void read(int64_t presetID)
    {
        const bool followsOn = started && !presetIDs.empty() && presetID >= presetIDs.back() &&
                               presetID - presetIDs.back() <= presetIDs.back() - from;
        chunk = followsOn ? std::min(chunk * 2, largestChunk) : firstChunk;
        readChunk(presetID);
        while (!lastChunk && presetIDs.back() == presetID)
        {
            chunk *= 2;
            readChunk(presetID);
        }
    }

    void readChunk(int64_t presetID)
    {
        presetIDs.clear();
        sqlite3_reset(statement.get());
        check(sqlite3_bind_pointer(statement.get(), 1, &presetIDs, presetIDsType, nullptr));
        check(sqlite3_bind_int64(statement.get(), 3, presetID));
        check(sqlite3_bind_int64(statement.get(), 4, chunk));
        const int result = sqlite3_step(statement.get());
        sqlite3_reset(statement.get()); // no read is held open to the end of the search
        if (result != SQLITE_ROW) check(result == SQLITE_DONE ? SQLITE_ERROR : result);
        started = true;
        from = presetID;
        lastChunk = int64_t(presetIDs.size()) < chunk;
    }

    void check(int result) const
    {
        if (result != SQLITE_OK) throw SqliteError(sqlite3_errmsg(database));
    }

    sqlite3* database;
    TagStatement statement;
    std::vector<int64_t> presetIDs; // from `from` on, ascending
    int64_t from = 0;
    int64_t chunk = firstChunk;
    bool started = false;
    bool lastChunk = false;
};

// presetTagCollect(presetIDs, presetID): appends to the vector a walk binds as a pointer; SQL text
// cannot make such a pointer.
void presetTagCollectFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    auto* presetIDs = static_cast<std::vector<int64_t>*>(sqlite3_value_pointer(values[0], presetIDsType));
    if (!presetIDs)
    {
        sqlite3_result_error(context, "presetTagCollect is for the preset tag counts only", -1);
        return;
    }
    try
    {
        presetIDs->push_back(sqlite3_value_int64(values[1]));
        sqlite3_result_int(context, 1);
    }
    catch (const std::bad_alloc&)
    {
        sqlite3_result_error_nomem(context);
    }
}

// The walks of one call site, kept while its statement runs.
struct TagCounter
{
    std::vector<TagWalk> walks;
    bool counted = false;
    int64_t lastPreset = 0;
    int64_t lastRows = 0;

    int64_t rowsOf(int64_t presetID)
    {
        if (counted && presetID == lastPreset) return lastRows;
        int64_t rows = 0;
        for (TagWalk& walk : walks)
            rows += walk.rowsOf(presetID);
        counted = true;
        lastPreset = presetID;
        lastRows = rows;
        return rows;
    }
};

// The distinct tags: IN counts a row once however often its tag is listed.
std::unique_ptr<TagCounter> makeCounter(sqlite3_context* context, int count, sqlite3_value** values)
{
    std::vector<int64_t> tagIDs;
    for (int i = 1; i < count; ++i)
        tagIDs.push_back(sqlite3_value_int64(values[i]));
    std::sort(tagIDs.begin(), tagIDs.end());
    tagIDs.erase(std::unique(tagIDs.begin(), tagIDs.end()), tagIDs.end());
    auto counter = std::make_unique<TagCounter>();
    counter->walks.reserve(tagIDs.size());
    for (int64_t tagID : tagIDs)
        counter->walks.emplace_back(sqlite3_context_db_handle(context), tagID);
    return counter;
}

// presetTagCount(presetID, tagID, ...)
void presetTagCountFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count < 2)
    {
        sqlite3_result_error(context, "presetTagCount needs a preset and a tag", -1);
        return;
    }
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
    {
        sqlite3_result_int64(context, 0);
        return;
    }
    try
    {
        auto* counter = static_cast<TagCounter*>(sqlite3_get_auxdata(context, 1));
        if (!counter)
        {
            sqlite3_set_auxdata(context, 1, makeCounter(context, count, values).release(),
                                [](void* kept) { delete static_cast<TagCounter*>(kept); });
            counter = static_cast<TagCounter*>(sqlite3_get_auxdata(context, 1));
            if (!counter)
            {
                sqlite3_result_error_nomem(context);
                return;
            }
        }
        sqlite3_result_int64(context, counter->rowsOf(sqlite3_value_int64(values[0])));
    }
    catch (const SqliteError& error)
    {
        sqlite3_result_error(context, error.what(), -1);
    }
    catch (const std::bad_alloc&)
    {
        sqlite3_result_error_nomem(context);
    }
}
} // namespace

void registerPresetTagCount(const ZQ_Sqlite::Connection& connection)
{
    for (const auto& [name, arguments, function] :
         {std::tuple{"presetTagCount", -1, &presetTagCountFunction},
          std::tuple{"presetTagCollect", 2, &presetTagCollectFunction}})
    {
        const int result = sqlite3_create_function_v2(connection.handle(), name, arguments, SQLITE_UTF8, nullptr,
                                                      function, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) ZQ_Sqlite::throwForResultCode(result);
    }
}
} // namespace ZQ_Presets

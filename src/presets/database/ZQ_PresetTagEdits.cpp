// The tag and favourite edits of single presets on main.tagMap. None of them opens a transaction: an
// SQLite failure is logged and reported as false, 0 or not found.
#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetTexts.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteLog.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_SqliteTransaction.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace ZQ_Presets
{
namespace
{
constexpr int64_t categoryTagLimit = 10;
const char* const insertTagSql = "INSERT INTO main.tagMap(presetID,tagID) VALUES(?,?);";

// Runs a statement on a preset and the two values; whether it stepped to its end.
bool runOnPreset(const ZQ_Sqlite::Connection& connection, const char* sql, int64_t presetID,
                 std::initializer_list<int64_t> values)
{
    ZQ_Sqlite::Statement statement(connection, sql);
    statement.bind(1, presetID);
    int index = 2;
    for (const int64_t value : values)
        statement.bind(index++, value);
    return statement.step() == SQLITE_DONE;
}

// Steps the statement to its end; any other result throws.
void stepToEnd(ZQ_Sqlite::Statement& statement)
{
    if (const int result = statement.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
}

// The tagID of the favourites group's tag at a position; none outside its list.
std::optional<int64_t> favouriteTagAt(const ZQ_Tags::TagGroup& group, int32_t mark)
{
    if (mark < 0 || static_cast<std::size_t>(mark) >= group.tags.size()) return std::nullopt;
    return group.tags[static_cast<std::size_t>(mark)].tagID;
}
} // namespace

bool Database::Impl::hasTag(int64_t presetID, int64_t tagID) const
{
    try
    {
        ZQ_Sqlite::Statement query(connection,
                                   "SELECT COUNT(presetID) FROM main.tagMap WHERE presetID=? AND tagID=?;");
        query.bind(1, presetID);
        query.bind(2, tagID);
        return query.step() == SQLITE_ROW && query.getInt64(0) > 0;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        return false;
    }
}

bool Database::Impl::addTag(int64_t presetID, int64_t tagID)
{
    if (tagID == -1) return false;
    const ZQ_Tags::TagGroup* group = tagDescription->owningGroup(tagID);
    if (group && group->parentID)
    {
        const ZQ_Tags::TagGroup* categories = tagDescription->findGroupByName(kCategoriesKey, std::strcmp);
        if (categories)
        {
            const std::unique_ptr<PresetMetaData> metaData = getPresetMetaData(presetID);
            int64_t count = 0;
            for (const std::unique_ptr<ZQ_Tags::TagGroup>& each : tagDescription->groups)
            {
                if (each->parentID != categories->tagGroupID) continue;
                const auto tags = metaData->tags.find(each->tagGroupID);
                if (tags != metaData->tags.end()) count += static_cast<int64_t>(tags->second.size());
            }
            if (count >= categoryTagLimit) return false;
        }
    }
    if (hasTag(presetID, tagID)) return true;
    try
    {
        const bool done = runOnPreset(connection, insertTagSql, presetID, {tagID});
        bumpChangeCounter();
        return done;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        return false;
    }
}

bool Database::Impl::tagsNoCheck(int64_t presetID, const std::vector<int64_t>& tagIDs)
{
    try
    {
        ZQ_Sqlite::Statement insert(connection, insertTagSql);
        for (const int64_t tagID : tagIDs)
        {
            insert.bind(1, presetID);
            insert.bind(2, tagID);
            if (insert.step() != SQLITE_DONE) return false;
            insert.reset();
        }
        return true;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_STD::logPrintf("Database::Impl::tagsNoCheck - sqlite error:%s\n", error.what());
        return false;
    }
}

bool Database::Impl::removeTag(int64_t presetID, int64_t tagID)
{
    return removeTagRange(presetID, tagID, tagID);
}

bool Database::Impl::removeTagRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID)
{
    try
    {
        const bool done =
            firstTagID == lastTagID
                ? runOnPreset(connection, "DELETE FROM main.tagMap WHERE presetID=? AND tagID=?;", presetID,
                              {firstTagID})
                : runOnPreset(connection,
                              "DELETE FROM main.tagMap WHERE presetID=? AND tagID>=? AND tagID<=?;", presetID,
                              {firstTagID, lastTagID});
        bumpChangeCounter();
        return done;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        return false;
    }
}

int64_t Database::Impl::countCategoryTags(int64_t presetID) const
{
    try
    {
        ZQ_Sqlite::Statement query(
            connection, "SELECT COUNT(tagID) FROM main.tagMap WHERE presetID=? AND tagID >= 10000;");
        query.bind(1, presetID);
        return query.step() == SQLITE_ROW ? query.getInt64(0) : 0;
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        return 0;
    }
}

std::optional<int32_t> Database::Impl::readFavourite(int64_t presetID) const
{
    const ZQ_Tags::TagGroup* group = tagDescription->findGroupByName(kFavouritesKey, std::strcmp);
    if (!group || group->tags.empty()) return std::nullopt;
    ZQ_Sqlite::Statement query(
        connection, "select tagID FROM main.tagMap WHERE presetID = ? AND tagID >= ? AND tagID <= ?;");
    query.bind(1, presetID);
    query.bind(2, group->tags.front().tagID);
    query.bind(3, group->tags.back().tagID);
    const int result = query.step();
    if (result == SQLITE_ROW) return static_cast<int32_t>(query.getInt64(0));
    if (result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
    return std::nullopt;
}

std::pair<int32_t, bool> Database::Impl::getFavourite(int64_t presetID) const
{
    if (const std::optional<int32_t> kept = unwrittenMarks.find(presetID)) return {*kept, *kept != -1};
    try
    {
        if (const std::optional<int32_t> mark = readFavourite(presetID)) return {*mark, true};
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
    }
    return {-1, false};
}

// Without a "Favourites" group, or for a mark beyond its list, nothing changes: a mark the tag model
// does not know would be a tag of no group.
bool Database::Impl::writeFavourite(int64_t presetID, int32_t mark)
{
    const ZQ_Tags::TagGroup* group = tagDescription->findGroupByName(kFavouritesKey, std::strcmp);
    if (!group) return false;
    const std::optional<int64_t> tagID = favouriteTagAt(*group, mark);
    if (mark != -1 && !tagID) return false;
    const std::optional<int32_t> present = readFavourite(presetID);
    if (!present && mark == -1) return false;
    ZQ_Sqlite::Statement statement(connection, !present      ? insertTagSql
                                               : mark == -1 ? "DELETE FROM main.tagMap WHERE presetID=? AND tagID=?;"
                                                            : "UPDATE main.tagMap SET tagID=? WHERE presetID=? AND tagID=?;");
    if (present && mark != -1)
    {
        statement.bind(1, *tagID);
        statement.bind(2, presetID);
        statement.bind(3, int64_t(*present));
    }
    else
    {
        statement.bind(1, presetID);
        statement.bind(2, present ? int64_t(*present) : *tagID);
    }
    stepToEnd(statement);
    return true;
}

void Database::Impl::setFavourite(int64_t presetID, int32_t mark)
{
    // Behind marks still waiting for space, in the order they were set.
    if (!unwrittenMarks.empty())
    {
        unwrittenMarks.keep(presetID, mark);
        writeUnwrittenMarks();
        return;
    }
    try
    {
        if (writeFavourite(presetID, mark)) bumpChangeCounter();
    }
    catch (const ZQ_Sqlite::sqlite_exception& error)
    {
        ZQ_Sqlite::logError(error);
        if (!ZQ_Sqlite::isDiskFull(error)) return;
        ZQ_STD::logFormatted("the disk is full: the mark of preset {} is kept until it can be written{}",
                             std::to_string(presetID), "");
        unwrittenMarks.keep(presetID, mark);
        unwrittenMarks.putBack({}, UnwrittenMarks::Clock::now());
    }
}

bool Database::Impl::writeUnwrittenMarks()
{
    const UnwrittenMarks::Marks marks = unwrittenMarks.take();
    if (marks.empty()) return false;
    bool heldUp = false;
    const auto failed = [&](const std::exception& error)
    {
        heldUp = ZQ_Sqlite::isDiskFull(error) || dynamic_cast<const ZQ_Sqlite::exceptions::busy*>(&error) ||
                 dynamic_cast<const ZQ_Sqlite::exceptions::locked*>(&error);
        ZQ_Sqlite::logError(error);
    };
    bool changed = false;
    try
    {
        if (ZQ_Sqlite::inTransaction(
                connection,
                [&]
                {
                    for (const auto& [presetID, mark] : marks)
                        changed |= writeFavourite(presetID, mark);
                },
                failed))
        {
            if (changed) bumpChangeCounter();
            waitingForSpace = false;
            ZQ_STD::logFormatted("{} kept favourite marks written{}", std::to_string(marks.size()), "");
            const std::vector<DatabaseUpdatesDelegate*> told = delegates;
            for (DatabaseUpdatesDelegate* delegate : told)
                delegate->favouritesChanged(&owner);
            return true;
        }
    }
    catch (const std::exception& error)
    {
        failed(error);
    }
    // Marks that fail for another cause would fail on every try: they go with the log line.
    if (heldUp) unwrittenMarks.putBack(marks, UnwrittenMarks::Clock::now());
    return false;
}

std::vector<int32_t> Database::Impl::favouriteMarks(const std::optional<std::vector<int32_t>>& tagIDs) const
{
    if (tagIDs) return *tagIDs;
    std::vector<int32_t> marks;
    if (!tagDescription->groups.empty())
        for (std::size_t at = 1; at < tagDescription->groups.front()->tags.size(); ++at)
            marks.push_back(static_cast<int32_t>(at));
    return marks;
}

void Database::Impl::removeFavouriteMark(int32_t tagID)
{
    ZQ_Sqlite::Statement remove(connection, "DELETE FROM main.tagMap WHERE tagID=?;");
    remove.bind(1, int64_t(tagID));
    stepToEnd(remove);
}

void Database::Impl::removeFavouriteMarks(const std::optional<std::vector<int32_t>>& tagIDs)
{
    for (const int32_t tagID : favouriteMarks(tagIDs))
        removeFavouriteMark(tagID);
}

void Database::Impl::clearFavouriteMarks(const std::optional<std::vector<int32_t>>& tagIDs)
{
    unwrittenMarks.forget(favouriteMarks(tagIDs));
    for (const int32_t tagID : favouriteMarks(tagIDs))
    {
        try
        {
            removeFavouriteMark(tagID);
        }
        catch (const ZQ_Sqlite::sqlite_exception& error)
        {
            ZQ_Sqlite::logError(error);
        }
    }
    bumpChangeCounter();
}
} // namespace ZQ_Presets

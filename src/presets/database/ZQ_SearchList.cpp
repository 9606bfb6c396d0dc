#include "presets/database/ZQ_SearchList.h"

#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MessageBoxQueue.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SearchText.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace ZQ_Presets
{
namespace
{
void bindTextOrNull(ZQ_Sqlite::Statement& statement, int index, const std::string& text)
{
    if (text.empty())
        statement.bindNull(index);
    else
        statement.bind(index, text);
}

void bindTagList(ZQ_Sqlite::Statement& statement, int index, const std::vector<int64_t>& tagIDs)
{
    bindTextOrNull(statement, index, joinTagList(tagIDs, ","));
}

// The nine columns in table order, as parameters 1 to 9.
void bindItem(ZQ_Sqlite::Statement& statement, const SearchItem& item)
{
    statement.bind(1, item.ID);
    statement.bind(2, item.created);
    bindTextOrNull(statement, 3, item.name);
    bindTextOrNull(statement, 4, item.query.searchString);
    bindTextOrNull(statement, 5, item.query.searchPath);
    bindTagList(statement, 6, item.query.tagsIncluded);
    bindTagList(statement, 7, item.query.tagsExcluded);
    bindTagList(statement, 8, item.query.allInGroup);
    statement.bind(9, item.userInput);
}

std::shared_ptr<SearchItem> readItem(const ZQ_Sqlite::Statement& row)
{
    auto item = std::make_shared<SearchItem>();
    item->ID = row.getInt64(0);
    item->created = row.getInt64(1);
    item->name = row.getText(2);
    item->query.searchString = row.getText(3);
    item->query.searchPath = row.getText(4);
    item->query.tagsIncluded = parseTagList(row.getText(5));
    item->query.tagsExcluded = parseTagList(row.getText(6));
    item->query.allInGroup = parseTagList(row.getText(7));
    item->userInput = row.getText(8);
    return item;
}

// Removes, last first, every item other than the one with the ID that the predicate picks; true when
// any was removed.
template <typename Predicate> bool removeOthers(SearchList& list, int64_t ID, Predicate picks)
{
    std::vector<int64_t> doomed;
    for (const std::shared_ptr<SearchItem>& item : list.getItems())
        if (item->ID != ID && picks(*item)) doomed.push_back(item->ID);
    bool removed = false;
    for (auto doomedID = doomed.rbegin(); doomedID != doomed.rend(); ++doomedID)
        removed = list.deleteItemRow(*doomedID) || removed;
    return removed;
}
} // namespace

std::shared_ptr<SearchItem> makeSearchItem()
{
    auto item = std::make_shared<SearchItem>();
    item->created =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return item;
}

SearchList::SearchList(Database::Impl& database) : database(database) {}

SearchList::~SearchList() = default;

std::shared_ptr<SearchItem> SearchList::addSearch(const std::string& userInput,
                                                  const std::vector<int64_t>& tagsIncluded,
                                                  const std::vector<int64_t>& allInGroup,
                                                  const std::optional<std::string>& name,
                                                  const std::string& searchPath)
{
    std::shared_ptr<SearchItem> item = makeSearchItem();
    item->ID = nextFreeID();
    item->setFromUserInput(userInput, tagsIncluded, allInGroup, database.getTagDescription());
    item->query.searchPath = searchPath;
    if (name) item->name = *name;
    return insert(item) ? item : nullptr;
}

bool SearchList::insert(const std::shared_ptr<SearchItem>& item)
{
    ZQ_Sqlite::Statement statement(
        database.getConnection(),
        "INSERT INTO " + getTableName() +
            "(ID, created, name, searchString, searchPath, tagsIncluded, tagsExcluded, "
            "allInGroup, userInput) VALUES(?,?,?,?,?,?,?,?,?);");
    bindItem(statement, *item);
    if (statement.step() != SQLITE_DONE)
    {
        ZQ_STD::logPrintf("Failed to add search item with ID:%d", static_cast<int>(item->ID));
        return false;
    }
    items.push_back(item);
    trim();
    removeEmptySearches(item->ID);
    sort();
    database.notifySearchesChanged();
    database.bumpChangeCounter();
    return true;
}

bool SearchList::modify(SearchItem& item, const std::string& userInput,
                        const std::vector<int64_t>& tagsIncluded, const std::vector<int64_t>& allInGroup,
                        const std::string& searchPath)
{
    item.setFromUserInput(userInput, tagsIncluded, allInGroup, database.getTagDescription());
    item.query.searchPath = searchPath;
    return update(item);
}

bool SearchList::update(const SearchItem& item)
{
    ZQ_Sqlite::Statement statement(
        database.getConnection(), "UPDATE " + getTableName() +
                                      " SET  created = ?2, name = ?3, searchString = ?4, searchPath = ?5, "
                                      "tagsIncluded = ?6, tagsExcluded = ?7, allInGroup = ?8, userInput = ?9 "
                                      "WHERE ID = ?1;");
    bindItem(statement, item);
    const bool done = statement.step() == SQLITE_DONE;
    sort();
    database.bumpChangeCounter();
    for (DatabaseUpdatesDelegate* delegate : std::vector(database.getDelegates()))
        delegate->searchResultsChanged(&database.getOwner());
    return done;
}

bool SearchList::runCommand(const std::string& command)
{
    if (command != "Clear") return false;
    deleteAll();
    return true;
}

bool SearchList::removeDuplicateQueries(int64_t)
{
    return false;
}

void SearchList::createTable()
{
    try
    {
        database.getConnection().execute(
            "CREATE TABLE " + getTableName() +
            "(ID INTEGER PRIMARY KEY NOT NULL,created INT NOT NULL,name TEXT,searchString TEXT,searchPath "
            "TEXT,tagsIncluded TEXT,tagsExcluded TEXT,allInGroup TEXT,userInput TEXT);");
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "sqlite error:%s\n", error.what());
    }
}

void SearchList::load()
{
    std::shared_ptr<SearchItem> newest;
    try
    {
        ZQ_Sqlite::Statement rows(
            database.getConnection(),
            "SELECT ID, created, name, searchString, searchPath, tagsIncluded, tagsExcluded, "
            "allInGroup, userInput FROM " +
                getTableName() + " ORDER BY " + getOrderBy() + ";");
        items.clear();
        for (int result; (result = rows.step()) != SQLITE_DONE;)
        {
            if (result != SQLITE_ROW) ZQ_Sqlite::throwForResultCode(result);
            items.push_back(readItem(rows));
            if (!newest || items.back()->created > newest->created) newest = items.back();
        }
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "sqlite error:%s\n", error.what());
        return;
    }
    if (newest && removeDuplicateQueries(newest->ID)) return;
    database.notifySearchesChanged();
}

bool SearchList::deleteItemRow(int64_t ID)
{
    const auto found = std::find_if(items.begin(), items.end(),
                                    [ID](const std::shared_ptr<SearchItem>& item) { return item->ID == ID; });
    if (found == items.end()) return false;
    try
    {
        database.getConnection().execute("DELETE FROM " + getTableName() + " WHERE ID=" + std::to_string(ID) +
                                         ";");
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "error:%s\n", error.what());
        return false;
    }
    items.erase(found);
    return true;
}

void SearchList::renameItem(ZQ_MessageBoxQueue& messageBoxes, SearchItem* item, const std::string& newName)
{
    if (!ZQ_STD::isValidFileName(newName))
    {
        messageBoxes.queueMessageBox("Renaming folder failed", "The name '" + newName + "' can't be used.");
        return;
    }
    if (!item) return;
    try
    {
        ZQ_Sqlite::Statement statement(database.getConnection(),
                                       "UPDATE " + getTableName() + " SET name = ? WHERE ID = ?;");
        statement.bind(1, newName);
        statement.bind(2, item->ID);
        if (statement.step() != SQLITE_DONE) return;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "error:%s\n", error.what());
        return;
    }
    item->name = newName;
    sort();
}

int64_t SearchList::nextFreeID() const
{
    for (int64_t ID = 0;; ++ID)
        if (std::none_of(items.begin(), items.end(),
                         [ID](const std::shared_ptr<SearchItem>& item) { return item->ID == ID; }))
            return ID;
}

void SearchList::deleteAll()
{
    try
    {
        database.getConnection().execute("DELETE FROM " + getTableName() + ";");
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "sqlite error:%s\n", error.what());
        return;
    }
    items.clear();
    database.notifySearchesChanged();
}

bool SearchHistory::removeDuplicateQueries(int64_t ID)
{
    const auto entry = std::find_if(items.begin(), items.end(),
                                    [ID](const std::shared_ptr<SearchItem>& item) { return item->ID == ID; });
    if (entry == items.end()) return false;
    const SearchQuery query = (*entry)->query;
    if (!removeOthers(*this, ID,
                      [&](const SearchItem& item) { return !item.query.isEmpty() && item.query == query; }))
        return false;
    database.bumpChangeCounter();
    database.notifySearchesChanged();
    return true;
}

void SearchHistory::sort()
{
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->created > b->created; });
}

void SearchHistory::trim()
{
    if (items.size() <= size_t(limit)) return;
    const auto oldest = std::min_element(
        items.begin(), items.end(), [](const auto& a, const auto& b) { return a->created < b->created; });
    deleteItemRow((*oldest)->ID);
}

void SearchHistory::removeEmptySearches(int64_t ID)
{
    removeOthers(*this, ID, [](const SearchItem& item) { return item.query.isEmpty(); });
}

void SavedSearches::sort()
{
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->name < b->name; });
}
} // namespace ZQ_Presets

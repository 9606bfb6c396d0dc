#pragma once
// The two stored lists of searches of a preset database: the search history and the saved searches.
// Each mirrors one table of the main database; every change goes to the table first.
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_SearchItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZQ_MessageBoxQueue;

namespace ZQ_Presets
{

class SearchList
{
  public:
    explicit SearchList(Database::Impl& database);
    virtual ~SearchList();
    SearchList(const SearchList&) = delete;
    SearchList& operator=(const SearchList&) = delete;

    // A new item with the next free ID, made now from the input with the database's tag model, and
    // inserted; null when the insert failed. A search path keeps the search to that folder and below.
    virtual std::shared_ptr<SearchItem> addSearch(const std::string& userInput,
                                                  const std::vector<int64_t>& tagsIncluded,
                                                  const std::vector<int64_t>& allInGroup,
                                                  const std::optional<std::string>& name,
                                                  const std::string& searchPath = {});
    // Writes the row, then keeps the item, trims the list, drops other empty searches, sorts and
    // notifies. False, with nothing changed, when the row was not written.
    virtual bool insert(const std::shared_ptr<SearchItem>& item);
    virtual bool modify(SearchItem& item, const std::string& userInput,
                        const std::vector<int64_t>& tagsIncluded, const std::vector<int64_t>& allInGroup,
                        const std::string& searchPath = {});
    // Rewrites the item's row; the lists' delegates hear that search results changed.
    virtual bool update(const SearchItem& item);
    virtual std::string getTitle() const = 0;
    virtual std::vector<std::string> getCommands() const = 0;
    // "Clear" empties the list; false for any other command.
    virtual bool runCommand(const std::string& command);
    virtual bool removeDuplicateQueries(int64_t ID);
    virtual void sort() = 0;
    virtual std::string getTableName() const = 0;
    virtual std::string getOrderBy() const = 0;
    virtual void trim() {}
    virtual void removeEmptySearches(int64_t) {}

    void createTable();
    // Replaces the items with the table's rows and notifies (once) that the searches changed.
    void load();
    // Deletes the item's row and the item; no notification.
    bool deleteItemRow(int64_t ID);
    // A name that is no valid file name is refused with a message box; else it is stored.
    void renameItem(ZQ_MessageBoxQueue& messageBoxes, SearchItem* item, const std::string& newName);
    // The smallest ID of no item, from 0.
    int64_t nextFreeID() const;
    void deleteAll();

    const std::vector<std::shared_ptr<SearchItem>>& getItems() const { return items; }

  protected:
    Database::Impl& database;
    std::vector<std::shared_ptr<SearchItem>> items;
};

// What the user searched for, newest first; at most limit entries and no empty or repeated ones.
class SearchHistory : public SearchList
{
  public:
    explicit SearchHistory(Database::Impl& database, int limit = 10) : SearchList(database), limit(limit) {}

    std::string getTitle() const override { return "Search History"; }
    std::vector<std::string> getCommands() const override { return {"Clear"}; }
    // Removes the other entries that hold the same (non-empty) query as the entry with this ID.
    bool removeDuplicateQueries(int64_t ID) override;
    void sort() override;
    std::string getTableName() const override { return "main.searchHistory"; }
    std::string getOrderBy() const override { return "created DESC"; }
    // Removes the oldest entry when there are more than limit.
    void trim() override;
    void removeEmptySearches(int64_t ID) override;

    const int limit;
};

// The searches the user keeps by name, with the predefined searches; by name.
class SavedSearches : public SearchList
{
  public:
    using SearchList::SearchList;

    std::string getTitle() const override { return "Saved Searches"; }
    std::vector<std::string> getCommands() const override { return {}; }
    void sort() override;
    std::string getTableName() const override { return "main.savedSearches"; }
    std::string getOrderBy() const override { return "name COLLATE NOCASE"; }
};

// An item created now.
std::shared_ptr<SearchItem> makeSearchItem();
} // namespace ZQ_Presets

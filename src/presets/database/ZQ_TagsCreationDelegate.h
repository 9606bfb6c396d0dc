#pragma once
// Compiles a ".tags" text into the tags database while the meta parser walks it. A rejected text
// throws std::runtime_error with the reason.
#include "presets/database/ZQ_Parser.h"
#include "presets/database/ZQ_SqliteConnection.h"

#include <cstdint>
#include <optional>

namespace ZQ_Tags
{
class DatabaseCreationDelegate : public ZQ_Parser::Delegate
{
  public:
    explicit DatabaseCreationDelegate(ZQ_Sqlite::Connection connection) : connection(std::move(connection)) {}

    void favourites(int count) override;
    void category(std::string_view name) override;
    void subCategory(std::string_view category, std::string_view subCategory,
                     std::optional<std::string_view> altNames) override;
    void tag(std::string_view category, std::string_view subCategory, std::string_view text,
             std::optional<std::string_view> altNames, int encoding) override;
    bool finished() override { return true; }
    bool acceptsSubCategory() override { return false; }
    bool requiresMetaBlock() override { return false; }
    void setDisplaysGroups(bool displays) override;
    std::optional<int> favouritesCount() override { return favouritesGiven; }

  private:
    // The next group number, whose tags then start at number × 10000.
    int64_t openGroup();

    ZQ_Sqlite::Connection connection;
    std::optional<int> favouritesGiven;
    std::optional<int64_t> currentCategory, currentSubCategory;
    int64_t nextGroup = 0, nextTag = 0;
    std::optional<bool> displaysGroups;
};
} // namespace ZQ_Tags

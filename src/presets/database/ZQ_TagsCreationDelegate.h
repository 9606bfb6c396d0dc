#pragma once
// Compiles a ".tags" text into the tags database while the meta parser walks it. A rejected text
// throws std::runtime_error with the reason.
#include "presets/database/ZQ_Parser.h"
#include "presets/database/ZQ_SqliteConnection.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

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
    // Inserts the tag; false when its group holds the name already.
    bool registerTag(const std::string& name, int64_t group, std::optional<std::string_view> altNames);

    ZQ_Sqlite::Connection connection;
    std::optional<int> favouritesGiven;
    std::optional<int64_t> currentCategory, currentSubCategory;
    int64_t nextGroup = 0, nextTag = 0;
    std::optional<bool> displaysGroups;
    // The tags of the groups this text opened, by group and name: a look-up in the tags table has no
    // index to use and made the build quadratic in the tags.
    std::set<std::pair<int64_t, std::string>> registeredTags;
};
} // namespace ZQ_Tags

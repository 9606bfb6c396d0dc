#include "presets/database/ZQ_TagsCreationDelegate.h"

#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"
#include "presets/database/ZQ_TagsDatabase.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace ZQ_Tags
{
namespace
{
constexpr int64_t tagsPerGroup = 10000;

std::optional<std::string> optionalText(std::optional<std::string_view> text)
{
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}
} // namespace

int64_t DatabaseCreationDelegate::openGroup()
{
    const int64_t group = nextGroup++;
    nextTag = group * tagsPerGroup;
    return group;
}

void DatabaseCreationDelegate::favourites(int count)
{
    createFavouriteTags(connection, count);
    favouritesGiven = count;
}

void DatabaseCreationDelegate::category(std::string_view text)
{
    const std::string name(text);
    if (findTagGroupID(connection, nullptr, name, std::nullopt))
        throw std::runtime_error("tag list has tag-category with same name: " + name);
    const int64_t group = openGroup();
    insertTagGroup(connection, group, name, name == "Character" ? 1 : 0, std::nullopt, std::nullopt);
    currentCategory = group;
    currentSubCategory.reset();
}

void DatabaseCreationDelegate::subCategory(std::string_view categoryText, std::string_view subCategoryText,
                                           std::optional<std::string_view> altNames)
{
    const std::string categoryName(categoryText), name(subCategoryText);
    const std::optional<int64_t> parent = findTagGroupID(connection, nullptr, categoryName, std::nullopt);
    if (!parent)
        throw std::runtime_error("tag list has not tag-category with name " + categoryName +
                                 " requested by " + name);
    if (parent != currentCategory) throw std::runtime_error("tag list category set to different category");
    if (findTagGroupID(connection, nullptr, name, parent))
        throw std::runtime_error("tag list has sub-category with same name " + name + " of category" +
                                 categoryName);
    const int64_t group = openGroup();
    insertTagGroup(connection, group, name, 0, parent, optionalText(altNames));
    currentSubCategory = group;
    if (displaysGroups == false) return;
    registerTag(name, group, altNames);
}

void DatabaseCreationDelegate::tag(std::string_view, std::string_view, std::string_view text,
                                   std::optional<std::string_view> altNames, int)
{
    const std::optional<int64_t> group = currentSubCategory ? currentSubCategory : currentCategory;
    if (!group) return;
    const std::string name(text);
    if (!registerTag(name, *group, altNames)) throw std::runtime_error("tag already registered: " + name);
}

bool DatabaseCreationDelegate::registerTag(const std::string& name, int64_t group,
                                           std::optional<std::string_view> altNames)
{
    // Every group a tag goes into was opened by this text, so this set holds all of its tags.
    if (!registeredTags.emplace(group, name).second) return false;
    insertTag(connection, nextTag++, name, group, optionalText(altNames));
    return true;
}

void DatabaseCreationDelegate::setDisplaysGroups(bool displays)
{
    ZQ_Sqlite::Statement update(connection, "UPDATE tagGlobals SET displaysGroups=?;");
    update.bind(1, int64_t(displays ? 1 : 0));
    if (const int result = update.step(); result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
    displaysGroups = displays;
}
} // namespace ZQ_Tags

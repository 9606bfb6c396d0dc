#include "presets/database/ZQ_TagsDescription.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "presets/database/NKS_DefaultMapping.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <cstring>

namespace ZQ_Tags
{
namespace
{
bool holds(const std::vector<std::string>& names, const std::string& name, Comparison compare)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& entry) { return compare(entry.c_str(), name.c_str()) == 0; });
}

std::vector<std::string> splitAltNames(const std::string& alt)
{
    return ZQ_STD::trimStrings(ZQ_STD::splitString(alt, "/"), false);
}

std::vector<std::string> splitTrimmed(const std::string& text, const char* separator)
{
    return ZQ_STD::trimStrings(ZQ_STD::splitString(text, separator), false);
}

const Tag* findTag(const TagGroup& group, const std::string& name, Comparison compare)
{
    const Tag* tag = group.findTagByName(name, compare);
    return tag ? tag : group.findTagByAltName(name, compare);
}

// Runs a query and hands each row to the reader.
template <typename Reader>
void forEachRow(const ZQ_Sqlite::Connection& connection, const char* sql, Reader reader)
{
    ZQ_Sqlite::Statement statement(connection, sql);
    for (int result; (result = statement.step()) != SQLITE_DONE;)
    {
        if (result != SQLITE_ROW) ZQ_Sqlite::throwForResultCode(result);
        reader(statement);
    }
}
} // namespace

const Tag* TagGroup::findTagByName(const std::string& name, Comparison compare) const
{
    for (const Tag& tag : tags)
        if (compare(tag.name.c_str(), name.c_str()) == 0) return &tag;
    return nullptr;
}

const Tag* TagGroup::findTagByAltName(const std::string& name, Comparison compare) const
{
    for (const Tag& tag : tags)
        if (holds(tag.altNames, name, compare)) return &tag;
    return nullptr;
}

const Tag* TagGroup::findTagByID(int64_t tagID) const
{
    for (const Tag& tag : tags)
        if (tag.tagID == tagID) return &tag;
    return nullptr;
}

Description::Description() = default;

Description::~Description() = default;

void Description::load(const ZQ_Sqlite::Connection& connection)
{
    loadGlobals(connection);
    loadGroupsAndTags(connection);
    if (groups.size() < 2) return;
    nksMapping = std::make_unique<NKS_DefaultMapping>();
    try
    {
        loadNksMapping(connection);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: creating NKS map: %s", error.what());
    }
}

void Description::loadGlobals(const ZQ_Sqlite::Connection& connection)
{
    try
    {
        forEachRow(connection, "SELECT displaysGroups, NKSKind FROM tagsDB.tagGlobals;",
                   [this](const ZQ_Sqlite::Statement& row)
                   {
                       displaysGroups = !row.isNull(0) && row.getInt64(0) != 0;
                       NKSKind = row.getInt64(1) != 0 ? 1 : 0;
                   });
    }
    catch (const std::exception&)
    {
        ZQ_STD::logPrintf(
            "ERROR: .tagsdb file is out of date. The displaysGroups or NKSKind field is missing. "
            "Delete the .tagsdb file.");
        displaysGroups = true;
        NKSKind = 0;
    }
    try
    {
        forEachRow(connection, "SELECT NKSVersion FROM tagsDB.tagGlobals;",
                   [this](const ZQ_Sqlite::Statement& row) { NKSVersion = row.getInt64(0) != 0 ? 1 : 0; });
    }
    catch (const std::exception&)
    {
        ZQ_STD::logPrintf(
            "ERROR: .tagsdb file is out of date. The NKSVersion field is missing. Delete the .tagsdb file.");
        NKSVersion = 1;
    }
}

void Description::loadGroupsAndTags(const ZQ_Sqlite::Connection& connection)
{
    forEachRow(connection, "SELECT tagGroupID, name, mode, parentID, alt FROM tagsDB.tagGroups;",
               [this](const ZQ_Sqlite::Statement& row)
               {
                   auto group = std::make_unique<TagGroup>();
                   group->tagGroupID = row.getInt64(0);
                   group->name = row.getText(1);
                   group->displayName =
                       group->name == "Features" && NKSKind == 1 ? "Application" : group->name;
                   group->mode = uint32_t(row.getInt64(2));
                   if (!row.isNull(3)) group->parentID = row.getInt64(3);
                   if (!row.isNull(4)) group->altNames = splitAltNames(row.getText(4));
                   groups.push_back(std::move(group));
               });
    forEachRow(connection, "SELECT tagID, name, tagGroupID, alt FROM tagsDB.tags;",
               [this](const ZQ_Sqlite::Statement& row)
               {
                   Tag tag{row.getInt64(0), row.getText(1), {}};
                   if (!row.isNull(3)) tag.altNames = splitAltNames(row.getText(3));
                   const int64_t groupID = row.isNull(2) ? -1 : row.getInt64(2);
                   const auto group = std::find_if(groups.begin(), groups.end(),
                                                   [&](const auto& g) { return g->tagGroupID == groupID; });
                   if (group == groups.end())
                   {
                       // The log's formatter knows no "%lld": 64-bit numbers go in as text.
                       ZQ_STD::logPrintf("tag %s '%s' of no loaded tag group (%s) skipped",
                                         std::to_string(tag.tagID).c_str(), tag.name.c_str(),
                                         std::to_string(groupID).c_str());
                       return;
                   }
                   (*group)->minTagID = std::min((*group)->minTagID, tag.tagID);
                   (*group)->maxTagID = std::max((*group)->maxTagID, tag.tagID);
                   (*group)->tags.push_back(std::move(tag));
               });
}

void Description::loadNksMapping(const ZQ_Sqlite::Connection& connection)
{
    NKS_DefaultMapping& mapping = *nksMapping;
    forEachRow(connection, "SELECT type,subtype FROM tagsDB.NKSPreDefinedTypes;",
               [&](const ZQ_Sqlite::Statement& row)
               { mapping.addPredefinedType(row.getText(0), row.getText(1)); });
    forEachRow(connection, "SELECT mode FROM tagsDB.NKSPreDefinedModes;",
               [&](const ZQ_Sqlite::Statement& row) { mapping.addPredefinedMode(row.getText(0)); });
    forEachRow(connection, "SELECT maptype,category,subcategory,type,subtype FROM tagsDB.NKSTypes;",
               [&](const ZQ_Sqlite::Statement& row)
               {
                   mapping.addTypeMapping(int(row.getInt64(0)), row.getText(1), row.getText(2),
                                          row.getText(3), row.getText(4), *this);
               });
    const TagGroup* features = findGroupByName("Features", std::strcmp);
    forEachRow(connection, "SELECT feature,mode FROM NKSFeatureApplicationModes;",
               [&](const ZQ_Sqlite::Statement& row)
               { mapping.addFeatureMode(row.getText(0), row.getText(1), features); });
    const TagGroup* character = findGroupByName("Character", std::strcmp);
    forEachRow(connection, "SELECT character,mode FROM tagsDB.NKSCharacterModes;",
               [&](const ZQ_Sqlite::Statement& row)
               { mapping.addCharacterMode(row.getText(0), row.getText(1), character); });
    if (!connection.tableExists("tagsDB.NKSCategoryModes")) return;
    forEachRow(connection, "SELECT category,subcategory,mode FROM tagsDB.NKSCategoryModes;",
               [&](const ZQ_Sqlite::Statement& row)
               { mapping.addCategoryMode(row.getText(0), row.getText(1), row.getText(2), *this); });
}

const TagGroup* Description::findGroupByName(const std::string& name, Comparison compare) const
{
    for (const auto& group : groups)
        if (compare(group->name.c_str(), name.c_str()) == 0) return group.get();
    return nullptr;
}

const TagGroup* Description::findGroupByAltName(const std::string& name) const
{
    for (const auto& group : groups)
        if (std::find(group->altNames.begin(), group->altNames.end(), name) != group->altNames.end())
            return group.get();
    return nullptr;
}

const TagGroup* Description::findGroupByNameOrAltName(const std::string& name) const
{
    const TagGroup* group = findGroupByName(name, std::strcmp);
    return group ? group : findGroupByAltName(name);
}

std::vector<const TagGroup*> Description::getSubCategories(const TagGroup& group) const
{
    std::vector<const TagGroup*> children;
    for (const auto& candidate : groups)
        if (candidate->parentID == group.tagGroupID) children.push_back(candidate.get());
    return children;
}

int Description::countEntries(const TagGroup& group) const
{
    return group.tags.empty() ? int(getSubCategories(group).size()) : int(group.tags.size());
}

const TagGroup* Description::owningGroup(int64_t tagID) const
{
    for (const auto& group : groups)
        if (group->parentID && group->holdsInRange(tagID)) return group.get();
    for (const auto& group : groups)
        if (!group->parentID && group->holdsInRange(tagID)) return group.get();
    return nullptr;
}

const TagGroup* Description::findGroupByID(int64_t tagGroupID) const
{
    for (const auto& group : groups)
        if (group->tagGroupID == tagGroupID) return group.get();
    return nullptr;
}

std::string Description::getTagName(int64_t tagID, int form) const
{
    const TagGroup* group = owningGroup(tagID);
    const Tag* tag = group ? group->findTagByID(tagID) : nullptr;
    if (!tag) return {};
    if (form == 1 && group->parentID)
        return tag->name == group->name ? group->name : group->name + ":" + tag->name;
    if (form == 2 && !tag->altNames.empty()) return tag->altNames.front();
    return tag->name;
}

std::string Description::joinTagNames(const std::vector<int64_t>& tagIDs) const
{
    std::string text;
    for (int64_t tagID : tagIDs)
    {
        text += getTagName(tagID, 1);
        if (tagID != tagIDs.back()) text += ", ";
    }
    return text;
}

std::vector<Tag> Description::getPresetTags(int64_t tagGroupID, const PresetMetaData& record) const
{
    std::vector<Tag> entries;
    const auto entryOf = [](const TagGroup& group, int64_t tagID, bool prefixed)
    {
        const Tag* tag = group.findTagByID(tagID);
        if (!tag) return Tag{-1, {}, {}};
        return prefixed ? Tag{tagID, group.name + ":" + tag->name, {}} : *tag;
    };
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const auto& g) { return g->tagGroupID == tagGroupID; });
    if (group == groups.end()) return entries;
    const std::vector<const TagGroup*> subCategories = getSubCategories(**group);
    if (!subCategories.empty())
    {
        for (const TagGroup* subCategory : subCategories)
            if (const auto listed = record.tags.find(subCategory->tagGroupID); listed != record.tags.end())
                for (int64_t tagID : listed->second)
                    entries.push_back(entryOf(*subCategory, tagID, true));
        return entries;
    }
    if (const auto listed = record.tags.find(tagGroupID); listed != record.tags.end())
        for (int64_t tagID : listed->second)
            entries.push_back(entryOf(**group, tagID, false));
    return entries;
}

std::vector<int64_t> Description::findTagIDs(const std::string& text) const
{
    std::vector<std::string> pieces = ZQ_STD::splitString(text, ":");
    if (pieces.size() == 3)
    {
        if (strcasecmp(pieces[0].c_str(), "Category") != 0 && strcasecmp(pieces[0].c_str(), "Cat") != 0)
            return {};
        pieces.erase(pieces.begin());
    }
    std::vector<int64_t> found;
    if (pieces.size() == 1)
    {
        for (const auto& group : groups)
            if (const Tag* tag = findTag(*group, pieces[0], strcasecmp)) found.push_back(tag->tagID);
    }
    else if (pieces.size() == 2)
    {
        if (const TagGroup* group = findGroupByName(pieces[0], strcasecmp))
            if (const Tag* tag = findTag(*group, pieces[1], strcasecmp)) found.push_back(tag->tagID);
    }
    return found;
}

std::vector<int64_t> Description::findTagsMatching(const std::string& text, const TagGroup& group) const
{
    std::vector<int64_t> found;
    const bool hasSubCategories = !getSubCategories(group).empty();
    for (const std::string& piece : splitTrimmed(text, ","))
    {
        if (!hasSubCategories)
        {
            if (const Tag* tag = findTag(group, piece, std::strcmp)) found.push_back(tag->tagID);
            continue;
        }
        const std::size_t colon = piece.find(':');
        const TagGroup* subCategory = findGroupByNameOrAltName(piece.substr(0, colon));
        if (!subCategory) continue;
        if (colon == std::string::npos)
        {
            if (!subCategory->tags.empty()) found.push_back(subCategory->tags.front().tagID);
        }
        else if (const Tag* tag = findTag(*subCategory, piece.substr(colon + 1), std::strcmp))
            found.push_back(tag->tagID);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
} // namespace ZQ_Tags

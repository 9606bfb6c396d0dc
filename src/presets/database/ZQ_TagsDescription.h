#pragma once
// The tag model of a preset library: its tag groups (top-level groups and sub-categories) with their
// tags, the settings of the tags database and the NKS mapping built from its NKS tables. Filled once
// while the library is set up, then only read; the lookups never throw.
#include "presets/database/PresetMetaData.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NKS_DefaultMapping;

namespace ZQ_Sqlite
{
class Connection;
}

namespace ZQ_Tags
{
// strcmp or strcasecmp: 0 when the texts count as equal.
using Comparison = int (*)(const char*, const char*);

struct Tag
{
    int64_t tagID = 0;
    std::string name;
    std::vector<std::string> altNames;
};

struct TagGroup
{
    int64_t tagGroupID = 0;
    std::string name;
    std::string displayName;
    uint32_t mode = 0;               // 1: paired tags
    std::optional<int64_t> parentID; // set for a sub-category
    int64_t minTagID = std::numeric_limits<int64_t>::max();
    int64_t maxTagID = std::numeric_limits<int64_t>::min();
    std::vector<std::string> altNames;
    std::vector<Tag> tags; // ascending tagID

    // The first tag whose name, or else one of whose alternative names, compares equal; null when none.
    const Tag* findTagByName(const std::string& name, Comparison compare) const;
    const Tag* findTagByAltName(const std::string& name, Comparison compare) const;
    const Tag* findTagByID(int64_t tagID) const;
    bool holdsInRange(int64_t tagID) const { return tagID >= minTagID && tagID <= maxTagID; }
};

class Description
{
  public:
    Description();
    virtual ~Description();
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;

    // Fills an empty model from the tags database attached as "tagsDB" to the connection.
    void load(const ZQ_Sqlite::Connection& connection);

    // The first group whose name compares equal, or null.
    const TagGroup* findGroupByName(const std::string& name, Comparison compare) const;
    // The first group one of whose alternative names equals the name byte for byte, or null.
    const TagGroup* findGroupByAltName(const std::string& name) const;
    std::vector<const TagGroup*> getSubCategories(const TagGroup& group) const;
    // The group's own tags, or when it has none the number of its sub-categories.
    int countEntries(const TagGroup& group) const;
    // Form 1: "Keys:Piano" for a sub-category's tag, "Keys" for its own-name tag; form 2: the first
    // alternative name when there is one; else the name. Empty for an unknown tag.
    std::string getTagName(int64_t tagID, int form) const;
    // Form-1 names joined by ", ".
    std::string joinTagNames(const std::vector<int64_t>& tagIDs) const;
    // The record's tags of the group as the meta block lists them: "Sub:Tag" entries for a group with
    // sub-categories; an ID the group does not hold gives an entry of ID -1 and no name.
    std::vector<Tag> getPresetTags(int64_t tagGroupID, const PresetMetaData& record) const;
    // "Tag", "Group:Tag" or "Category:Group:Tag" ("Cat" too), without regard to ASCII case.
    std::vector<int64_t> findTagIDs(const std::string& text) const;
    // The IDs, ascending and each once, that the comma-separated names pick within the group.
    std::vector<int64_t> findTagsMatching(const std::string& text, const TagGroup& group) const;

    std::vector<std::unique_ptr<TagGroup>> groups; // ascending tagGroupID
    std::unique_ptr<NKS_DefaultMapping> nksMapping;
    uint32_t NKSKind = 1;    // 0 a synthesizer mapping, 1 an effect mapping
    uint32_t NKSVersion = 0; // 0 NKS 1.0, 1 NKS 1.5
    bool displaysGroups = true;

    // The sub-category whose tag-ID range holds the ID, else such a top-level group; null when none.
    const TagGroup* owningGroup(int64_t tagID) const;
    const TagGroup* findGroupByID(int64_t tagGroupID) const;

  private:
    const TagGroup* findGroupByNameOrAltName(const std::string& name) const;
    void loadGlobals(const ZQ_Sqlite::Connection& connection);
    void loadGroupsAndTags(const ZQ_Sqlite::Connection& connection);
    void loadNksMapping(const ZQ_Sqlite::Connection& connection);
};
} // namespace ZQ_Tags

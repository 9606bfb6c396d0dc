#pragma once
// The tag model of a preset library: its tag groups (top-level groups and sub-categories) with their
// tags, the settings of the tags database and the NKS mapping built from its NKS tables. Filled once
// while the library is set up, then only read.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NKS_DefaultMapping;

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
};

class Description
{
  public:
    Description();
    virtual ~Description();
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;

    // The first group whose name compares equal, or null.
    const TagGroup* findGroupByName(const std::string& name, Comparison compare) const;
    // The first group one of whose alternative names equals the name byte for byte, or null.
    const TagGroup* findGroupByAltName(const std::string& name) const;

    std::vector<std::unique_ptr<TagGroup>> groups; // ascending tagGroupID
    std::unique_ptr<NKS_DefaultMapping> nksMapping;
    uint32_t NKSKind = 1;    // 0 a synthesizer mapping, 1 an effect mapping
    uint32_t NKSVersion = 0; // 0 NKS 1.0, 1 NKS 1.5
    bool displaysGroups = true;
};
} // namespace ZQ_Tags

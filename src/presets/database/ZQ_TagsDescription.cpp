#include "presets/database/ZQ_TagsDescription.h"

#include "presets/database/NKS_DefaultMapping.h"

#include <algorithm>

namespace ZQ_Tags
{
namespace
{
bool holds(const std::vector<std::string>& names, const std::string& name, Comparison compare)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& entry) { return compare(entry.c_str(), name.c_str()) == 0; });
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

Description::Description() = default;

Description::~Description() = default;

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
} // namespace ZQ_Tags

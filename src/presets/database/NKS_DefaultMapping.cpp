#include "presets/database/NKS_DefaultMapping.h"

#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <cstring>

namespace
{
const ZQ_Tags::TagGroup* groupNamed(const ZQ_Tags::Description& tags, const char* name)
{
    return tags.findGroupByName(name, std::strcmp);
}

template <typename Map, typename Key> typename Map::mapped_type lookup(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

template <typename Map, typename Key> void appendFound(const Map& map, const Key& key, NKS_TextPairs& list)
{
    if (const auto found = map.find(key); found != map.end())
        list.insert(list.end(), found->second.begin(), found->second.end());
}
} // namespace

bool normaliseTagName(std::string& name, const ZQ_Tags::TagGroup* group)
{
    if (!group) return false;
    const ZQ_Tags::Tag* tag = group->findTagByName(name, std::strcmp);
    if (!tag) tag = group->findTagByAltName(name, std::strcmp);
    if (!tag) return false;
    name = tag->name;
    return true;
}

bool normaliseCategory(std::string& category, std::string& subcategory, const ZQ_Tags::Description& tags)
{
    const ZQ_Tags::TagGroup* group = groupNamed(tags, category.c_str());
    if (!group) group = tags.findGroupByAltName(category);
    if (!group) return false;
    category = group->name;
    return normaliseTagName(subcategory, group);
}

NKS_TextPairs NKS_DefaultMapping::typesForCategory(const NKS_TextPair& category, const NKS_Names& features,
                                                   const NKS_Names&, const ZQ_Tags::Description& tags) const
{
    NKS_TextPair key = category;
    if (!normaliseCategory(key.first, key.second, tags)) return {};
    NKS_TextPairs types;
    appendFound(categoryTypes, key, types);
    std::string mono = "Mono";
    const bool isMono = normaliseTagName(mono, groupNamed(tags, "Features")) &&
                        std::find(features.begin(), features.end(), mono) != features.end();
    appendFound(isMono ? monoCategoryTypes : polyCategoryTypes, key, types);
    return types;
}

NKS_Names NKS_DefaultMapping::modesForCategory(const NKS_TextPair& category, const NKS_Names&,
                                               const NKS_Names&, const ZQ_Tags::Description& tags) const
{
    NKS_TextPair key = category;
    if (!normaliseCategory(key.first, key.second, tags)) return {};
    return lookup(categoryModes, key);
}

NKS_Names NKS_DefaultMapping::modesForFeature(const std::string& feature, const NKS_TextPairs&,
                                              const NKS_Names&, const ZQ_Tags::Description& tags) const
{
    std::string name = feature;
    if (!normaliseTagName(name, groupNamed(tags, "Features"))) return {};
    return lookup(featureModes, name);
}

NKS_Names NKS_DefaultMapping::modesForCharacter(const std::string& character, const NKS_TextPairs&,
                                                const NKS_Names&, const ZQ_Tags::Description& tags) const
{
    std::string name = character;
    if (!normaliseTagName(name, groupNamed(tags, "Character"))) return {};
    return lookup(characterModes, name);
}

void NKS_DefaultMapping::addTypeMapping(int kind, const std::string& category, const std::string& subcategory,
                                        const std::string& type, const std::string& subtype,
                                        const ZQ_Tags::Description& tags)
{
    TypeMap* maps[] = {&categoryTypes, &monoCategoryTypes, &polyCategoryTypes};
    if (kind < CategoryTypes || kind > PolyTypes) return;
    NKS_TextPair key(category, subcategory);
    if (!normaliseCategory(key.first, key.second, tags)) return;
    (*maps[kind])[key].emplace_back(type, subtype);
}

void NKS_DefaultMapping::addFeatureMode(const std::string& feature, const std::string& mode,
                                        const ZQ_Tags::TagGroup* featureGroup)
{
    std::string name = feature;
    if (normaliseTagName(name, featureGroup)) featureModes[name].push_back(mode);
}

void NKS_DefaultMapping::addCharacterMode(const std::string& character, const std::string& mode,
                                          const ZQ_Tags::TagGroup* characterGroup)
{
    std::string name = character;
    if (normaliseTagName(name, characterGroup)) characterModes[name].push_back(mode);
}

void NKS_DefaultMapping::addCategoryMode(const std::string& category, const std::string& subcategory,
                                         const std::string& mode, const ZQ_Tags::Description& tags)
{
    NKS_TextPair key(category, subcategory);
    if (normaliseCategory(key.first, key.second, tags)) categoryModes[key].push_back(mode);
}

void NKS_DefaultMapping::addPredefinedType(const std::string& type, const std::string& subtype)
{
    predefinedTypes.emplace_back(type, subtype);
}

void NKS_DefaultMapping::addPredefinedMode(const std::string& mode)
{
    predefinedModes.push_back(mode);
}

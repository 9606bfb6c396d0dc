#pragma once
// A small tag model: "Categories" with the sub-categories Bass and Keys, "Features" and "Character".
#include "presets/database/ZQ_TagsDescription.h"

#include <memory>
#include <string>
#include <vector>

namespace tag_fixture
{
inline ZQ_Tags::TagGroup& addGroup(ZQ_Tags::Description& model, int64_t id, const std::string& name,
                                   std::optional<int64_t> parent = {}, std::vector<std::string> altNames = {})
{
    auto group = std::make_unique<ZQ_Tags::TagGroup>();
    group->tagGroupID = id;
    group->name = group->displayName = name;
    group->parentID = parent;
    group->altNames = std::move(altNames);
    model.groups.push_back(std::move(group));
    return *model.groups.back();
}

inline void addTag(ZQ_Tags::TagGroup& group, int64_t id, const std::string& name,
                   std::vector<std::string> altNames = {})
{
    group.tags.push_back({id, name, std::move(altNames)});
    group.minTagID = std::min(group.minTagID, id);
    group.maxTagID = std::max(group.maxTagID, id);
}

// Synth, NKS 1.0 unless told.
inline std::unique_ptr<ZQ_Tags::Description> makeModel(bool withFeatures = true)
{
    auto model = std::make_unique<ZQ_Tags::Description>();
    model->NKSKind = 0;
    model->NKSVersion = 0;
    addGroup(*model, 1, "Categories");
    ZQ_Tags::TagGroup& bass = addGroup(*model, 2, "Bass", 1, {"Basses"});
    addTag(bass, 20000, "Bass");
    addTag(bass, 20001, "Sub", {"Sub Bass"});
    addTag(bass, 20002, "Reese");
    ZQ_Tags::TagGroup& keys = addGroup(*model, 3, "Keys", 1);
    addTag(keys, 30000, "Keys");
    addTag(keys, 30001, "Piano", {"Pno"});
    if (withFeatures)
    {
        ZQ_Tags::TagGroup& features = addGroup(*model, 4, "Features");
        addTag(features, 40000, "Mono", {"Monophonic"});
        addTag(features, 40001, "Tempo Sync");
    }
    ZQ_Tags::TagGroup& character = addGroup(*model, 5, "Character");
    addTag(character, 50000, "Dark");
    return model;
}
} // namespace tag_fixture

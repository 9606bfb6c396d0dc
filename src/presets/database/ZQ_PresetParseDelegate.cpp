#include "presets/database/ZQ_PresetParseDelegate.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "foundation/ZQ_Unicode.h"
#include "presets/database/PresetScanRecord.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace ZQ_Presets
{
namespace
{
// The group of that exact name under the parent (a top-level group without one), else the group one
// of whose alternative names it is: the lookup the tags database answers, made on its loaded rows.
// A parent of -1 asks for a top-level group.
std::optional<int64_t> findGroup(const ZQ_Tags::Description& tags, std::string_view name, int64_t parentID)
{
    for (const auto& group : tags.groups)
        if (group->name == name && (group->parentID ? *group->parentID == parentID : parentID < 0))
            return group->tagGroupID;
    if (const ZQ_Tags::TagGroup* group = tags.findGroupByAltName(std::string(name))) return group->tagGroupID;
    return std::nullopt;
}

std::string droppedKey(std::string_view category, std::string_view subCategory, std::string_view value)
{
    std::string key(category);
    key += ':';
    if (!subCategory.empty())
    {
        key += subCategory;
        key += ':';
    }
    key += value;
    return key;
}
} // namespace

std::map<std::string, int>& droppedTagCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

PresetParseDelegate::PresetParseDelegate(const ZQ_Tags::Description& tags, PresetScanRecord& record)
    : tags(tags), record(record)
{
}

void PresetParseDelegate::favourites(int)
{
    throw std::runtime_error("favourties can't be defined in presets");
}

void PresetParseDelegate::category(std::string_view name)
{
    currentCategory = {};
    currentSubCategory = {};
    if (name == "Author")
        keyKind = kAuthor;
    else if (name == "Usage")
        keyKind = kUsage;
    else if (name == "Description")
        keyKind = kDescription;
    else if (name == "Bank")
        keyKind = kBank;
    else
    {
        keyKind = kTagCategory;
        if (const std::optional<int64_t> group = findGroup(tags, name, -1))
            currentCategory = {*group, true};
        else
            ZQ_STD::logPrintf("error: tag-category %s not in definition file!\n", std::string(name).c_str());
    }
}

void PresetParseDelegate::subCategory(std::string_view category, std::string_view subCategory,
                                      std::optional<std::string_view>)
{
    const std::optional<int64_t> group = findGroup(tags, category, -1);
    if (!group)
        ZQ_STD::logPrintf("error: tag list has not tag-category with name %s requested by %s\n",
                          std::string(category).c_str(), std::string(subCategory).c_str());
    else if (!currentCategory.found || *group != currentCategory.tagGroupID)
        throw std::runtime_error("error: tag list category set to different category");
    const std::optional<int64_t> sub =
        findGroup(tags, subCategory, currentCategory.found ? currentCategory.tagGroupID : -1);
    currentSubCategory = sub ? CurrentGroup{*sub, true} : CurrentGroup{};
}

void PresetParseDelegate::tag(std::string_view category, std::string_view subCategory, std::string_view text,
                              std::optional<std::string_view>, int encoding)
{
    if (keyKind == kNoKey) throw std::runtime_error("no tag type set");
    if (keyKind == kTagCategory)
        addTag(category, subCategory, text);
    else
        storeText(text, encoding);
}

void PresetParseDelegate::storeText(std::string_view text, int encoding)
{
    const std::string converted = ZQ_STD::toUtf8(text.data(), text.size(), encoding);
    std::string value = ZQ_STD::unescapeString(converted.c_str(), converted.size());
    switch (keyKind)
    {
    case kAuthor:
        if (value == "[no Author]")
        {
            ZQ_STD::logPrintf("[unknown] author name found.");
            value.clear();
        }
        record.author = std::move(value);
        break;
    case kUsage:
        record.usage = std::move(value);
        break;
    case kDescription:
        record.description = std::move(value);
        break;
    case kBank:
        if (value == "[no Bank]")
        {
            ZQ_STD::logPrintf("[no bank] bank name found.");
            value.clear();
        }
        record.bank = std::move(value);
        break;
    default:
        break;
    }
}

void PresetParseDelegate::addTag(std::string_view category, std::string_view subCategory,
                                 std::string_view value)
{
    const CurrentGroup& current = currentSubCategory.found ? currentSubCategory : currentCategory;
    if (!current.found) return;
    const ZQ_Tags::TagGroup* group = tags.findGroupByID(current.tagGroupID);
    const ZQ_Tags::Tag* found = nullptr;
    if (group)
    {
        const std::string name(value);
        const auto exact = std::find_if(group->tags.begin(), group->tags.end(),
                                        [&](const ZQ_Tags::Tag& tag) { return tag.name == name; });
        found = exact != group->tags.end() ? &*exact : group->findTagByAltName(name, std::strcmp);
    }
    if (!found)
    {
        ++droppedTagCounts()[droppedKey(category, subCategory, value)];
        return;
    }
    if (std::find(record.tags.begin(), record.tags.end(), found->tagID) != record.tags.end())
    {
        const std::string line = fmt::format(
            "Tag '{}' found twice in meta data of '{}/{}'. Will merge tags in database.",
            droppedKey(category, subCategory, value), record.directory, record.file.filename().string());
        ZQ_STD::writeLogText(line.c_str(), line.size());
        return;
    }
    record.tags.push_back(found->tagID);
}
} // namespace ZQ_Presets

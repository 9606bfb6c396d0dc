// The preset tagger's press: the click rules on the shown tags and their database steps.
#include "gui/presets/ZQ_View_PresetTagger.h"

#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>

namespace
{
// The current preset's database entry, when the list has a database that knows the preset.
struct PresetEntry
{
    ModulePresetList* list = nullptr;
    ZQ_Presets::Database* database = nullptr;
    int64_t presetID = 0;

    explicit operator bool() const { return database != nullptr; }
};

PresetEntry currentEntry(ModulePresetList* list)
{
    if (!list || !list->getDatabase() || !list->getCurrentPresetID()) return {};
    return {list, list->getDatabase().get(), *list->getCurrentPresetID()};
}
} // namespace

void ZQ_View_PresetTagger::take(int64_t tagID)
{
    if (const auto at = std::find(presetTags.begin(), presetTags.end(), tagID); at != presetTags.end())
        presetTags.erase(at);
}

void ZQ_View_PresetTagger::put(int64_t tagID)
{
    presetTags.push_back(tagID);
}

void ZQ_View_PresetTagger::afterTagEdit(int64_t tagID)
{
    const PresetEntry entry = currentEntry(presetList());
    if (!entry) return;
    entry.list->writeMetaDataOfPreset(entry.presetID);
    entry.list->updateTagTextParameter(tagID);
    ZQ_Presets::Database* database = entry.database;
    database->getImpl().forEachDelegate([database](ZQ_Presets::DatabaseUpdatesDelegate& delegate)
                                        { delegate.favouritesChanged(database); });
}

void ZQ_View_PresetTagger::addTag(int64_t tagID)
{
    const PresetEntry entry = currentEntry(presetList());
    if (!entry) return;
    if (entry.database->getImpl().addTag(entry.presetID, tagID))
        afterTagEdit(tagID);
    else
        rejectTag(tagID);
}

void ZQ_View_PresetTagger::removeTag(int64_t tagID)
{
    const PresetEntry entry = currentEntry(presetList());
    if (!entry) return;
    entry.database->getImpl().removeTag(entry.presetID, tagID);
    afterTagEdit(tagID);
}

void ZQ_View_PresetTagger::removeTagOnly(int64_t tagID)
{
    if (const PresetEntry entry = currentEntry(presetList())) entry.database->getImpl().removeTag(entry.presetID, tagID);
}

bool ZQ_View_PresetTagger::clearSpecificTags(bool plainRemoval)
{
    const std::vector<const ZQ_Tags::TagGroup*> subs = subCategories();
    if (selectedSubCategory < 0 || size_t(selectedSubCategory) >= subs.size()) return false;
    const std::vector<ZQ_Tags::Tag>& tags = subs[size_t(selectedSubCategory)]->tags;
    bool taken = false;
    for (size_t j = 1; j < tags.size(); ++j)
    {
        const int64_t specific = tags[j].tagID;
        if (!isShownSet(specific)) continue;
        take(specific);
        taken = true;
        if (plainRemoval)
            removeTagOnly(specific);
        else
            removeTag(specific);
    }
    return taken;
}

void ZQ_View_PresetTagger::pressCell(int32_t index)
{
    if (subCategoryMode && index != selectedSubCategory)
    {
        selectedSubCategory = index;
        return;
    }
    const int64_t tag = cellTag(index);
    if (tag == noTag) return;
    if (!isShownSet(tag))
    {
        if (!(subCategoryMode && clearSpecificTags(false)))
        {
            put(tag);
            if (group->mode == 1)
            {
                const int64_t partner = (tag & 1) != 0 ? tag - 1 : tag + 1;
                if (isShownSet(partner))
                {
                    take(partner);
                    removeTagOnly(partner);
                }
            }
            addTag(tag);
        }
    }
    else
    {
        take(tag);
        if (subCategoryMode) clearSpecificTags(true);
        removeTag(tag);
    }
    std::sort(presetTags.begin(), presetTags.end());
}

void ZQ_View_PresetTagger::pressSubCategoryTag(const ZQ_Tags::TagGroup& subCategory, int32_t index)
{
    const int64_t first = subCategory.tags.front().tagID;
    const bool firstWasSet = isShownSet(first);
    const int64_t tag = subCategory.tags[size_t(index) + 1].tagID;
    if (!isShownSet(tag))
    {
        put(tag);
        if (firstWasSet)
        {
            take(first);
            removeTagOnly(first);
        }
        addTag(tag);
        std::sort(presetTags.begin(), presetTags.end());
        return;
    }
    take(tag);
    removeTag(tag);
    const bool specificLeft = std::any_of(subCategory.tags.begin() + 1, subCategory.tags.end(),
                                          [this](const ZQ_Tags::Tag& each) { return isShownSet(each.tagID); });
    if (specificLeft) return;
    put(first);
    std::sort(presetTags.begin(), presetTags.end());
    addTag(first);
}

bool ZQ_View_PresetTagger::mouseDown(ZQ_Point point, int32_t)
{
    resolvePendingGroup();
    if (!group)
    {
        redraw();
        return false;
    }
    const int32_t count = cellCount();
    for (int32_t i = 0; i < count; ++i)
        if (cellRect(0, i).contains(point))
        {
            pressCell(i);
            break;
        }
    const std::vector<const ZQ_Tags::TagGroup*> subs = subCategories();
    if (subCategoryMode && selectedSubCategory >= 0 && size_t(selectedSubCategory) < subs.size() &&
        !subs[size_t(selectedSubCategory)]->tags.empty())
    {
        const ZQ_Tags::TagGroup& sub = *subs[size_t(selectedSubCategory)];
        for (int32_t j = 0; j + 1 < int32_t(sub.tags.size()); ++j)
            if (cellRect(1, j).contains(point))
            {
                pressSubCategoryTag(sub, j);
                break;
            }
    }
    redraw();
    return false;
}

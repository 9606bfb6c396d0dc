// The preset tagger's description, properties, group, port and cell geometry.
#include "gui/presets/ZQ_View_PresetTagger.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Messages.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewMan.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t taggerTextTypes[] = {ZQ_PARAM_TEXT};
constexpr ZQ_PortDefinition presetTaggerPorts[] = {{0, "meta text", 1, taggerTextTypes}};
constexpr char presetTaggerColours[5][32] = {"Background", "Border", "Text", "BackSelect", "TextSelect"};

// The meta-text keys and the groups they show; the last key a parameter matches wins.
constexpr const char* groupKeys[3][2] = {{"MetaCat", "Categories"}, {"MetaF", "Features"}, {"MetaCha", "Character"}};

float floorToGrid(float value)
{
    return std::floor(value * 20.0f) * 0.05f;
}

// The key and then the alias keys of the parameter.
bool hasKey(const ZQ_ParameterInfo& parameter, const char* wanted)
{
    const char* end = parameter.key + sizeof parameter.key;
    for (const char* key = parameter.key; key < end && *key; key += strnlen(key, size_t(end - key)) + 1)
        if (std::strncmp(key, wanted, size_t(end - key)) == 0) return true;
    return false;
}
} // namespace

const ZQ_PropertyRow ZQ_View_PresetTagger::propertyRows[] = {
    ZQ_Property::include(ZQ_FontControl::properties),
    ZQ_Property::record<&ZQ_View_PresetTagger::arrowWidth>("ArrowWidth", 5, 40, 20, 1),
    ZQ_Property::record<&ZQ_View_PresetTagger::rows>("Rows", minRows, maxRows, 10, 1),
};

const ZQ_ControlDescription ZQ_View_PresetTagger::description = ZQ_ControlDescription("PresetTagger", 64, 12, 0x1100)
                                                                    .withPorts(presetTaggerPorts)
                                                                    .withColours(presetTaggerColours)
                                                                    .withProperties(propertyRows);

ZQ_View_PresetTagger::ZQ_View_PresetTagger(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    setGroup("Categories");
    // Whatever that group asked for, a new tagger starts with these.
    arrowWidth = 20.0f;
    rows = 10;
    selectedSubCategory = -1;
}

ZQ_View_PresetTagger::~ZQ_View_PresetTagger()
{
    setGroup({});
}

const ZQ_Tags::Description* ZQ_View_PresetTagger::tagModel() const
{
    return viewMan ? static_cast<const ZQ_Tags::Description*>(viewMan->getPresetsBrowserData()) : nullptr;
}

ModulePresetList* ZQ_View_PresetTagger::presetList() const
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    return bridge ? dynamic_cast<ModulePresetList*>(bridge->findPresetList("Presets")) : nullptr;
}

std::vector<const ZQ_Tags::TagGroup*> ZQ_View_PresetTagger::subCategories() const
{
    const ZQ_Tags::Description* tags = tagModel();
    return tags && group ? tags->getSubCategories(*group) : std::vector<const ZQ_Tags::TagGroup*>{};
}

void ZQ_View_PresetTagger::setGroup(const std::string& name)
{
    ModulePresetList* list = presetList();
    const ZQ_Tags::Description* tags = list && list->getDatabase() ? tagModel() : nullptr;
    pendingGroup = tags ? std::string() : name;
    if (!tags) return;
    if (name.empty())
    {
        group = nullptr;
        selectedSubCategory = -1;
        return;
    }
    cells.clear();
    group = tags->findGroupByName(name, std::strcmp);
    selectedSubCategory = -1;
    if (!group) return;
    const int32_t n = tags->countEntries(*group);
    size_t f = 0;
    const std::vector<const ZQ_Tags::TagGroup*> subs = tags->getSubCategories(*group);
    for (const ZQ_Tags::TagGroup* sub : subs)
        f = std::max(f, sub->tags.size());
    if (f <= 1)
        subCategoryMode = false;
    else if (tags->displaysGroups)
    {
        subCategoryMode = true;
        // Both columns fit.
        rows = std::max({rows, n, int32_t(f) - 1});
    }
    else
        for (const ZQ_Tags::TagGroup* sub : subs)
            for (const ZQ_Tags::Tag& tag : sub->tags)
                cells.push_back(tag.tagID);
}

void ZQ_View_PresetTagger::resolvePendingGroup()
{
    if (pendingGroup.empty() || !tagModel()) return;
    setGroup(std::string(pendingGroup));
    const ZQ_ParameterInfo* parameter = group ? getParamInfo(0) : nullptr;
    if (const void* text = parameter ? getParameterValuePtr(0) : nullptr)
        readTagsFromText(static_cast<const char*>(text), size_t(std::max(parameter->maxValue, 0.0f)));
}

void ZQ_View_PresetTagger::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_DatabaseReady)
    {
        resolvePendingGroup();
        redraw();
    }
    ZQ_KitControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_PresetTagger::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter)
        for (const auto& [key, groupName] : groupKeys)
            if (hasKey(*parameter, key)) setGroup(groupName);
    ZQ_KitControl::connectParameterPort(port, parameter);
}

void ZQ_View_PresetTagger::setParameterValue(int32_t port, const void* value)
{
    ZQ_KitControl::setParameterValue(port, value);
    resolvePendingGroup();
    const ZQ_ParameterInfo* parameter = getParamInfo(0);
    readTagsFromText(static_cast<const char*>(value), parameter ? size_t(std::max(parameter->maxValue, 0.0f)) : 0);
}

void ZQ_View_PresetTagger::readTagsFromText(const char* text, size_t size)
{
    const ZQ_Tags::Description* tags = tagModel();
    if (!group || !tags) return;
    presetTags.clear();
    // The parameter's bytes need not end within its size.
    const std::string words = text ? std::string(text, strnlen(text, size)) : std::string();
    if (!words.empty()) presetTags = tags->findTagsMatching(words, *group);
    redraw();
}

void ZQ_View_PresetTagger::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    ZQ_KitControl::setVisible(show, mask, siblingsToo);
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (subCategoryMode && root) root->broadcast(0, ZQ_Message_TaggerShown, isVisible() ? 1 : 0, this);
}

void ZQ_View_PresetTagger::rejectTag(int64_t tagID)
{
    if (const auto at = std::find(presetTags.begin(), presetTags.end(), tagID); at != presetTags.end())
        presetTags.erase(at);
    if (viewMan)
        viewMan->queueMessageBox("Tag could not be set.", "Preset exceeded maximum number of category tags.");
}

bool ZQ_View_PresetTagger::isShownSet(int64_t tagID) const
{
    return std::find(presetTags.begin(), presetTags.end(), tagID) != presetTags.end();
}

bool ZQ_View_PresetTagger::holdsShownTag(const ZQ_Tags::TagGroup& subCategory) const
{
    return std::any_of(subCategory.tags.begin(), subCategory.tags.end(),
                       [this](const ZQ_Tags::Tag& tag) { return isShownSet(tag.tagID); });
}

// ---------------------------------------------------------------------------------------------
// Cells

int32_t ZQ_View_PresetTagger::cellCount() const
{
    if (!cells.empty()) return int32_t(cells.size());
    const ZQ_Tags::Description* tags = tagModel();
    return tags && group ? tags->countEntries(*group) : 0;
}

int64_t ZQ_View_PresetTagger::cellTag(int32_t index) const
{
    if (index < 0) return noTag;
    if (!cells.empty()) return size_t(index) < cells.size() ? cells[size_t(index)] : noTag;
    if (!group) return noTag;
    if (!group->tags.empty()) return size_t(index) < group->tags.size() ? group->tags[size_t(index)].tagID : noTag;
    const std::vector<const ZQ_Tags::TagGroup*> subs = subCategories();
    if (size_t(index) >= subs.size() || subs[size_t(index)]->tags.empty()) return noTag;
    return subs[size_t(index)]->tags.front().tagID;
}

std::string ZQ_View_PresetTagger::cellText(int32_t index) const
{
    if (!cells.empty())
    {
        const ZQ_Tags::Description* tags = tagModel();
        const int64_t tagID = cellTag(index);
        const ZQ_Tags::TagGroup* owner = tags ? tags->owningGroup(tagID) : nullptr;
        const ZQ_Tags::Tag* tag = owner ? owner->findTagByID(tagID) : nullptr;
        if (!tag) return {};
        return tag->altNames.empty() ? tag->name : tag->altNames.front();
    }
    if (!group || index < 0) return {};
    if (!group->tags.empty()) return size_t(index) < group->tags.size() ? group->tags[size_t(index)].name : "";
    const std::vector<const ZQ_Tags::TagGroup*> subs = subCategories();
    if (size_t(index) >= subs.size() || subs[size_t(index)]->tags.empty()) return {};
    return subs[size_t(index)]->tags.front().name;
}

std::string ZQ_View_PresetTagger::subCategoryTagText(int32_t subCategory, int32_t index) const
{
    const std::vector<const ZQ_Tags::TagGroup*> subs = subCategories();
    if (subCategory < 0 || size_t(subCategory) >= subs.size() || index < 0) return {};
    const std::vector<ZQ_Tags::Tag>& tags = subs[size_t(subCategory)]->tags;
    return size_t(index) + 1 < tags.size() ? tags[size_t(index) + 1].name : "";
}

ZQ_Rect ZQ_View_PresetTagger::cellRect(int32_t column, int32_t index) const
{
    const float x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    const int32_t rowCount = std::max(rows, 1);
    int32_t row = 0;
    float cellWidth = 0.0f, cellX = x;
    if (subCategoryMode)
    {
        row = index;
        cellWidth = (w - arrowWidth) / 2.0f;
        cellX = x + float(column) * cellWidth + (column == 1 ? arrowWidth : 0.0f);
    }
    else if (group && group->mode == 1)
    {
        row = index / 2;
        cellWidth = w / 2.0f;
        cellX = x + float(index % 2) * cellWidth;
    }
    else
    {
        const int32_t columns = cellCount() / rowCount + 1;
        row = index % rowCount;
        cellWidth = w / float(columns);
        cellX = x + float(index / rowCount) * cellWidth;
    }
    return {floorToGrid(cellX), floorToGrid(y + float(row) * h / float(rowCount)), floorToGrid(cellWidth),
            floorToGrid(h / float(rowCount))};
}

// The preset inspector's tag menu: removing the pressed tag, a search of the preset's tags, and one
// checkable entry per tag of the pressed section's group. Every edit goes to the database, the preset
// file and the group's meta parameter at once; the next layout pass writes the group's tag text to its
// port.
#include "gui/presets/ZQ_View_PresetInspector.h"

#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_Menu.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/any.hpp>
#include <fmt/format.h>

#include <algorithm>

namespace
{
std::optional<int64_t> userValue(const ZQ_UserDataMixIn& item, const char* key)
{
    const boost::any value = item.getUserData(key);
    if (const auto* number = boost::any_cast<int64_t>(&value)) return *number;
    return std::nullopt;
}

// The meta data's tags of the group, or null.
const std::vector<int64_t>* heldTags(const PresetMetaData* metaData, int64_t groupID)
{
    if (!metaData) return nullptr;
    const auto found = metaData->tags.find(groupID);
    return found == metaData->tags.end() ? nullptr : &found->second;
}
} // namespace

ZQ_View_MouseDelegate::Answer ZQ_View_PresetInspector::delegateMouseDown(ZQ_ViewControl* control, ZQ_Point point,
                                                                         int32_t modifiers)
{
    // Headers hand over their right presses only; a left press on a tag button does nothing.
    if (dynamic_cast<ZQ_View_Header*>(control)) return showContextMenu(control, point, modifiers);
    return {};
}

ZQ_View_MouseDelegate::Answer ZQ_View_PresetInspector::contextClick(ZQ_StateButton::Control& button, ZQ_Point point,
                                                                    int32_t modifiers)
{
    return showContextMenu(&button, point, modifiers);
}

ZQ_View_MouseDelegate::Answer ZQ_View_PresetInspector::showContextMenu(ZQ_ViewControl* item, ZQ_Point point,
                                                                       int32_t modifiers)
{
    if (auto* button = dynamic_cast<ZQ_StateButton::Control*>(item))
    {
        showTagMenu(point, modifiers, button->caption, userValue(*button, "TagID"),
                    userValue(*button, "TagGroupID").value_or(noTag));
        return {true, false};
    }
    const bool isTagSection = item && std::find(std::begin(tagSections), std::end(tagSections), item) != std::end(tagSections);
    if (!isTagSection) return {};
    const auto* header = static_cast<ZQ_View_Header*>(item);
    showTagMenu(point, modifiers, {}, std::nullopt, userValue(*header, "TagGroupID").value_or(noTag));
    return {true, false};
}

bool ZQ_View_PresetInspector::showTagMenu(ZQ_Point point, int32_t modifiers, const std::string& caption,
                                          std::optional<int64_t> pressedTag, int64_t groupID)
{
    ModulePresetList* list = presetList();
    if (!viewMan || !list || !list->getCurrentPresetID()) return false;
    ZQ_Menu::Menu menu(viewMan);
    const bool enabled = list->isDatabaseReady();
    if (pressedTag)
    {
        const int64_t tag = *pressedTag;
        menu.addActionCopy(fmt::format("Remove Tag '{tagName}'", fmt::arg("tagName", caption)),
                           [this, tag] { removeTag(tag); })
            ->setEnabled(enabled);
        menu.addSeparator();
    }
    menu.addActionCopy("Create Search from Tags",
                       [this]
                       {
                           createSearchFromTags();
                           if (viewMan) viewMan->setActiveControl(nullptr);
                       })
        ->setEnabled(enabled);
    menu.addSeparator();

    const std::unique_ptr<PresetMetaData> metaData = readStoredMetaData(*list);
    const ZQ_Tags::Description* tags = tagModel();
    const ZQ_Tags::TagGroup* group = tags ? tags->findGroupByID(groupID) : nullptr;
    if (group)
    {
        const std::vector<const ZQ_Tags::TagGroup*> subs = tags->getSubCategories(*group);
        if (subs.empty())
            addTagItems(menu, *tags, metaData.get(), group->tagGroupID, enabled, false);
        for (const ZQ_Tags::TagGroup* sub : subs)
        {
            if (!tags->displaysGroups)
            {
                addTagItems(menu, *tags, metaData.get(), sub->tagGroupID, enabled, true);
                continue;
            }
            const std::vector<int64_t>* held = heldTags(metaData.get(), sub->tagGroupID);
            const size_t count = held ? held->size() : 0;
            ZQ_Menu::Menu* subMenu = menu.addSubMenu(sub->name + " (" + std::to_string(count) + ")");
            addTagItems(*subMenu, *tags, metaData.get(), sub->tagGroupID, enabled, false);
        }
    }
    return viewMan->popupMenuAt(point, modifiers, menu, this);
}

void ZQ_View_PresetInspector::addTagItems(ZQ_Menu::Menu& menu, const ZQ_Tags::Description& tags,
                                          const PresetMetaData* metaData, int64_t groupID, bool enabled,
                                          bool alternativeNames)
{
    const ZQ_Tags::TagGroup* group = tags.findGroupByID(groupID);
    if (!group) return;
    const std::vector<int64_t>* held = heldTags(metaData, groupID);
    for (const ZQ_Tags::Tag& tag : group->tags)
    {
        const bool checked = held && std::find(held->begin(), held->end(), tag.tagID) != held->end();
        const std::string& text = alternativeNames && !tag.altNames.empty() ? tag.altNames.front() : tag.name;
        const int64_t tagID = tag.tagID;
        ZQ_Menu::Action* action =
            checked ? menu.addActionCopy(text, [this, tagID] { removeTag(tagID); })
                    : menu.addActionCopy(text, [this, tagID] { setTag(tagID); });
        action->setCheckable(true);
        action->setChecked(checked);
        action->setEnabled(enabled && metaData);
    }
}

void ZQ_View_PresetInspector::removeTag(int64_t tagID)
{
    ModulePresetList* list = presetList();
    const std::optional<int64_t> presetID = list ? list->getCurrentPresetID() : std::nullopt;
    if (!presetID) return;
    writing = true;
    guarded("removing a tag",
            [&]
            {
                const std::shared_ptr<ZQ_Presets::Database>& database = list->getDatabase();
                if (database) database->getImpl().removeTag(*presetID, tagID);
                list->writeMetaDataOfPreset(*presetID);
                list->updateTagTextParameter(tagID);
                if (database)
                    database->getImpl().forEachDelegate(
                        [&](ZQ_Presets::DatabaseUpdatesDelegate& delegate) { delegate.favouritesChanged(database.get()); });
            });
    writing = false;
    refreshRequested = true;
    pendingTag = tagID;
}

void ZQ_View_PresetInspector::setTag(int64_t tagID)
{
    ModulePresetList* list = presetList();
    const std::optional<int64_t> presetID = list ? list->getCurrentPresetID() : std::nullopt;
    if (!presetID) return;
    writing = true;
    guarded("setting a tag", [&] { list->setCategoryTag(*presetID, tagID, 2); });
    writing = false;
    refreshRequested = true;
    pendingTag = tagID;
}

void ZQ_View_PresetInspector::pushGroupTagText(int64_t tagID)
{
    ModulePresetList* list = presetList();
    const ZQ_Tags::Description* tags = tagModel();
    if (!list || !tags || !list->isDatabaseReadable()) return;
    const ZQ_Tags::TagGroup* group = tags->owningGroup(tagID);
    if (!group) return;
    const std::unique_ptr<PresetMetaData> metaData = readStoredMetaData(*list);
    if (!metaData) return;
    std::vector<int64_t> tagIDs;
    const auto append = [&](int64_t id)
    {
        if (const std::vector<int64_t>* held = heldTags(metaData.get(), id))
            tagIDs.insert(tagIDs.end(), held->begin(), held->end());
    };
    if (group->parentID)
    {
        for (const auto& sibling : tags->groups)
            if (sibling->parentID == group->parentID) append(sibling->tagGroupID);
    }
    else
        append(group->tagGroupID);
    const std::string text = tags->joinTagNames(tagIDs);
    const int32_t port = group->parentID ? portCategory : group->name == "Features" ? portFeatures : portCharacter;
    ParameterValueSet(port, text.c_str());
}

void ZQ_View_PresetInspector::createSearchFromTags()
{
    ModulePresetList* list = presetList();
    const std::optional<int64_t> presetID = list ? list->getCurrentPresetID() : std::nullopt;
    if (!presetID || !list->isDatabaseReadable()) return;
    const std::unique_ptr<PresetMetaData> metaData = readStoredMetaData(*list);
    if (!metaData) return;
    std::vector<int64_t> included;
    for (const auto& [groupID, groupTags] : metaData->tags)
        included.insert(included.end(), groupTags.begin(), groupTags.end());

    const ZQ_Tags::Description* tags = tagModel();
    const ZQ_Tags::TagGroup* lowest =
        tags && !metaData->tags.empty() ? tags->findGroupByID(metaData->tags.begin()->first) : nullptr;
    if (lowest && lowest->parentID && viewMan && viewMan->getRootControl())
        viewMan->getRootControl()->broadcast(0, ZQ_Message_SelectSubCategory, int32_t(lowest->tagGroupID),
                                             const_cast<char*>(list->getModuleShortName().c_str()));

    // The search's path clause covers the folder and everything below it.
    PresetFolder* root = list->getRootFolder();
    const std::string searchPath =
        root && list->getCurrentFolderPath() == root->getPath() ? std::string() : list->getCurrentFolderPath().getText();
    std::shared_ptr<ZQ_Presets::SearchItem> search;
    guarded("making a search",
            [&]
            {
                search = list->getDatabase()->getImpl().getSearchHistory()->addSearch({}, included, {}, std::nullopt,
                                                                                       searchPath);
            });
    if (!search || !root) return;
    PresetFolder* shown = root->findDescendant(
        [&](PresetFolder& folder)
        {
            const auto* searchFolder = dynamic_cast<PresetSearchItemFolder*>(&folder);
            return searchFolder && searchFolder->getItem() == search;
        });
    if (shown) list->setCurrentFolder(shown, true);
}

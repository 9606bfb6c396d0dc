/*
 * Lists presets by tag: one folder type for the presets that carry a given tag, another for those
 * without tags from the third group on. Counts and lists are queried below the list's display
 * root. For a drop, getDropFeedback counts how many presets would change and offers the operations
 * that fit, then acceptDrop acts on the operation found in the session's feedback, so that has to
 * be settled first. Changes go to the database through the list or its Impl, and removeFromItems
 * informs the delegates last.
 */
#include "presets/browser/PresetTagFolder.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "presets/browser/DatabaseFolderQueries.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_FolderSql.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>
#include <limits>

namespace
{
// A drop on the untagged folder removes tags from this ID upward; tags with lower IDs stay on the
// preset.
constexpr int64_t firstCategoryTagID = 10000;
// The untagged folder lists presets without a tag from the third group (IDs from 20000) on.
constexpr const char* untaggedCondition =
    "p.presetID NOT IN (SELECT DISTINCT m.presetID FROM tagMap m WHERE m.tagID > 19999 )";

// The dragged presets of a drop on a tag folder: the file list of the first item of the list's own
// clipboard type; none when there is none or it is promised.
std::optional<std::vector<boost::filesystem::path>> draggedPresetPaths(ZQ_DragDrop::Session& drop,
                                                                       ModulePresetList* list)
{
    // A result therefore also proves that the list and the drop's core exist, and callers use both
    // without testing them again.
    if (!list || !drop.getCore()) return std::nullopt;
    const ZQ_Clipboard::Item* item = firstFileItem(drop.getCore()->clipboard.items, list->getClipboardType());
    if (!item || item->promised) return std::nullopt;
    return pathsOf(*item);
}

// How many of the paths name presets of the database that pass the test.
int32_t countFoundPresets(const ZQ_Presets::Database::Impl& impl,
                          const std::vector<boost::filesystem::path>& paths,
                          const std::function<bool(int64_t)>& test)
{
    return int32_t(std::count_if(paths.begin(), paths.end(),
                                 [&](const boost::filesystem::path& path)
                                 {
                                     // A path that the database doesn't know counts as failing the
                                     // test.
                                     const std::optional<int64_t> presetID = impl.findPresetByPath(path);
                                     return presetID && test(*presetID);
                                 }));
}

std::string iconNamed(bool showIcons, const char* name)
{
    return showIcons ? name : "";
}
} // namespace

// The alternative name is used only when it is asked for and the tag has one; of several, the
// first is taken.
PresetTagFolder::PresetTagFolder(const ZQ_Tags::Tag& tag, bool useAltName)
    : PresetFolderWithCountInName(useAltName && !tag.altNames.empty() ? tag.altNames.front() : tag.name),
      tagID(tag.tagID)
{
}

ZQ_DragDrop::Feedback PresetTagFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = getModulePresetList();
    const std::optional<std::vector<Path>> paths = draggedPresetPaths(drop, list);
    if (!paths) return feedback;
    const int32_t count = list->countLibraryPaths(*paths, isQmpPresetFile);
    if (count == 0 || !list->isDatabaseReady()) return feedback;
    const ZQ_Presets::Database::Impl& impl = list->getDatabase()->getImpl();
    // Paths are not filtered by isQmpPresetFile here, unlike in count, so tagged can in principle
    // exceed count. The comparison with >= covers that and keeps count - tagged positive further
    // down.
    const int32_t tagged =
        countFoundPresets(impl, *paths, [&](int64_t presetID) { return impl.hasTag(presetID, tagID); });
    if (tagged >= count)
    {
        // No operation is offered, as nothing would change; the feedback only carries the
        // explanation.
        ZQ_DragDrop::chooseDropOperation(feedback, drop, 0, true);
        feedback.message = count == 1 ? "Preset has already Tag %1" : "Presets have already Tag %1";
        feedback.insert = getTitle();
        return feedback;
    }
    feedback.code += count - tagged;
    // Moving replaces the other tags of the same kind, and is offered only if none of the presets
    // has this tag yet. With 5 known presets of which 2 are tagged, code rises by 3 and only
    // copying is left.
    const uint32_t accepted = tagged > 0 ? uint32_t(ZQ_DragDrop::CopyInto)
                                         : uint32_t(ZQ_DragDrop::MoveInto | ZQ_DragDrop::CopyInto);
    const int32_t operation = ZQ_DragDrop::chooseDropOperation(feedback, drop, accepted, true);
    if (operation == ZQ_DragDrop::MoveInto || operation == ZQ_DragDrop::CopyInto)
    {
        feedback.message = operation == ZQ_DragDrop::MoveInto ? "Change Tag To %1" : "Add Tag %1";
        feedback.insert = getTitle();
    }
    return feedback;
}

void PresetTagFolder::removeTagsOfSameKind(const std::vector<Path>& paths)
{
    // The list and its database are used unchecked; acceptDrop tests both before it calls this.
    ZQ_Presets::Database::Impl& impl = getModulePresetList()->getDatabase()->getImpl();
    const ZQ_Tags::Description& tags = impl.getTagDescription();
    const ZQ_Tags::TagGroup* group = tags.owningGroup(tagID);
    // For a tag that belongs to no group there is no range to clear, so the presets keep their
    // other tags.
    if (!group) return;
    int64_t first = group->minTagID, last = group->maxTagID;
    // For a group with a parent, the range spans all groups under that parent, from the first
    // one's lowest ID to the last one's highest. Siblings 20000 to 20099 and 20100 to 20199 give
    // 20000 to 20199. This relies on tags.groups listing siblings in ascending order, and tags of
    // an unrelated group lying between them would go too.
    if (group->parentID)
    {
        // If no group matched, first would stay at the maximum and the range would be empty.
        first = std::numeric_limits<int64_t>::max();
        bool seen = false;
        for (const std::unique_ptr<ZQ_Tags::TagGroup>& sibling : tags.groups)
            if (sibling->parentID == group->parentID)
            {
                if (!seen) first = sibling->minTagID;
                last = sibling->maxTagID;
                seen = true;
            }
    }
    for (const Path& path : paths)
        if (isQmpPresetFile(path))
            if (const std::optional<int64_t> presetID = impl.findPresetByPath(path))
                impl.removeTagRange(*presetID, first, last);
}

bool PresetTagFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    ModulePresetList* list = getModulePresetList();
    const std::optional<std::vector<Path>> paths = draggedPresetPaths(drop, list);
    if (!paths || !list->getDatabase()) return false;
    // The old tags have to go before the new one is set: tagID lies in the cleared range, so the
    // reverse order would remove the tag just added. A copy skips this step and leaves the other
    // tags in place.
    if (drop.getCore()->feedback.operation == ZQ_DragDrop::MoveInto) removeTagsOfSameKind(*paths);
    return list->setCategoryTagForPaths(*paths, tagID) > 0;
}

void PresetTagFolder::removeFromItems(const std::vector<PresetListItem*>& items)
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !list->getDatabase()) return;
    // Copies: the delegates' rebuild at the end may destroy this folder and the items.
    const std::shared_ptr<ZQ_Presets::Database> database = list->getDatabase();
    const int64_t removed = tagID;
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    bool currentAffected = false;
    for (const PresetListItem* item : items)
    {
        // Items of other file types keep their tags in the database, though they are still passed
        // on to writeMetaDataOfItems.
        if (item->record->extension != ".qmp") continue;
        impl.removeTag(item->record->presetID, removed);
        // Remembers whether the list's current preset was among the items, so that its tag text is
        // updated once, after the loop.
        currentAffected = currentAffected || list->getCurrentPresetID() == item->record->presetID;
    }
    list->writeMetaDataOfItems(items);
    if (currentAffected) list->updateTagTextParameter(removed);
    // This comes last and uses only locals, because a delegate may rebuild the tree and destroy
    // this folder.
    impl.forEachDelegate([&](ZQ_Presets::DatabaseUpdatesDelegate& delegate)
                         { delegate.favouritesChanged(database.get()); });
}

std::string PresetTagFolder::getIconName(bool showIcons)
{
    return iconNamed(showIcons, "BrowserIcon-TagsFolder");
}

std::vector<PresetFolder*> PresetTagFolder::getChildren()
{
    std::vector<PresetFolder*> shown = PresetFolderWithCountInName::getChildren();
    // Subfolders without content are hidden from the result only; they stay in the tree and show
    // up again once they have content.
    std::erase_if(shown, [](PresetFolder* child) { return !child->hasContent(); });
    return shown;
}

int32_t PresetTagFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return 0;
    // The count uses the same tag, junk option and display root restriction as getPresets; change
    // them together, or the number in the name won't match the list.
    return countFolderQuery(
        list,
        ZQ_Presets::buildCountPresetsWithTagSql(tagID, list->option(PresetBrowserOptions::ShowJunk),
                                                list->displayRootRestriction()),
        "ERROR: could not count the presets of a tag folder - %s");
}

std::vector<PresetListItem> PresetTagFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return {};
    return listFolderQuery(list,
                           ZQ_Presets::buildPresetsWithTagSql(tagID,
                                                              list->option(PresetBrowserOptions::ShowJunk),
                                                              list->displayRootRestriction()),
                           this, "ERROR: could not list the presets of a tag folder - %s");
}

void PresetTagFolder::updatePath()
{
    PresetFolderWithCountInName::updatePath();
    markCountStale();
}

PresetUntaggedFolder::PresetUntaggedFolder(std::string name) : PresetFolderWithCountInName(std::move(name)) {}

ZQ_DragDrop::Feedback PresetUntaggedFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = getModulePresetList();
    const std::optional<std::vector<Path>> paths = draggedPresetPaths(drop, list);
    // The list can be used without a null test once paths is set, because draggedPresetPaths
    // returns none for a null list.
    if (!paths || list->countLibraryPaths(*paths, isQmpPresetFile) == 0 || !list->isDatabaseReadable())
        return feedback;
    const ZQ_Presets::Database::Impl& impl = list->getDatabase()->getImpl();
    const int32_t tagged = countFoundPresets(
        impl, *paths, [&](int64_t presetID) { return impl.countCategoryTags(presetID) > 0; });
    // If none of the presets has a category tag, there is nothing to remove and the drop is
    // refused.
    if (tagged == 0) return feedback;
    // Only the presets that would lose tags are counted: 4 dragged with 3 tagged add 3.
    feedback.code += tagged;
    ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
    feedback.message = "Remove All Tags";
    return feedback;
}

bool PresetUntaggedFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    ModulePresetList* list = getModulePresetList();
    const std::optional<std::vector<Path>> paths = draggedPresetPaths(drop, list);
    // The drop counts as accepted only when the list reports at least one change, so dropping
    // presets without such tags returns false.
    return paths && list->removeTagRangeForPaths(*paths, firstCategoryTagID,
                                                 std::numeric_limits<int32_t>::max(), true) > 0;
}

std::string PresetUntaggedFolder::getIconName(bool showIcons)
{
    return iconNamed(showIcons, "BrowserIcon-UntaggedFolder");
}

int32_t PresetUntaggedFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    // The condition has no "?" placeholder, hence the empty list of values; getPresets passes the
    // same pair, which keeps count and list in step.
    return list ? int32_t(list->countFolderPresets(untaggedCondition, {}, list->displayRootRestriction()))
                : 0;
}

std::vector<PresetListItem> PresetUntaggedFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return {};
    return convertRecordsToItems(
        list->queryFolderPresets(untaggedCondition, {}, list->displayRootRestriction()), this);
}

void PresetUntaggedFolder::updatePath()
{
    PresetFolderWithCountInName::updatePath();
    // The count shown in the name is only marked as outdated here; no query is run in this method.
    markCountStale();
}

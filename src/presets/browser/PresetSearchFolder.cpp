/*
 * Shows a shared SearchList as a folder with one child per search, where each child runs its
 * search's query to count or list presets. Commands and renames change the SearchList, not the
 * tree; the children are then rebuilt from the list, either directly by the parent or through the
 * database's notifySearchesChanged. That notification can destroy the very child that sent it, so
 * the methods that send it first copy what they need afterwards into locals.
 */
#include "presets/browser/PresetSearchFolder.h"

#include "formats/common/ZQ_IViewMan.h"
#include "presets/browser/DatabaseFolderQueries.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SearchList.h"

namespace
{
constexpr int32_t savedSearchesKind = 0;
constexpr int32_t searchHistoryKind = 1;

// The statement of the search on the list's database, below its display root and, when the display
// root is a tag folder, with its tag.
ZQ_Sqlite::BoundQuery searchStatement(ModulePresetList& list, const ZQ_Presets::SearchQuery& query,
                                      bool select)
{
    const ZQ_Tags::Description& tags = list.getDatabase()->getImpl().getTagDescription();
    PresetFolder* displayRoot = list.getDisplayRootFolder();
    // Without a display root folder, or when it has no tag, the search is not narrowed by a tag.
    const std::optional<int64_t> rootTag = displayRoot ? displayRoot->getTagID() : std::nullopt;
    const std::optional<std::string> path = list.getDisplayRootPath().getText();
    const bool showJunk = list.option(PresetBrowserOptions::ShowJunk);
    // Both statements get the same arguments, so the number shown and the presets listed follow
    // the same restrictions.
    return select ? query.buildSelectSql(tags, rootTag, path, showJunk)
                  : query.buildCountSql(tags, rootTag, path, showJunk);
}
} // namespace

// The title is read before the pointer is moved, because the base class is initialized ahead of
// the members.
PresetSearchFolder::PresetSearchFolder(std::shared_ptr<ZQ_Presets::SearchList> searchList, int32_t kind)
    : PresetFolder(searchList->getTitle()), searchList(std::move(searchList)), kind(kind)
{
    // The parameter of the same name is empty after the move, so this-> is needed to reach the
    // member.
    commands = this->searchList->getCommands();
    needsRefresh = true;
    dragEnabled = false;
}

std::string PresetSearchFolder::getIconName(bool showIcons)
{
    if (!showIcons) return {};
    if (kind == searchHistoryKind) return "BrowserIcon-SearchFolder";
    if (kind == savedSearchesKind) return "BrowserIcon-SavedSearch";
    return {};
}

int32_t PresetSearchFolder::countPresets()
{
    return int32_t(searchList->getItems().size());
}

bool PresetSearchFolder::hasContent()
{
    return !searchList->getItems().empty();
}

void PresetSearchFolder::performAction(const std::string& action, const std::vector<std::string>&)
{
    // The children are rebuilt only when the list reports that it ran the command; no notification
    // is sent from here.
    if (searchList->runCommand(action)) rebuildChildren();
}

void PresetSearchFolder::rebuildChildren()
{
    // The old child folders are dropped, not reused, so pointers to them must not be kept across a
    // rebuild.
    clearChildren();
    for (const std::shared_ptr<ZQ_Presets::SearchItem>& entry : searchList->getItems())
        addChild(std::make_unique<PresetSearchItemFolder>(entry));
}

// The ID serves as the folder name, so the path does not depend on what the search is called. The
// summary is read through this->item, since the parameter has been moved from by then; this relies
// on item being declared before summary.
PresetSearchItemFolder::PresetSearchItemFolder(std::shared_ptr<ZQ_Presets::SearchItem> item)
    : PresetFolderWithCountInName(std::to_string(item->ID)), item(std::move(item)), summary(this->item->name)
{
}

PresetSearchFolder* PresetSearchItemFolder::searchFolder() const
{
    // Null without a parent or under a parent of another type, so callers have to test the result
    // unless performAction has done so.
    return dynamic_cast<PresetSearchFolder*>(parent);
}

std::string PresetSearchItemFolder::getIconName(bool showIcons)
{
    // The parent knows the kind of search, so its icon is used for the child too.
    return parent ? parent->getIconName(showIcons) : std::string();
}

bool PresetSearchItemFolder::canRename()
{
    const PresetSearchFolder* folder = searchFolder();
    return folder && folder->getKind() == savedSearchesKind;
}

int32_t PresetSearchItemFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !list->isDatabaseReadable()) return 0;
    return countFolderQuery(list, searchStatement(*list, item->query, false),
                            "PresetSearch getPresetCount error:%s");
}

std::vector<PresetListItem> PresetSearchItemFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !list->isDatabaseReadable()) return {};
    return listFolderQuery(list, searchStatement(*list, item->query, true), this,
                           "PresetSearch getPresets error:%s");
}

void PresetSearchItemFolder::updatePath()
{
    PresetFolderWithCountInName::updatePath();
    refreshSummary();
}

void PresetSearchItemFolder::refreshSummary()
{
    ModulePresetList* list = getModulePresetList();
    // Only an unnamed search is described anew from its query; a named one keeps the name it was
    // built with.
    if (item->name.empty() && list && list->getDatabase())
        summary = item->query.describe(list->getDatabase()->getImpl().getTagDescription(), true);
    // The count is marked stale even when the summary stays the same, since the presets found may
    // have changed.
    markCountStale();
}

const std::string& PresetSearchItemFolder::getSummary()
{
    // The result is a reference, so the fallback text has to be static to outlive the call.
    static const std::string everything = "all presets";
    return summary.empty() ? everything : summary;
}

void PresetSearchItemFolder::rename(ZQ_IViewMan* viewMan, const std::string& newName)
{
    ModulePresetList* list = getModulePresetList();
    PresetSearchFolder* folder = searchFolder();
    if (!list || !folder || !viewMan || !list->isDatabaseReady()) return;
    ZQ_Presets::Database::Impl& impl = list->getDatabase()->getImpl();
    // The list renames its item; the folder's own name, the ID, is left alone. The notification
    // follows last, because the rebuild it sets off may destroy this folder.
    folder->getSearchList()->renameItem(*viewMan, item.get(), newName);
    impl.notifySearchesChanged();
}

const std::vector<std::string>& PresetSearchItemFolder::getCommands()
{
    static const std::vector<std::string> historyCommands{"Save Search"};
    static const std::vector<std::string> savedCommands{"Delete"};
    static const std::vector<std::string> none;
    const PresetSearchFolder* folder = searchFolder();
    if (!folder) return none;
    return folder->getKind() == searchHistoryKind ? historyCommands : savedCommands;
}

void PresetSearchItemFolder::performAction(const std::string& action, const std::vector<std::string>&)
{
    ModulePresetList* list = getModulePresetList();
    const PresetSearchFolder* folder = searchFolder();
    // saveSearch and deleteSearch use the list, the parent and the database without testing them
    // again, so they must be called only after these checks.
    if (!list || !folder || !list->isDatabaseReady()) return;
    if (action == "Save Search" && folder->getKind() == searchHistoryKind)
        saveSearch();
    else if (action == "Delete" && folder->getKind() == savedSearchesKind)
        deleteSearch();
}

void PresetSearchItemFolder::saveSearch()
{
    // Everything is held here: the notifications rebuild the search folders, this one among them.
    ModulePresetList* list = getModulePresetList();
    const std::shared_ptr<ZQ_Presets::Database> database = list->getDatabase();
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    const std::shared_ptr<ZQ_Presets::SearchList> history = searchFolder()->getSearchList();
    const std::shared_ptr<ZQ_Presets::SavedSearches> saved = impl.getSavedSearches();
    if (!saved) return;
    // The saved copy goes in first: when its insert fails the search stays in the history.
    auto kept = std::make_shared<ZQ_Presets::SearchItem>(*item);
    // The copy gets an ID that is free among the saved searches, since its history ID may already
    // be taken there.
    kept->ID = saved->nextFreeID();
    // Copied by value, because the history row is deleted by the old ID while the copy already has
    // its new one.
    const int64_t historyID = item->ID;
    if (!saved->insert(kept)) return;
    history->deleteItemRow(historyID);
    impl.notifySearchesChanged();
    // The rebuilt tree is searched for the folder that holds this same item. Comparing pointers is
    // exact where an ID is not: a history search and a saved one may share a number.
    PresetFolder* root = list->getRootFolder();
    if (PresetFolder* shown = root ? root->findDescendant(
                                         [&](PresetFolder& candidate)
                                         {
                                             const auto* folder =
                                                 dynamic_cast<PresetSearchItemFolder*>(&candidate);
                                             return folder && folder->item == kept;
                                         })
                                   : nullptr)
        list->setCurrentFolder(shown, true);
}

void PresetSearchItemFolder::deleteSearch()
{
    ModulePresetList* list = getModulePresetList();
    PresetSearchFolder* folder = searchFolder();
    const std::shared_ptr<ZQ_Presets::Database> database = list->getDatabase();
    folder->getSearchList()->deleteItemRow(item->ID);
    // This folder is gone after the notification; its parent stays.
    database->getImpl().notifySearchesChanged();
    // With searches left, the parent becomes the current folder; after the last one is deleted, no
    // folder is selected here.
    if (folder->getChildCount() > 0) list->setCurrentFolder(folder, true);
}

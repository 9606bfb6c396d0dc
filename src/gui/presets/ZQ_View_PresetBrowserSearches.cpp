// The preset browser's searches: the search field and the tag filter make and change the current search
// of the database's search history, a search folder chosen in the tree is taken over, and a search
// that left the history ends.
#include "gui/presets/ZQ_View_PresetBrowser.h"

#include "foundation/ZQ_Messages.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "presets/browser/DepthGuard.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <algorithm>

namespace
{
ZQ_Presets::SearchHistory* historyOf(ModulePresetList& list)
{
    return list.getDatabase() ? list.getDatabase()->getImpl().getSearchHistory().get() : nullptr;
}

// By the item itself: the saved searches count their IDs apart from the history.
bool holds(const ZQ_Presets::SearchList* searches, const std::shared_ptr<ZQ_Presets::SearchItem>& search)
{
    if (!searches) return false;
    const std::vector<std::shared_ptr<ZQ_Presets::SearchItem>>& items = searches->getItems();
    return std::find(items.begin(), items.end(), search) != items.end();
}

// Delivers the message to every control below the first one, depth first.
void sendToSubtree(ZQ_ViewControl* first, ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
    {
        control->receiveMessage(sender, message, param, data);
        sendToSubtree(control->getFirstChildControl(), sender, message, param, data);
    }
}
} // namespace

std::optional<std::string> ZQ_View_PresetBrowser::searchPath() const
{
    const ModulePresetList* list = presetList();
    PresetFolder* root = list ? list->getRootFolder() : nullptr;
    if (!root) return std::nullopt;
    // A stored path covers the folder and everything below it.
    const ZQ_Presets::BrowserPath& path = list->getDisplayRootPath();
    if (path.empty() || path == root->getPath()) return std::nullopt;
    return path.getText();
}

void ZQ_View_PresetBrowser::runSearch(const std::string& text, const std::vector<int64_t>& included,
                                      const std::vector<int64_t>& wholeGroups,
                                      const std::optional<std::string>& path)
{
    DepthGuard nesting(searchNesting);
    ModulePresetList* list = presetList();
    ZQ_Presets::SearchHistory* history = list && list->isDatabaseReadable() ? historyOf(*list) : nullptr;
    if (!history) return;
    std::shared_ptr<ZQ_Presets::SearchItem> made =
        history->addSearch(text, included, wholeGroups, std::nullopt, path.value_or(std::string()));
    if (!made) return;
    currentSearch = made;
    PresetFolder* root = list->getRootFolder();
    PresetFolder* shown = root ? root->findDescendant(
                                     [&made](PresetFolder& folder)
                                     {
                                         const auto* search = dynamic_cast<PresetSearchItemFolder*>(&folder);
                                         return search && search->getItem() == made;
                                     })
                               : nullptr;
    if (shown) list->setCurrentFolder(shown, true);
}

void ZQ_View_PresetBrowser::clearSearch()
{
    if (searchNesting > 0) return;
    ModulePresetList* list = presetList();
    ZQ_Presets::SearchHistory* history = list && list->isDatabaseReadable() ? historyOf(*list) : nullptr;
    // The search goes first, so that the history's news find no current search to end again.
    const std::shared_ptr<ZQ_Presets::SearchItem> ended = std::move(currentSearch);
    currentSearch.reset();
    searchFromFolder = false;
    // A saved search taken from the tree stays; only the history's own entry goes.
    if (ended && holds(history, ended) && history->deleteItemRow(ended->ID))
        list->getDatabase()->getImpl().notifySearchesChanged();
    if (ZQ_View_TagFilter* filter = children.tagFilterView)
    {
        filter->setLists({}, {});
        filter->clearSelectedSubCategory();
        filter->applySelection();
        filter->relayout();
    }
    if (children.searchTextInput) children.searchTextInput->clearText();
}

void ZQ_View_PresetBrowser::showSearchText()
{
    ModulePresetList* list = presetList();
    if (!children.searchTextInput || !currentSearch || !list || !list->getDatabase()) return;
    // The display root is the browser's to add again, so it stays out of the typed text.
    ZQ_Presets::SearchQuery query = currentSearch->query;
    query.searchPath.clear();
    const ZQ_Tags::Description& tags = list->getDatabase()->getImpl().getTagDescription();
    children.searchTextInput->setText(query.describe(tags, !searchMode).c_str());
}

std::vector<int64_t> ZQ_View_PresetBrowser::filterIncluded(bool searchOnly) const
{
    const ZQ_View_TagFilter* filter = children.tagFilterView;
    return filter && (searchMode || !searchOnly) ? filter->getIncludedTags() : std::vector<int64_t>{};
}

std::vector<int64_t> ZQ_View_PresetBrowser::filterWholeGroups(bool searchOnly) const
{
    const ZQ_View_TagFilter* filter = children.tagFilterView;
    return filter && (searchMode || !searchOnly) ? filter->getWholeGroups() : std::vector<int64_t>{};
}

void ZQ_View_PresetBrowser::showSearchInFilter()
{
    ZQ_View_TagFilter* filter = children.tagFilterView;
    if (!filter || !currentSearch) return;
    filter->setLists(currentSearch->query.tagsIncluded, currentSearch->query.allInGroup);
    filter->applySelection();
    filter->relayout();
}

void ZQ_View_PresetBrowser::textInputEnded(ZQ_View_TextInput* input, const char* typed, bool cancelled)
{
    if (input != children.searchTextInput) return;
    const std::string text = typed ? typed : "";
    ModulePresetList* list = presetList();
    if (!currentSearch)
    {
        const bool filterChosen = !filterIncluded(false).empty() && !filterWholeGroups(false).empty();
        if (filterChosen || !cancelled)
            runSearch(text, filterIncluded(false), filterWholeGroups(false), searchPath());
    }
    else if (searchFromFolder)
    {
        searchFromFolder = false;
        runSearch(text, filterIncluded(true), filterWholeGroups(true), searchPath());
    }
    else if (list)
    {
        ZQ_Presets::SearchHistory* history = list->isDatabaseReadable() ? historyOf(*list) : nullptr;
        if (history)
            history->modify(*currentSearch, text, filterIncluded(true), filterWholeGroups(true),
                            searchPath().value_or(std::string()));
        list->reloadCurrentFolder(true);
    }
    showSearchText();
    showSearchInFilter();
}

void ZQ_View_PresetBrowser::tagFilterChanged(const std::vector<int64_t>& includedTags,
                                             const std::vector<int64_t>& wholeGroups)
{
    if (!currentSearch)
    {
        runSearch({}, includedTags, wholeGroups, searchPath());
        return;
    }
    if (searchFromFolder)
    {
        searchFromFolder = false;
        const std::string text = currentSearch->userInput;
        runSearch(text, includedTags, wholeGroups, searchPath());
        return;
    }
    currentSearch->query.tagsIncluded = includedTags;
    currentSearch->query.allInGroup = wholeGroups;
    ModulePresetList* list = presetList();
    ZQ_Presets::SearchHistory* history = list && list->isDatabaseReadable() ? historyOf(*list) : nullptr;
    if (!history) return;
    history->update(*currentSearch);
    list->reloadCurrentFolder(true);
}

void ZQ_View_PresetBrowser::searchesChanged()
{
    ModulePresetList* list = presetList();
    ZQ_Presets::SearchHistory* history = list && list->isDatabaseReadable() ? historyOf(*list) : nullptr;
    if (!currentSearch || !history) return;
    // A saved search taken from the tree ends when it leaves its own list, not with the history.
    const ZQ_Presets::SearchList* saved = list->getDatabase()->getImpl().getSavedSearches().get();
    if (!holds(history, currentSearch) && !holds(saved, currentSearch)) clearSearch();
}

std::optional<int64_t> ZQ_View_PresetBrowser::groupToOpen(const ZQ_Presets::SearchItem& search) const
{
    ModulePresetList* list = presetList();
    const ZQ_Presets::SearchQuery& query = search.query;
    if (!list || !list->getDatabase() || (query.tagsIncluded.empty() && query.allInGroup.empty()))
        return std::nullopt;
    for (const std::unique_ptr<ZQ_Tags::TagGroup>& group :
         list->getDatabase()->getImpl().getTagDescription().groups)
    {
        if (!group->parentID) continue;
        if (!query.allInGroup.empty() ? group->tagGroupID == query.allInGroup.front()
                                      : group->holdsInRange(query.tagsIncluded.front()))
            return group->tagGroupID;
    }
    return std::nullopt;
}

void ZQ_View_PresetBrowser::adoptFolderSearch()
{
    ModulePresetList* list = presetList();
    const auto* folder = list ? dynamic_cast<PresetSearchItemFolder*>(list->getCurrentFolder()) : nullptr;
    if (!folder || folder->getItem() == currentSearch) return;
    const std::shared_ptr<ZQ_Presets::SearchItem> search = folder->getItem();
    if (ZQ_View_TagFilter* filter = children.tagFilterView)
    {
        if (const std::optional<int64_t> group = groupToOpen(*search))
            sendToSubtree(getFirstChildControl(), this, ZQ_Message_SelectSubCategory, int32_t(*group),
                          const_cast<char*>(list->getModuleShortName().c_str()));
        filter->setLists(search->query.tagsIncluded, search->query.allInGroup);
        filter->applySelection();
        filter->relayout();
    }
    currentSearch = search;
    searchFromFolder = true;
    showSearchText();
}

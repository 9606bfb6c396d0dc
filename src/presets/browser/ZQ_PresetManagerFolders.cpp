// The folders of the preset library: the scan roots and the virtual folders after them.
#include "presets/browser/ZQ_PresetManager.h"

#include "audioman/ProcessDescription.h"
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Log.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetDBFolder.h"
#include "presets/browser/PresetDoubleNameFolder.h"
#include "presets/browser/PresetFavouriteFolder.h"
#include "presets/browser/PresetMetaParentFolder.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/browser/PresetTagFolder.h"
#include "presets/browser/PresetVirtualFolder.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_SearchList.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <cstring>

namespace
{
constexpr const char* tagsIcon = "BrowserIcon-TagsFolder";
constexpr int32_t searchHistoryKind = 1;
constexpr int32_t savedSearchesKind = 0;

const ZQ_Tags::Description& tagsOf(const ZQ_Presets::Database& database)
{
    return database.getImpl().getTagDescription();
}

// Appends the folder, when made, collapsed and with the drag setting given.
template <typename Folder>
void attachCollapsed(PresetFolder& parent, std::unique_ptr<Folder> folder,
                     std::optional<bool> dragEnabled = {})
{
    if (!folder) return;
    folder->setExpanded(false);
    if (dragEnabled) folder->dragEnabled = *dragEnabled;
    parent.addChild(std::move(folder));
}
} // namespace

void ZQ_PresetManager::addVirtualFolders(ModulePresetList& list, PresetFolder& root,
                                         ZQ_Presets::Database& database)
{
    ZQ_Presets::Database::Impl& impl = database.getImpl();
    if (impl.isTableCacheValid()) list.rebuildFolderTree();
    attachCollapsed(root, makeSearchFolder(impl.getSearchHistory(), searchHistoryKind));
    attachCollapsed(root, makeSearchFolder(impl.getSavedSearches(), savedSearchesKind));
    if (impl.isTableCacheValid()) list.searchesChanged(&database);
    attachCollapsed(root, std::make_unique<PresetBankParentFolder>("Bank"), false);
    if (std::unique_ptr<PresetFavouriteParentFolder> favourites = makeFavouritesFolder(database))
        root.addChild(std::move(favourites));
    attachCollapsed(root, std::make_unique<PresetFavouriteFolder>(ZQ_Presets::favouriteName(0), 0));

    if (tagsOf(database).groups.size() >= 2)
    {
        auto tags = std::make_unique<PresetVirtualFolder>("Tags", tagsIcon);
        tags->dragEnabled = false;
        attachCollapsed(*tags, makeTagsFolder(database, "Categories"), false);
        attachCollapsed(*tags, makeTagFolder(database, "Features", std::nullopt), false);
        attachCollapsed(*tags, makeTagFolder(database, "Character", std::nullopt), true);
        auto untagged = std::make_unique<PresetUntaggedFolder>("[no Tags]");
        untagged->dragEnabled = false;
        tags->addChild(std::move(untagged));
        attachCollapsed(root, std::move(tags));
    }
    attachCollapsed(root, makeAuthorFolder());
    if (list.option(PresetBrowserOptions::DuplicateNamesFolder)) root.addChild(makeDoubleNameFolder());
}

std::unique_ptr<PresetDBFolder>
ZQ_PresetManager::createDomainFolder(int32_t directoryKind, int32_t locationFlag, const std::string& name,
                                     const ProcessDescription& description, const std::string& domain)
{
    std::optional<Path> directory;
    if (directoryKind == ZQ_FolderKind::ModuleData)
        directory = SFindModuleDirectory(locationFlag, description.makerWord, description.folderName,
                                         description.productName, domain);
    else if (locationFlag == 0)
        directory = findWritableDirectory(directoryKind, 0, namesOf(description));
    else
        directory = SFindDirectory(directoryKind, locationFlag, description.makerWord, description.folderName,
                                   description.productName, ZQ_FolderMode::Create);
    if (!directory)
    {
        ZQ_STD::logPrintf("ZQ_View_Interface::scanPresetFolders createDomainFolder failed");
        return nullptr;
    }
    std::string text = directory->string();
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    auto folder = std::make_unique<PresetDBFolder>(name, Path(text));
    folder->dragEnabled = false;
    return folder;
}

std::unique_ptr<PresetFavouriteParentFolder>
ZQ_PresetManager::makeFavouritesFolder(const ZQ_Presets::Database& database)
{
    auto parent = std::make_unique<PresetFavouriteParentFolder>("Favourites");
    parent->dragEnabled = false;
    const int32_t marks = ZQ_Presets::countFavouriteMarks(tagsOf(database));
    for (int32_t mark = 1; mark < marks; ++mark)
        parent->addChild(std::make_unique<PresetFavouriteFolder>(ZQ_Presets::favouriteName(mark), mark));
    return parent;
}

std::unique_ptr<PresetFolder> ZQ_PresetManager::makeTagFolder(const ZQ_Presets::Database& database,
                                                              const std::string& groupName,
                                                              std::optional<int64_t> tagID)
{
    const ZQ_Tags::TagGroup* group = tagsOf(database).findGroupByName(groupName, std::strcmp);
    if (!group) return nullptr;
    if (tagID) return std::make_unique<PresetTagFolder>(ZQ_Tags::Tag{*tagID, group->displayName, {}}, false);
    auto folder = std::make_unique<PresetVirtualFolder>(group->displayName, tagsIcon);
    for (const ZQ_Tags::Tag& tag : group->tags)
        folder->addChild(std::make_unique<PresetTagFolder>(tag, false));
    return folder;
}

std::unique_ptr<PresetVirtualFolder> ZQ_PresetManager::makeTagsFolder(const ZQ_Presets::Database& database,
                                                                      const std::string& categoryName)
{
    auto folder = std::make_unique<PresetVirtualFolder>(categoryName, tagsIcon);
    const ZQ_Tags::Description& tags = tagsOf(database);
    const ZQ_Tags::TagGroup* category = tags.findGroupByName(categoryName, std::strcmp);
    if (!category) return folder;
    for (const std::unique_ptr<ZQ_Tags::TagGroup>& group : tags.groups)
    {
        if (group->parentID != category->tagGroupID || group->name.empty()) continue;
        if (tags.displaysGroups)
        {
            if (std::unique_ptr<PresetFolder> sub = makeTagFolder(database, group->name, std::nullopt))
                folder->addChild(std::move(sub));
        }
        else
            for (const ZQ_Tags::Tag& tag : group->tags)
                folder->addChild(std::make_unique<PresetTagFolder>(tag, true));
    }
    return folder;
}

std::unique_ptr<PresetAuthorParentFolder> ZQ_PresetManager::makeAuthorFolder()
{
    auto folder = std::make_unique<PresetAuthorParentFolder>("Author");
    folder->dragEnabled = false;
    return folder;
}

std::unique_ptr<PresetSearchFolder>
ZQ_PresetManager::makeSearchFolder(std::shared_ptr<ZQ_Presets::SearchList> searchList, int32_t kind)
{
    return searchList ? std::make_unique<PresetSearchFolder>(std::move(searchList), kind) : nullptr;
}

std::unique_ptr<PresetDoubleNameFolder> ZQ_PresetManager::makeDoubleNameFolder()
{
    auto folder = std::make_unique<PresetDoubleNameFolder>("Duplicate Names");
    folder->dragEnabled = false;
    return folder;
}

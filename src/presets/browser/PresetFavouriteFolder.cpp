#include "presets/browser/PresetFavouriteFolder.h"

#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "presets/browser/DatabaseFolderQueries.h"
#include "presets/browser/DragItemKeys.h"
#include "presets/browser/DraggedFolderPresets.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/FavouritesDrop.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_FolderSql.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <fmt/format.h>

namespace
{
constexpr int32_t highestMark = 98;

ZQ_Clipboard::Item* firstFavouritesFileItem(ZQ_DragDrop::Session& drop)
{
    return drop.getCore() ? firstFileItem(drop.getCore()->clipboard.items, ZQ_Clipboard::kTypeFavouritesFile)
                          : nullptr;
}

// A favourites file that is neither promised nor exactly one file is not taken.
bool isSingleFile(const ZQ_Clipboard::Item& item)
{
    return item.promised || pathsOf(item).size() == 1;
}

// Mode 1: the folder as a favourites file; mode 2: its presets as a zip archive.
void describeExchangeItem(std::vector<ZQ_Clipboard::Item>& items, ZQ_Clipboard::Promiser* promiser,
                          int32_t mode, const std::string& title)
{
    if (mode != 1 && mode != 2) return;
    const bool zip = mode == 2;
    ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, promiser,
                            zip ? ZQ_Clipboard::kTypeZipArchive : ZQ_Clipboard::kTypeFavouritesFile, true);
    item.setUserData(DragItemKeys::dropName, title + (zip ? ".zip" : ".qvo-fav"));
    items.push_back(std::move(item));
}

void exportMarks(ModulePresetList* list, const PresetFolder::Path& target,
                 ZQ_Presets::FavouritesSelection selection)
{
    if (!list || !list->isDatabaseReady()) return;
    const ProcessDescription& names = list->getViewMan().getProcessDescription();
    ZQ_Presets::exportFavouritesFile(*list->getDatabase(), target, names.makerWord, names.folderName,
                                     names.productName, selection);
}

// The presets of a drop's dragged files, counted as the list shows them; "._" files are left out.
int32_t countDroppedFiles(ModulePresetList& list, const ZQ_Clipboard::Item& item)
{
    return list.countLibraryPaths(pathsOf(item), isNotDotUnderscoreFile);
}
} // namespace

std::string favouriteIconName(int32_t mark)
{
    if (mark == 0) return "JunkIcon";
    if (mark == -1) return "FavIcon-None";
    if (mark >= 1 && mark <= highestMark) return "FavIcon-" + std::to_string(mark);
    return {};
}

PresetFavouriteFolder::PresetFavouriteFolder(std::string name, int32_t mark)
    : PresetFolderWithCountInName(std::move(name)), mark(mark)
{
}

ZQ_DragDrop::Feedback PresetFavouriteFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = getModulePresetList();
    if (!drop.getCore()) return feedback;
    std::vector<ZQ_Clipboard::Item>& items = drop.getCore()->clipboard.items;
    const auto markAs = [&](int32_t count)
    {
        feedback.code += count;
        ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
        feedback.message = "Mark As %1";
        feedback.insert = ZQ_Presets::favouriteName(mark);
    };

    if (const ZQ_Clipboard::Item* presets = list ? firstFileItem(items, list->getClipboardType()) : nullptr)
    {
        if (presets->promised) return feedback;
        if (const int32_t count = countDroppedFiles(*list, *presets); count > 0) markAs(count);
        return feedback;
    }
    if (const ZQ_Clipboard::Item* folder = firstFileItem(items, ZQ_Clipboard::kTypeFolder))
    {
        if (!list) return feedback;
        if (!folder->promised)
        {
            if (const int32_t count = countDroppedFiles(*list, *folder); count > 0) markAs(count);
            return feedback;
        }
        PresetFolder* dragged = findDraggedFolder(drop, list);
        if (!dragged) return feedback;
        if (dragged == this)
        {
            feedback.code = 1;
            return feedback;
        }
        if (const auto* other = dynamic_cast<const PresetFavouriteFolder*>(dragged))
        {
            feedback.code = 1;
            ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
            feedback.message = fmt::format("Merge {} With {}", ZQ_Presets::favouriteName(other->mark),
                                           ZQ_Presets::favouriteName(mark));
            return feedback;
        }
        markAs(1);
        return feedback;
    }
    if (ZQ_Clipboard::Item* file = firstFavouritesFileItem(drop); file && isSingleFile(*file))
        importFeedback(drop, *file, feedback, mark);
    return feedback;
}

bool PresetFavouriteFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    ModulePresetList* list = getModulePresetList();
    if (ZQ_Clipboard::Item* file = firstFavouritesFileItem(drop))
    {
        if (list && isSingleFile(*file)) importFavouritesDrop(*file, mark, *list, getCount() != 0);
        return true;
    }
    if (!list || !drop.getCore()) return false;
    const std::vector<ZQ_Clipboard::Item>& items = drop.getCore()->clipboard.items;
    std::vector<Path> files;
    if (const ZQ_Clipboard::Item* presets = firstFileItem(items, list->getClipboardType()))
    {
        if (!presets->promised) files = pathsOf(*presets);
    }
    else if (const ZQ_Clipboard::Item* folder = firstFileItem(items, ZQ_Clipboard::kTypeFolder))
        files = folder->promised ? collectDraggedFolderPresetPaths(drop, list) : pathsOf(*folder);
    return !files.empty() && list->setFavouriteForPaths(files, mark) > 0;
}

void PresetFavouriteFolder::describeDragItems(std::vector<ZQ_Clipboard::Item>& items,
                                              ZQ_Clipboard::Promiser* promiser, int32_t mode)
{
    if (mode == 1)
        describeExchangeItem(items, promiser, mode, getTitle());
    else
        PresetFolderWithCountInName::describeDragItems(items, promiser, mode);
}

void PresetFavouriteFolder::exportTo(const ZQ_Clipboard::Item& item, const Path& target)
{
    if (item.fileType == ZQ_Clipboard::kTypeFolder)
        PresetFolderWithCountInName::exportTo(item, target);
    else if (item.fileType == ZQ_Clipboard::kTypeFavouritesFile)
        exportMarks(getModulePresetList(), target, {mark, true});
}

int32_t PresetFavouriteFolder::getDragOperations(int32_t mode)
{
    return mode == 1 || mode == 2 ? ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy
                                  : PresetFolderWithCountInName::getDragOperations(mode);
}

std::string PresetFavouriteFolder::getIconName(bool)
{
    return favouriteIconName(mark);
}

const char* PresetFavouriteFolder::getDeleteActionName()
{
    if (removeActionName.empty())
        removeActionName = fmt::format("Remove All {} Marks", ZQ_Presets::favouriteName(mark));
    return removeActionName.c_str();
}

void PresetFavouriteFolder::performAction(const std::string& action, const std::vector<std::string>&)
{
    ModulePresetList* list = getModulePresetList();
    if (list && action == getDeleteActionName()) list->setFavouriteForPaths(getPresetPaths(), -1);
}

int32_t PresetFavouriteFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return 0;
    return countFolderQuery(
        list, ZQ_Presets::buildCountPresetsWithTagSql(mark, true, list->displayRootRestriction()),
        "ERROR: could not count the presets of a favourite folder - %s");
}

std::vector<PresetListItem> PresetFavouriteFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return {};
    return listFolderQuery(list,
                           ZQ_Presets::buildPresetsWithTagSql(mark, true, list->displayRootRestriction()),
                           this, "ERROR: could not list the presets of a favourite folder - %s");
}

void PresetFavouriteFolder::updatePath()
{
    PresetFolderWithCountInName::updatePath();
    markCountStale();
}

PresetFavouriteParentFolder::PresetFavouriteParentFolder(std::string name) : PresetFolder(std::move(name)) {}

ZQ_DragDrop::Feedback PresetFavouriteParentFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    if (ZQ_Clipboard::Item* file = firstFavouritesFileItem(drop); file && isSingleFile(*file))
        importFeedback(drop, *file, feedback, std::nullopt);
    return feedback;
}

bool PresetFavouriteParentFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    ZQ_Clipboard::Item* file = firstFavouritesFileItem(drop);
    ModulePresetList* list = getModulePresetList();
    if (!file || !list || !isSingleFile(*file)) return false;
    // Counted now: the rows of collapsed favourite folders may never have been counted.
    int32_t marked = 0;
    for (PresetFolder* child : getChildren())
        if (dynamic_cast<PresetFavouriteFolder*>(child)) marked += child->countPresets();
    importFavouritesDrop(*file, std::nullopt, *list, marked != 0);
    return false;
}

void PresetFavouriteParentFolder::describeDragItems(std::vector<ZQ_Clipboard::Item>& items,
                                                    ZQ_Clipboard::Promiser* promiser, int32_t mode)
{
    describeExchangeItem(items, promiser, mode, getTitle());
}

void PresetFavouriteParentFolder::exportTo(const ZQ_Clipboard::Item& item, const Path& target)
{
    if (item.fileType == ZQ_Clipboard::kTypeFavouritesFile)
        exportMarks(getModulePresetList(), target, {0, false});
}

int32_t PresetFavouriteParentFolder::getDragOperations(int32_t)
{
    return ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy;
}

std::string PresetFavouriteParentFolder::getIconName(bool showIcons)
{
    return showIcons ? "BrowserIcon-FavFolder" : "";
}

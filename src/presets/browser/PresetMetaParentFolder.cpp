/*
 * Mirrors the distinct stored values of one metadata field as child folders: the notifications
 * handled here end in rebuildValueFolders, which queries the database and reconciles the children
 * with the result. A drop goes through stages: getDropFeedback judges the dragged items,
 * acceptDrop stores their paths in pendingPaths, getValueList hands these out and performAction
 * writes the typed value to them. So acceptDrop has to run before performAction, which otherwise
 * works on an empty list or on the paths of the previous drop.
 */
#include "presets/browser/PresetMetaParentFolder.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "presets/browser/DraggedFolderPresets.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/FolderNameChecks.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetMetaDataFolder.h"
#include "presets/database/ZQ_PathGlobClause.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/algorithm/string/trim.hpp>
#include <fmt/format.h>

#include <algorithm>

// texts is held as a reference, so the entry that MetaFieldTexts::of returns has to outlive the
// folder.
PresetMetaParentFolder::PresetMetaParentFolder(std::string name, int32_t fieldKind)
    : PresetFolder(std::move(name)), texts(MetaFieldTexts::of(fieldKind))
{
    dragEnabled = false;
}

ZQ_DragDrop::Feedback PresetMetaParentFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = getModulePresetList();
    if (!list || !drop.getCore()) return feedback;
    const std::vector<ZQ_Clipboard::Item>& items = drop.getCore()->clipboard.items;

    // A folder item takes precedence: when the clipboard holds one, the preset item further down
    // is not looked at, even if the folder is refused.
    if (const ZQ_Clipboard::Item* folder = firstFileItem(items, ZQ_Clipboard::kTypeFolder))
    {
        // A promised folder carries no file paths yet, so the dragged folder itself is looked up.
        // One that is already a child of this folder is refused by returning the untouched
        // feedback.
        if (folder->promised)
        {
            const PresetFolder* dragged = findDraggedFolder(drop, list);
            if (!dragged || dragged->getParent() == this) return feedback;
        }
        else if (list->countLibraryPaths(pathsOf(*folder), isQmpPresetFile) == 0)
            return feedback;
        feedback.code = 1;
        ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
        feedback.message = texts.folderDropText;
        return feedback;
    }

    const ZQ_Clipboard::Item* presets = firstFileItem(items, list->getClipboardType());
    if (!presets || presets->promised) return feedback;
    // Only paths that the library knows and that pass isQmpPresetFile count; with 5 dragged and 3
    // of them known, code rises by 3.
    if (const int32_t known = list->countLibraryPaths(pathsOf(*presets), isQmpPresetFile); known > 0)
    {
        feedback.code += known;
        ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
        feedback.message = texts.presetsDropText;
    }
    return feedback;
}

bool PresetMetaParentFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    // Cleared before any check, so a refused drop can't leave an earlier drop's paths for
    // performAction.
    pendingPaths.clear();
    ModulePresetList* list = getModulePresetList();
    if (!list || !drop.getCore()) return false;
    const std::vector<ZQ_Clipboard::Item>& items = drop.getCore()->clipboard.items;
    const ZQ_Clipboard::Item* item = firstFileItem(items, ZQ_Clipboard::kTypeFolder);
    if (!item) item = firstFileItem(items, list->getClipboardType());
    if (!item) return false;
    const std::vector<Path> paths =
        item->promised ? collectDraggedFolderPresetPaths(drop, list) : pathsOf(*item);
    for (const Path& path : paths)
        pendingPaths.push_back(path.string());
    // A promised folder that yields no presets is refused; for an item with real paths the drop is
    // accepted without looking at their number.
    return !item->promised || !pendingPaths.empty();
}

std::string PresetMetaParentFolder::getIconName(bool showIcons)
{
    return showIcons ? texts.icon : "";
}

void PresetMetaParentFolder::updatePath()
{
    PresetFolder::updatePath();
    rebuildValueFolders();
}

void PresetMetaParentFolder::databaseReloaded()
{
    rebuildValueFolders();
}

void PresetMetaParentFolder::contentChanged()
{
    rebuildValueFolders();
}

void PresetMetaParentFolder::metaDataChanged()
{
    rebuildValueFolders();
}

void PresetMetaParentFolder::displayRootChanged()
{
    needsRefresh = true;
    rebuildValueFolders();
}

void PresetMetaParentFolder::presetFieldChanged(int32_t fieldKind)
{
    if (fieldKind != texts.kind) return;
    rebuildValueFolders();
    // Only kind 1 also has a parameter of the list refreshed; for the other kinds the rebuilt
    // folders are all that changes here.
    if (fieldKind == 1)
        if (ModulePresetList* list = getModulePresetList()) list->refreshFieldParameter(fieldKind);
}

void PresetMetaParentFolder::performAction(const std::string& action, const std::vector<std::string>& values)
{
    ModulePresetList* list = getModulePresetList();
    // Exactly one value is expected, and it is validated as typed, before the white space at its
    // ends is trimmed off.
    if (!list || action != texts.newValueAction || values.size() != 1 || !validateFolderName(values.front()))
        return;
    const std::vector<Path> paths(pendingPaths.begin(), pendingPaths.end());
    list->setMetaValue(texts.kind, paths, boost::algorithm::trim_copy(values.front()), false);
}

std::optional<std::string> PresetMetaParentFolder::getExtraActionName()
{
    return texts.newValueAction;
}

std::vector<std::string> PresetMetaParentFolder::getValueList()
{
    return pendingPaths;
}

void PresetMetaParentFolder::rebuildValueFolders()
{
    ModulePresetList* list = getModulePresetList();
    // Without a readable database the present children stay as they are instead of being emptied.
    if (!list || !list->isDatabaseReadable()) return;
    // The display root and everything below it, by whole path elements.
    const ZQ_Sqlite::BoundQuery below =
        ZQ_Presets::buildPathGlobClause(list->getDisplayRootPath().getText(), "p.path");
    std::vector<std::string> values = list->getDatabase()->getImpl().queryDistinctStrings(
        fmt::format(fmt::runtime(texts.distinctValues), below.sql), below.values);
    // The empty value goes last and becomes the placeholder folder, which therefore exists even
    // when the query finds nothing.
    values.emplace_back();

    // The old children are set aside and moved back when their value is found again. With "Bass"
    // and "Keys" present and "Keys" and "Pads" queried, "Keys" is reused, "Pads" is made, and
    // "Bass" is destroyed with aside on return.
    std::vector<std::unique_ptr<PresetFolder>> aside = std::move(children);
    children.clear();
    for (const std::string& value : values)
    {
        const std::string folderName = value.empty() ? texts.placeholder : value;
        // Matching goes by folder name, and the null test is needed because a child that was moved
        // back leaves an empty pointer in aside.
        auto kept = std::find_if(aside.begin(), aside.end(),
                                 [&](const std::unique_ptr<PresetFolder>& child)
                                 { return child && child->getName() == folderName; });
        if (kept != aside.end())
        {
            children.push_back(std::move(*kept));
            continue;
        }
        auto made = std::make_unique<PresetMetaDataFolder>(folderName, texts.kind, value);
        made->setParent(this);
        children.push_back(std::move(made));
    }
}

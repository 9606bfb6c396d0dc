#include "presets/browser/PresetMetaDataFolder.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "presets/browser/DraggedFolderPresets.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/FolderNameChecks.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/PresetFormat.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"

#include <boost/algorithm/string/trim.hpp>
#include <fmt/format.h>

namespace
{
// A value folder of that kind dragged from the list's own preset manager view.
const PresetMetaDataFolder* draggedValueFolder(const PresetFolder* dragged, int32_t kind)
{
    const auto* folder = dynamic_cast<const PresetMetaDataFolder*>(dragged);
    return folder && folder->getFieldKind() == kind ? folder : nullptr;
}
} // namespace

PresetMetaDataFolder::PresetMetaDataFolder(std::string name, int32_t fieldKind, const std::string& value)
    : PresetFolderWithCountInName(std::move(name)), texts(MetaFieldTexts::of(fieldKind)),
      whereClause(texts.condition), parameters{value},
      actionText(value.empty() ? texts.removeAction : texts.changeAction), kind(fieldKind)
{
}

int32_t PresetMetaDataFolder::countPresetsWithValue(const std::vector<Path>& paths)
{
    ModulePresetList* list = getModulePresetList();
    if (!list->isDatabaseReadable()) return 0;
    const ZQ_Presets::Database::Impl& impl = list->getDatabase()->getImpl();
    int32_t count = 0;
    for (const Path& path : paths)
        if (const std::optional<int64_t> presetID = impl.findPresetByPath(path))
            if (!impl.getBank(kind, *presetID).empty()) ++count;
    return count;
}

ZQ_DragDrop::Feedback PresetMetaDataFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = getModulePresetList();
    if (!list || !drop.getCore()) return feedback;
    const std::vector<ZQ_Clipboard::Item>& items = drop.getCore()->clipboard.items;

    if (const ZQ_Clipboard::Item* presets = firstFileItem(items, list->getClipboardType()))
    {
        if (presets->promised) return feedback;
        const std::vector<Path> paths = pathsOf(*presets);
        const int32_t known = list->countLibraryPaths(paths, isQmpPresetFile);
        const int32_t counted = isPlaceholder() && known > 0 ? countPresetsWithValue(paths) : known;
        if (counted == 0) return feedback;
        feedback.code += counted;
        if (ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true) ==
            ZQ_DragDrop::MoveInto)
        {
            feedback.message = actionText;
            feedback.insert = getTitle();
        }
        return feedback;
    }

    const ZQ_Clipboard::Item* folder = firstFileItem(items, ZQ_Clipboard::kTypeFolder);
    if (!folder) return feedback;
    const std::string field = presetFieldName(kind);
    if (folder->promised)
    {
        PresetFolder* dragged = findDraggedFolder(drop, list);
        if (!dragged) return feedback;
        feedback.code = 1;
        ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
        feedback.message = draggedValueFolder(dragged, kind)
                               ? fmt::format("Merge {} '{}' with '{}'", field, dragged->getName(), getName())
                               : fmt::format("Change {} to '{}'", field, getName());
        return feedback;
    }
    const int32_t known = list->countLibraryPaths(pathsOf(*folder), isQmpPresetFile);
    if (known == 0) return feedback;
    feedback.code = 1 + known;
    ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::MoveInto, true);
    feedback.message = fmt::format("Change {} to '{}'", field, getName());
    return feedback;
}

bool PresetMetaDataFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !drop.getCore()) return false;
    const std::vector<ZQ_Clipboard::Item>& items = drop.getCore()->clipboard.items;
    std::vector<Path> paths;
    bool merging = false;
    if (const ZQ_Clipboard::Item* presets = firstFileItem(items, list->getClipboardType()))
    {
        if (!presets->promised) paths = pathsOf(*presets);
    }
    else if (const ZQ_Clipboard::Item* folder = firstFileItem(items, ZQ_Clipboard::kTypeFolder))
    {
        if (folder->promised)
        {
            // Decided before the write: the rebuild that follows it destroys the dragged folder.
            merging = draggedValueFolder(findDraggedFolder(drop, list), kind) != nullptr;
            paths = collectDraggedFolderPresetPaths(drop, list);
        }
        else
            paths = pathsOf(*folder);
    }
    if (paths.empty()) return false;
    const bool written = list->setMetaValue(kind, paths, isPlaceholder() ? std::string() : name, true);
    if (written && merging) list->setCurrentFolder(this, true);
    return written;
}

std::string PresetMetaDataFolder::getIconName(bool showIcons)
{
    if (!isPlaceholder()) return parent ? parent->getIconName(showIcons) : std::string();
    return showIcons ? "BrowserIcon-UntaggedFolder" : "";
}

int32_t PresetMetaDataFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    return list ? int32_t(list->countFolderPresets(whereClause, parameters, list->displayRootRestriction()))
                : 0;
}

std::vector<PresetListItem> PresetMetaDataFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return {};
    return convertRecordsToItems(
        list->queryFolderPresets(whereClause, parameters, list->displayRootRestriction()), this);
}

void PresetMetaDataFolder::updatePath()
{
    PresetFolderWithCountInName::updatePath();
    markCountStale();
}

void PresetMetaDataFolder::rename(ZQ_IViewMan*, const std::string& newName)
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !validateFolderName(newName)) return;
    // Copies: the rebuild the rename causes destroys this folder.
    const std::string oldValue = name;
    list->renameMetaValue(kind, oldValue, boost::algorithm::trim_copy(newName));
}

void PresetMetaDataFolder::performAction(const std::string& action, const std::vector<std::string>&)
{
    ModulePresetList* list = getModulePresetList();
    if (!list || !canDelete() || action != getDeleteActionName() || !list->isDatabaseReadable()) return;
    ZQ_Presets::Database::Impl& impl = list->getDatabase()->getImpl();
    std::vector<Path> cleared;
    for (const Path& path : getPresetPaths())
        if (isQmpPresetFile(path))
            if (const std::optional<int64_t> presetID = impl.findPresetByPath(path))
            {
                impl.setPresetField(*presetID, kind, "");
                cleared.push_back(path);
            }
    list->writeMetaDataOfPaths(cleared);
    // The current preset's text of this field, for an author folder as for a bank folder.
    list->refreshFieldParameter(kind);
    // The first delegate's rebuild may destroy this folder: nothing of it is read after that.
    ZQ_Presets::Database* database = list->getDatabase().get();
    const int32_t fieldKind = kind;
    impl.forEachDelegate([database, fieldKind](ZQ_Presets::DatabaseUpdatesDelegate& delegate)
                         { delegate.presetFieldChanged(database, fieldKind); });
}

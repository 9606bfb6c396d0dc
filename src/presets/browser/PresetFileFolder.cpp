#include "presets/browser/PresetFileFolder.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "formats/common/ZQ_IViewMan.h"
#include "foundation/ZQ_PathBridge.h"
#include "presets/browser/DragItemKeys.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/ModulePresetList.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace
{
using Paths = std::vector<boost::filesystem::path>;

bool isSameDirectory(const boost::filesystem::path& a, const boost::filesystem::path& b)
{
    boost::system::error_code error;
    return boost::filesystem::equivalent(a, b, error);
}

} // namespace

PresetFileFolder::PresetFileFolder(std::string name, const Path& directory)
    : PresetFolder(std::move(name)), fsPath(withoutTrailingSeparator(directory))
{
}

bool PresetFileFolder::directoryExists() const
{
    boost::system::error_code error;
    return boost::filesystem::exists(fsPath, error);
}

ZQ_DragDrop::Feedback PresetFileFolder::getDropFeedback(ZQ_DragDrop::Session& drop)
{
    ZQ_DragDrop::Feedback feedback;
    ModulePresetList* list = getModulePresetList();
    if (!list) return feedback;
    const ZQ_DragDrop::SessionCore& core = *drop.getCore();
    const std::vector<ZQ_Clipboard::Item>& items = core.clipboard.items;
    Proposal proposal;
    if (const ZQ_Clipboard::Item* zip = firstFileItem(items, ZQ_Clipboard::kTypeZipArchive))
    {
        if (!zip->promised) proposal = {int32_t(pathsOf(*zip).size()), ZQ_DragDrop::OfferedFromOutside};
    }
    else if (const ZQ_Clipboard::Item* folders = firstFileItem(items, ZQ_Clipboard::kTypeFolder))
        proposal = proposeFolders(*folders);
    proposePresets(core, list->getClipboardType(), proposal);

    const int32_t operation =
        ZQ_DragDrop::chooseDropOperation(feedback, drop, proposal.operations, proposal.sameVolume);
    const char* text = nullptr;
    switch (operation)
    {
    case ZQ_DragDrop::Copy:
        text = proposal.duplicate ? "Duplicate" : "Copy To %1";
        break;
    case ZQ_DragDrop::Move:
        text = "Move To %1";
        break;
    case ZQ_DragDrop::OfferedFromOutside:
        text = "Unpack In %1";
        break;
    default:
        return feedback; // nothing is proposed
    }
    feedback.code = proposal.count;
    feedback.message = text;
    if (feedback.message.find("%1") != std::string::npos) feedback.insert = getTitle();
    return feedback;
}

PresetFileFolder::Proposal PresetFileFolder::proposeFolders(const ZQ_Clipboard::Item& folders) const
{
    if (folders.promised) return {1, ZQ_DragDrop::Copy};
    const Paths paths = pathsOf(folders);
    if (paths.size() == 1 && isSameDirectory(paths.front().parent_path(), fsPath))
        return {1, ZQ_DragDrop::Copy, true, true};
    const bool holdsThis =
        std::any_of(paths.begin(), paths.end(), [&](const Path& p) { return isSameDirectory(p, fsPath); });
    const bool holdsAncestor = std::any_of(paths.begin(), paths.end(),
                                           [&](const Path& p) { return isInsideDraggedFolder(fsPath, p); });
    Proposal proposal;
    proposal.count = int32_t(paths.size());
    proposal.operations = (holdsThis ? 0u : uint32_t(ZQ_DragDrop::Copy)) |
                          (holdsThis || holdsAncestor ? 0u : uint32_t(ZQ_DragDrop::Move));
    proposal.sameVolume = folders.containsPathUnder(ZQ_FilesystemSupport::toStdPath(fsPath)).value_or(true);
    return proposal;
}

void PresetFileFolder::proposePresets(const ZQ_DragDrop::SessionCore& core, int32_t presetType,
                                      Proposal& proposal) const
{
    const std::vector<ZQ_Clipboard::Item>& items = core.clipboard.items;
    const ZQ_Clipboard::Item* presets = firstFileItem(items, presetType);
    const ZQ_Clipboard::Item* hosted = presetType == ZQ_Clipboard::kTypePluginPreset
                                           ? firstFileItem(items, ZQ_Clipboard::kTypeHostFormatPreset)
                                           : nullptr;
    if (!presets && !hosted) return;
    if (presets && presets->promised)
    {
        proposal.count += 1;
        proposal.operations = ZQ_DragDrop::Copy;
        proposal.sameVolume = true;
        return;
    }
    Paths paths;
    for (const ZQ_Clipboard::Item* item : {presets, hosted})
        if (item && !item->promised)
        {
            const Paths more = pathsOf(*item);
            paths.insert(paths.end(), more.begin(), more.end());
        }
    const int32_t n = int32_t(paths.size());
    const int32_t here = int32_t(std::count_if(
        paths.begin(), paths.end(), [&](const Path& p) { return isSameDirectory(p.parent_path(), fsPath); }));
    const bool offersMove = core.clipboard.offeredOperations & ZQ_DragDrop::Move;
    const bool offersCopy = core.clipboard.offeredOperations & ZQ_DragDrop::Copy;
    const bool modifier = core.keyFlags & ZQ_DragDrop::ControlKey;
    if (offersMove && (!modifier || !offersCopy))
        proposal = here == n ? Proposal{n, 0} : Proposal{n - here, ZQ_DragDrop::Move | ZQ_DragDrop::Copy};
    else if (offersCopy)
        proposal = {n, ZQ_DragDrop::Copy, true, here == n};
    else
        proposal = {};
}

void PresetFileFolder::describeDragItems(std::vector<ZQ_Clipboard::Item>& items,
                                         ZQ_Clipboard::Promiser* promiser, int32_t mode)
{
    if (mode == 2)
    {
        ZQ_Clipboard::Item archive(ZQ_Clipboard::filesType, promiser, ZQ_Clipboard::kTypeZipArchive, true);
        archive.setUserData(DragItemKeys::dropName, getTitle() + ".zip");
        items.push_back(std::move(archive));
        return;
    }
    items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{ZQ_FilesystemSupport::toStdPath(fsPath)},
                       ZQ_Clipboard::kTypeFolder, false);
}

int32_t PresetFileFolder::getDragOperations(int32_t)
{
    return ZQ_DragDrop::Move | ZQ_DragDrop::Copy | ZQ_DragDrop::MoveInto | ZQ_DragDrop::CopyInto;
}

std::string PresetFileFolder::getIconName(bool showIcons)
{
    return showIcons ? "BrowserIcon-FileFolder" : "";
}

bool PresetFileFolder::isOwnDirectoryOrAncestor(const Path& directory) const
{
    boost::system::error_code error;
    const Path target = boost::filesystem::canonical(directory, error);
    if (error) return true;
    for (Path at = boost::filesystem::canonical(fsPath, error); !error && !at.empty(); at = at.parent_path())
    {
        if (at == target) return true;
        if (at == at.parent_path()) break;
    }
    return false;
}

bool PresetFileFolder::canRename()
{
    return directoryExists() && parent && !parent->isRoot() && name != "MIDI Programs";
}

bool PresetFileFolder::canMove()
{
    return directoryExists() && level > 1;
}

bool PresetFileFolder::canDelete()
{
    return directoryExists() && level > 1;
}

bool PresetFileFolder::canCreateSubFolder()
{
    return directoryExists() && level < deepestLevel;
}

bool PresetFileFolder::makeChildrenFromDirectory(boost::system::error_code& error)
{
    clearChildren();
    for (boost::filesystem::directory_iterator entry(fsPath, error), end; !error && entry != end;
         entry.increment(error))
    {
        boost::system::error_code statusError;
        if (!boost::filesystem::is_directory(entry->status(statusError))) continue;
        // A link back up the tree would make the tree endless.
        if (boost::filesystem::is_symlink(entry->symlink_status(statusError)) &&
            isOwnDirectoryOrAncestor(entry->path()))
            continue;
        std::unique_ptr<PresetFolder> child =
            makeChildFolder(entry->path().filename().string(), entry->path());
        child->setParent(this);
        children.push_back(std::move(child));
    }
    sortChildrenByName();
    return !error;
}

PresetFolder* PresetFileFolder::addSubFolder(const std::string& childName)
{
    std::unique_ptr<PresetFolder> child = makeChildFolder(childName, fsPath / childName);
    if (!child) return nullptr;
    PresetFolder* added = child.get();
    added->setParent(this);
    children.push_back(std::move(child));
    sortChildrenByName();
    return added;
}

void PresetFileFolder::createDirectory()
{
    if (!boost::filesystem::exists(fsPath)) boost::filesystem::create_directories(fsPath);
}

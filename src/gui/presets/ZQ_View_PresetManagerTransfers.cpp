// The preset manager view in transfers: the pressed folder's drag items (the folder, or with Shift and
// Alt its promised zip archive), and drops on the folder under the pointer with the auto-scroll near
// the edges and the name some folders ask for after a drop.
#include "foundation/ZQ_PathBridge.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetRootFolder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr float edgeZone = 5.28f;
constexpr uint32_t noFolderOperations = 4;
constexpr float positionInset = 8.0f;
constexpr float iconColumn = 16.0f;
constexpr float rowIconTop = 2.5f;
constexpr float rowIconSize = 14.0f;
constexpr float rowTextHeight = 15.0f;
} // namespace

PresetFolder* ZQ_View_PresetManager::getDraggedFolder() const
{
    return findByPath(pressedPath);
}

std::string ZQ_View_PresetManager::getShortModuleType() const
{
    return list ? list->getModuleShortName() : std::string();
}

void ZQ_View_PresetManager::collectItems(std::vector<ZQ_Clipboard::Item>& items)
{
    PresetFolder* pressed = getDraggedFolder();
    if (!pressed) return;
    pressed->describeDragItems(items, this, dragMode);
    if (items.empty()) return;
    const std::vector<PresetFolderRow> rows = fetchRows();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [pressed](const PresetFolderRow& row) { return row.folder == pressed; });
    const auto index = int32_t(found - rows.begin());
    const int32_t depth = found == rows.end() ? 0 : found->depth;
    const int32_t shown = std::clamp(index - firstRow, 0, visibleRows);
    const ZQ_Point origin = viewMan ? viewMan->getWindowOrigin() : ZQ_Point{};
    const std::vector<std::pair<float, float>> positions = {
        {bounds.x + float(depth) * rowIndent + textDistance + origin.x,
         bounds.y + rowHeight * float(shown) + positionInset + origin.y}};
    items.back().setUserData("PathItemPositions", positions);
}

uint32_t ZQ_View_PresetManager::getAllowedOperations()
{
    PresetFolder* pressed = getDraggedFolder();
    return pressed ? uint32_t(pressed->getDragOperations(dragMode)) : noFolderOperations;
}

void ZQ_View_PresetManager::filesMovedAway(const std::vector<std::filesystem::path>& files, bool droppedHere)
{
    if (droppedHere || !list) return;
    std::vector<boost::filesystem::path> moved;
    for (const std::filesystem::path& file : files)
        moved.push_back(ZQ_FilesystemSupport::toBoostPath(file));
    list->forgetRemovedFiles(moved, 1);
}

ZQ_Clipboard::DragImageRecord& ZQ_View_PresetManager::describeDrop(ZQ_Clipboard::DragImageRecord& record,
                                                                   const std::filesystem::path& path,
                                                                   int32_t operation)
{
    PresetFolder* pressed = getDraggedFolder();
    if (path.empty() && pressed) return describeFolderRow(record, *pressed, operation);
    PresetFolder* root = list ? list->getRootFolder() : nullptr;
    if (PresetFolder* found =
            root ? root->findFileFolderByFsPath(ZQ_FilesystemSupport::toBoostPath(path)) : nullptr)
        return describeFolderRow(record, *found, operation);
    return record;
}

ZQ_Clipboard::DragImageRecord& ZQ_View_PresetManager::describeFolderRow(ZQ_Clipboard::DragImageRecord& record,
                                                                        PresetFolder& folder,
                                                                        int32_t operation)
{
    record = ZQ_Clipboard::DragImageRecord();
    record.row = {0.0f, 0.0f, bounds.w - barWidth, rowHeight};
    record.icon = {0.0f, rowIconTop, rowIconSize, rowIconSize};
    if (operation != ZQ_DragDrop::Move && viewMan)
        if (const std::string icon = folder.getIconName(true); !icon.empty())
            record.iconGraphic = viewMan->findGraphicAnyPath(icon.c_str());
    record.textRect = {iconColumn, textVOffset, 0.0f, rowTextHeight};
    record.text = folder.getDisplayName();
    record.textSize = textSize;
    record.textOffset = textVOffset;
    return record;
}

void ZQ_View_PresetManager::providePromisedFiles(std::vector<std::filesystem::path>& result,
                                                 const ZQ_Clipboard::Item& item,
                                                 const std::filesystem::path& folder,
                                                 const ZQ_Clipboard::ProducedLater& later)
{
    PresetFolder* pressed = getDraggedFolder();
    if (!pressed) return;
    promisedPaths.clear();
    for (const boost::filesystem::path& path :
         pressed->getPromisedPaths(item, ZQ_FilesystemSupport::toBoostPath(folder), later))
        promisedPaths.push_back(ZQ_FilesystemSupport::toStdPath(path));
    result.insert(result.end(), promisedPaths.begin(), promisedPaths.end());
}

ZQ_DragDrop::Feedback ZQ_View_PresetManager::dragOver(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::Feedback refused;
    ZQ_DragDrop::SessionCore* core = session.getCore();
    if (!core || !viewMan || viewMan->isArchiveInstallBusy() || viewMan->isPresetDatabaseBusy()) return refused;
    ZQ_Clipboard::Initiator* source = core->clipboard.initiator;
    if (source && (!list || source->getShortModuleType() != list->getModuleShortName())) return refused;

    const float y = core->y - bounds.y;
    if (y < edgeZone && firstRow > 0)
    {
        autoScroll = 1;
        return refused;
    }
    if (y > bounds.h - edgeZone && firstRow + visibleRows < rowCount)
    {
        autoScroll = 2;
        return refused;
    }
    autoScroll = 0;
    PresetFolder* folder = folderAt({core->x, core->y});
    if (folder != getDropTarget()) redraw();
    if (!folder)
    {
        dropTargetPath.reset();
        return refused;
    }
    ZQ_DragDrop::Feedback feedback = folder->getDropFeedback(session);
    dropTargetPath = feedback.code != 0 ? std::optional<BrowserPath>(folder->getPath()) : std::nullopt;
    return feedback;
}

void ZQ_View_PresetManager::dragLeave(ZQ_DragDrop::Session&)
{
    dropTargetPath.reset();
    autoScroll = 0;
    mouseHeld = false;
    redraw();
}

bool ZQ_View_PresetManager::drop(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::SessionCore* core = session.getCore();
    if (!core || !viewMan || viewMan->isArchiveInstallBusy() || viewMan->isPresetDatabaseBusy()) return false;
    PresetFolder* folder = folderAt({core->x, core->y});
    dropTargetPath = folder ? std::optional<BrowserPath>(folder->getPath()) : std::nullopt;
    if (!folder) return false;
    const std::optional<std::string> extraAction = folder->getExtraActionName();
    const std::string path = folder->getPath().getText();
    const bool taken = folder->acceptDrop(session);
    if (taken && extraAction)
    {
        pendingPath = path;
        pendingActionName = *extraAction;
        std::strcpy(textBuffer(), "new");
        startTextInput(tagExtraAction);
    }
    redraw();
    mouseHeld = false;
    return taken;
}

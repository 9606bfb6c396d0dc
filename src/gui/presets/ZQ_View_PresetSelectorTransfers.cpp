// The preset selector in transfers: the items of a drag out (the selected files, or with Shift and Alt a
// zip archive promised on demand), the archive, and drops into the list's current file folder.
#include "content/ZQ_FileArchiveZipWriter.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/browser/DragItemKeys.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <set>
#include <stdexcept>
#include <utility>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace
{
// Move (1, 2, 16) and copy (4, 32).
constexpr uint32_t allowedOperations = 55;
constexpr ZQ_Clipboard::DropSource fromSelector = 2;
constexpr const char* archiveStem = "Presets";
constexpr const char* archiveExtension = ".zip";
constexpr float selectorPositionInset = 8.0f;

// The file's name, or "<stem> <n><extension>" from 2 on while that is taken.
std::string memberName(const fs::path& file, std::set<std::string>& taken)
{
    std::string name = file.filename().string();
    for (int number = 2; !taken.insert(name).second; ++number)
        name = fmt::format("{} {}{}", file.stem().string(), number, file.extension().string());
    return name;
}

// The item of the list's clipboard type; for plug-in presets one of this product in a host format does too.
ZQ_Clipboard::Item* presetItemOf(std::vector<ZQ_Clipboard::Item>& items, int32_t type)
{
    ZQ_Clipboard::Item* found = firstFileItem(items, type);
    if (!found && type == ZQ_Clipboard::kTypePluginPreset)
        found = firstFileItem(items, ZQ_Clipboard::kTypeHostFormatPreset);
    return found;
}

} // namespace

void ZQ_View_PresetSelector::collectItems(std::vector<ZQ_Clipboard::Item>& items)
{
    if (!list) return;
    if ((pressModifiers & modifierShift) && (pressModifiers & modifierAlt))
    {
        ZQ_Clipboard::Item promised(ZQ_Clipboard::filesType, static_cast<ZQ_Clipboard::Promiser*>(this),
                                    ZQ_Clipboard::kTypeZipArchive, true);
        promised.setUserData(DragItemKeys::dropName, std::string(archiveStem) + archiveExtension);
        items.push_back(std::move(promised));
        return;
    }
    int32_t type;
    try
    {
        type = list->getClipboardType();
    }
    catch (const std::exception& error)
    {
        // No items: nothing of the error reaches the window system's drag.
        ZQ_STD::logPrintf("ZQ_View_PresetSelector: %s", error.what());
        return;
    }
    ZQ_Clipboard::Paths paths;
    std::vector<std::pair<float, float>> positions;
    const ZQ_Point origin = viewMan ? viewMan->getWindowOrigin() : ZQ_Point{};
    const float columnWidth = bounds.w / float(columns);
    for (const Path& selected : list->getSelection())
    {
        const PresetItemRef found = list->findPresetItemIndex(selected);
        if (!found.item) continue;
        paths.push_back(ZQ_FilesystemSupport::toStdPath(found.item->getFilePath()));
        ZQ_Point at;
        if (orientation == horizontal && visibleRows > 0)
            at = {bounds.x + float(found.index / visibleRows) * columnWidth -
                      float(int32_t(float(first) * columnWidth)) + selectorPositionInset,
                  bounds.y + float(found.index % visibleRows) * rowHeight + selectorPositionInset};
        positions.emplace_back(at.x + origin.x, at.y + origin.y);
    }
    ZQ_Clipboard::Item files(ZQ_Clipboard::filesType, std::move(paths), type, false);
    files.setUserData("DropSource", fromSelector);
    files.setUserData("Product", std::string(viewMan ? viewMan->getProcessDescription().productName : ""));
    files.setUserData("ShortModuleType", list->getModuleShortName());
    files.setUserData("PathItemPositions", positions);
    items.push_back(std::move(files));
}

uint32_t ZQ_View_PresetSelector::getAllowedOperations()
{
    return allowedOperations;
}

void ZQ_View_PresetSelector::filesMovedAway(const std::vector<std::filesystem::path>& files, bool droppedHere)
{
    if (droppedHere || !list) return;
    std::vector<Path> moved;
    for (const std::filesystem::path& file : files)
        moved.push_back(ZQ_FilesystemSupport::toBoostPath(file));
    list->forgetRemovedFiles(moved, 0);
}

std::string ZQ_View_PresetSelector::getShortModuleType() const
{
    return list ? list->getModuleShortName() : std::string();
}

void ZQ_View_PresetSelector::providePromisedFiles(std::vector<std::filesystem::path>& result,
                                                  const ZQ_Clipboard::Item&,
                                                  const std::filesystem::path& folder,
                                                  const ZQ_Clipboard::ProducedLater&)
{
    if (!list) return;
    const std::optional<Path> archive = ZQ_STD::uniquePath(
        ZQ_FilesystemSupport::toBoostPath(folder), std::string(archiveStem) + archiveExtension,
        [](int32_t index) { return fmt::format("{} {}{}", archiveStem, index, archiveExtension); }, 1);
    if (archive && writeZipArchive(*archive, list->getSelection()))
        result.push_back(ZQ_FilesystemSupport::toStdPath(*archive));
}

bool ZQ_View_PresetSelector::writeZipArchive(const Path& archive, const std::vector<Path>& files)
{
    ZQ_FileArchive::ZIP::Writer writer(archiveExtension);
    if (!writer.open(archive))
    {
        logMessage("ERROR: could not create zip archive at '{}'.", archive.string());
        return false;
    }
    // The mapped files stay alive until the writer has written them at close.
    std::vector<ZQ_FileView> views;
    std::set<std::string> names;
    bool complete = true;
    for (const Path& file : files)
    {
        ZQ_FileView view = ZQ_FileView::FileMap(file);
        boost::system::error_code error;
        const bool mapped = view.data() || (fs::is_regular_file(file, error) && fs::file_size(file, error) == 0);
        if (!mapped || !writer.addView(memberName(file, names), view, false))
        {
            logMessage("ERROR: Could not add file '{}' to archive '{}'.", file.string(), archive.string());
            complete = false;
            break;
        }
        views.push_back(std::move(view));
    }
    complete = writer.close() && complete;
    if (!complete)
    {
        // Half an archive would pass for the whole selection.
        boost::system::error_code error;
        fs::remove(archive, error);
    }
    return complete;
}

ZQ_DragDrop::Feedback ZQ_View_PresetSelector::dragOver(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::Feedback refused;
    ZQ_DragDrop::SessionCore* core = session.getCore();
    if (!core || !viewMan || viewMan->isArchiveInstallBusy() || viewMan->isPresetDatabaseBusy()) return refused;
    ZQ_Clipboard::Initiator* source = core->clipboard.initiator;
    if (!list || (source && source->getShortModuleType() != list->getModuleShortName())) return refused;
    if (!presetItemOf(core->clipboard.items, list->getClipboardType())) return refused;
    if (list->getDatabase() && !list->isDatabaseReady()) return refused;
    auto* folder = dynamic_cast<PresetFileFolder*>(list->getCurrentFolder());
    return folder ? folder->getDropFeedback(session) : refused;
}

bool ZQ_View_PresetSelector::drop(ZQ_DragDrop::Session& session)
{
    ZQ_DragDrop::SessionCore* core = session.getCore();
    if (!core || !list || !viewMan || viewMan->isArchiveInstallBusy() || viewMan->isPresetDatabaseBusy())
        return false;
    auto* folder = dynamic_cast<PresetFileFolder*>(list->getCurrentFolder());
    if (!folder) return false;
    const bool taken = folder->acceptDrop(session);
    const ZQ_Clipboard::Item* dropped = presetItemOf(core->clipboard.items, list->getClipboardType());
    const auto* paths = dropped ? boost::get<ZQ_Clipboard::Paths>(&dropped->payload) : nullptr;
    if (!paths || paths->empty()) return taken;
    for (const std::filesystem::path& path : *paths)
        if (const PresetItemRef found = list->findPresetItemIndex(ZQ_FilesystemSupport::toBoostPath(path));
            found.item && isIndexShown(found.index))
        {
            redraw();
            return taken;
        }
    makeItemVisible(ZQ_FilesystemSupport::toBoostPath(paths->front()));
    return taken;
}

#include "presets/browser/FavouritesDrop.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_FavouritesFile.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr char promisedPathKey[] = "PromisedPath";
// The item's own promises folder, removed when the last copy of the item goes.
constexpr char promisesFolderKey[] = "PromisesFolder";

class PromisesFolder
{
  public:
    explicit PromisesFolder(std::filesystem::path made) : path(std::move(made)) {}
    ~PromisesFolder() { ZQ_Clipboard::removePromisesFolder(path); }
    PromisesFolder(const PromisesFolder&) = delete;
    PromisesFolder& operator=(const PromisesFolder&) = delete;

    const std::filesystem::path path;
};

// Produces the promised files into a fresh folder of this item's own: never into a folder another drag
// or instance may be using.
std::vector<std::filesystem::path> producePromisedFiles(ZQ_Clipboard::Item& item)
{
    const std::filesystem::path made = ZQ_Clipboard::createPromisesFolder();
    if (made.empty()) return {};
    auto folder = std::make_shared<PromisesFolder>(made);
    item.setUserData(promisesFolderKey, folder);
    try
    {
        return item.getFiles(folder->path);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logFormatted("ERROR: Can't create temp file {} - {}", folder->path.string(), error.what());
        return {};
    }
}

std::string replaceOption(std::optional<int32_t> targetMark, std::optional<int32_t> sourceMark)
{
    if (targetMark || !sourceMark) return "Replace";
    return "Replace Fav " + std::to_string(*sourceMark);
}

std::string importTitle(std::optional<int32_t> targetMark, std::optional<int32_t> sourceMark)
{
    using ZQ_Presets::favouriteName;
    if (!targetMark) return sourceMark ? "Import " + favouriteName(*sourceMark) : "Import all Favourites";
    if (sourceMark == targetMark) return "Import " + favouriteName(*targetMark);
    return fmt::format("Import {} to {}", favouriteName(sourceMark.value_or(-1)), favouriteName(*targetMark));
}
} // namespace

boost::filesystem::path getDroppedFavouritesFilePath(ZQ_Clipboard::Item& item)
{
    if (!item.promised)
    {
        const std::vector<boost::filesystem::path> files = pathsOf(item);
        return files.empty() ? boost::filesystem::path() : files.back();
    }
    const boost::any stored = item.getUserData(promisedPathKey);
    if (const auto* path = boost::any_cast<std::string>(&stored)) return *path;
    const std::vector<std::filesystem::path> produced = producePromisedFiles(item);
    if (produced.empty()) return {};
    item.setUserData(promisedPathKey, produced.back().string());
    return ZQ_FilesystemSupport::toBoostPath(produced.back());
}

void importFeedback(ZQ_DragDrop::Session& drop, ZQ_Clipboard::Item& item, ZQ_DragDrop::Feedback& feedback,
                    std::optional<int32_t> mark)
{
    const ZQ_Presets::FavouritesFile file =
        ZQ_Presets::readFavouritesFile(getDroppedFavouritesFilePath(item));
    if (file.error) return;
    const size_t marks = file.marks.size();
    if (mark)
    {
        if (marks != 1) return;
        const int32_t only = file.marks.back();
        feedback.code = 1;
        ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::OfferedFromOutside, true);
        feedback.message = only == *mark ? std::string("Import %1")
                                         : fmt::format("Import {} to %1", ZQ_Presets::favouriteName(only));
        feedback.insert = ZQ_Presets::favouriteName(*mark);
        return;
    }
    if (marks == 1 && file.marks.back() == 0) return;
    feedback.code = 1;
    ZQ_DragDrop::chooseDropOperation(feedback, drop, ZQ_DragDrop::OfferedFromOutside, true);
    feedback.message = "Import Favourites";
}

void importFavouritesDrop(ZQ_Clipboard::Item& item, std::optional<int32_t> targetMark, ModulePresetList& list,
                          bool ask)
{
    const boost::filesystem::path path = getDroppedFavouritesFilePath(item);
    const ZQ_Presets::FavouritesFile file = ZQ_Presets::readFavouritesFile(path);
    if (file.error)
    {
        ZQ_Dialog::messageBox("Import Favourties", "Can't import Favourites file", ZQ_Dialog::Buttons::Ok,
                              ZQ_Dialog::Icon::None, nullptr);
        return;
    }
    const std::optional<int32_t> sourceMark =
        file.marks.size() == 1 ? std::optional<int32_t>(file.marks.front()) : std::nullopt;
    if (targetMark && !sourceMark) return;
    const std::string replace = replaceOption(targetMark, sourceMark);
    // A drag of the editor's own takes its produced file away when it ends, which may be before the
    // question is answered: the answer holds the item's folder until then.
    const auto import = [&list, path, replace, sourceMark, targetMark,
                         heldFolder = item.getUserData(promisesFolderKey)](const std::string& answer)
    {
        if (answer == replace)
            list.importFavourites(path, true, sourceMark, targetMark ? targetMark : sourceMark);
        else if (answer == "Merge")
            list.importFavourites(path, false, sourceMark, targetMark);
    };
    if (!ask)
    {
        import("Merge");
        return;
    }
    ZQ_Dialog::ask(importTitle(targetMark, sourceMark), "What to do with old Favourites?",
                   {replace, "Merge", "Stop"}, 2, list.getCallbackGuard().bind(import));
}

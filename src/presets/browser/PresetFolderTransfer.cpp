// A folder dragged out of the library: its drag item, and the folder or zip archive it promises,
// produced when the receiver asks.
#include "formats/common/ZQ_Clipboard.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/DragItemKeys.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/FolderTransfer.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFolder.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace
{
constexpr size_t unlimited = std::numeric_limits<size_t>::max();

const char* typeText(int32_t type)
{
    return type == ZQ_Clipboard::kTypeFolder       ? "Folder"
           : type == ZQ_Clipboard::kTypeZipArchive ? "ZipArchive"
                                                   : "File";
}

// Whether the directory is the folder or lies below it, by whole elements.
bool isAtOrBelow(const fs::path& directory, const fs::path& folder)
{
    auto at = directory.begin();
    for (const fs::path& element : folder)
    {
        if (at == directory.end() || *at != element) return false;
        ++at;
    }
    return true;
}

// A name that may only be one entry of the target directory: one with separators, or "." or "..",
// is made a plain name first.
std::string plainEntryName(const std::string& name)
{
    const bool plain = name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    return plain ? name : folderFileName(name);
}

// Moves the existing entry aside under ".delete.<name>" and then to the trash; when either fails it
// stays (or comes back) where it was, and the user is told.
void replaceExisting(const fs::path& directory, const std::string& name, const fs::path& target,
                     const char* type)
{
    fs::path aside = directory / (".delete." + name);
    if (entryExists(aside)) aside = ZQ_STD::uniqueNumberedPath(directory, ".delete." + name, unlimited, "");
    boost::system::error_code error;
    fs::rename(target, aside, error);
    std::string failure = error ? error.message() : std::string();
    if (!error && !ZQ_FilesystemSupport::moveToRecycleBin(aside))
    {
        failure = "the trash refused it";
        fs::rename(aside, target, error);
    }
    if (failure.empty()) return;
    logMessage("ERROR: Could not delete {} '{}' - {}", type, target.string(), failure);
    ZQ_Dialog::messageBox(fmt::format("Error replacing {} {}", type, name),
                          "Make sure target folder can be accessed.", ZQ_Dialog::Buttons::Ok,
                          ZQ_Dialog::Icon::None, nullptr);
}
} // namespace

void PresetFolder::describeDragItems(std::vector<ZQ_Clipboard::Item>& items, ZQ_Clipboard::Promiser* promiser,
                                     int32_t mode)
{
    const bool zip = mode == 2;
    ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, promiser,
                            zip ? ZQ_Clipboard::kTypeZipArchive : ZQ_Clipboard::kTypeFolder, true);
    item.setUserData(DragItemKeys::dropName, zip ? getTitle() + ".zip" : folderFileName(getTitle()));
    items.push_back(std::move(item));
}

std::vector<PresetFolder::Path> PresetFolder::getPromisedPaths(const ZQ_Clipboard::Item& item,
                                                               const Path& targetDirectory,
                                                               const ZQ_Clipboard::ProducedLater& later)
{
    const boost::any given = item.getUserData(DragItemKeys::dropName);
    const auto* dropName = boost::any_cast<std::string>(&given);
    const std::string name = plainEntryName(dropName ? *dropName : getTitle());
    const Path target = targetDirectory / name;
    if (!entryExists(target) || item.fileType == ZQ_Clipboard::kTypeZipArchive)
        return producePromised(item, targetDirectory, name, std::nullopt);
    askAboutExisting(item, targetDirectory, name, later);
    return {};
}

void PresetFolder::askAboutExisting(const ZQ_Clipboard::Item& item, const Path& targetDirectory,
                                    const std::string& name, const ZQ_Clipboard::ProducedLater& later)
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return;
    std::vector<std::string> options{"Replace", "Keep Both", "Stop"};
    const std::vector<Path> sources = getPresetPaths();
    const Path target = targetDirectory / name;
    if (item.fileType == ZQ_Clipboard::kTypeFolder &&
        std::any_of(sources.begin(), sources.end(),
                    [&](const Path& source) { return isAtOrBelow(source.parent_path(), target); }))
        options.erase(options.begin());
    // The receiver has had its answer by then: the files are produced when the user answered, by the
    // folder found again by its path, for `later`.
    ZQ_Dialog::ask(fmt::format("At '{}' {} '{}' already exists.", targetDirectory.string(),
                               typeText(item.fileType), name),
                   "What to do?", options, 2,
                   list->getCallbackGuard().bind(
                       [list, at = getPath(), item, targetDirectory, name, later](const std::string& answer)
                       {
                           PresetFolder* root = list->getRootFolder();
                           PresetFolder* folder = root ? root->findFolderByPath(at, false) : nullptr;
                           if (!folder || answer == "Stop") return;
                           const std::vector<Path> made =
                               folder->producePromised(item, targetDirectory, name, answer);
                           if (!later || made.empty()) return;
                           std::vector<std::filesystem::path> files;
                           for (const Path& path : made)
                               files.push_back(ZQ_FilesystemSupport::toStdPath(path));
                           later(item, files);
                       }));
}

std::vector<PresetFolder::Path> PresetFolder::producePromised(const ZQ_Clipboard::Item& item,
                                                              const Path& targetDirectory,
                                                              const std::string& name,
                                                              const std::optional<std::string>& answer)
{
    const char* type = typeText(item.fileType);
    std::vector<Path> result;
    try
    {
        Path target = targetDirectory / name;
        const Path file(name);
        if (answer == "Replace")
            replaceExisting(targetDirectory, name, target, type);
        else if (entryExists(target) && item.fileType == ZQ_Clipboard::kTypeFolder)
            target = ZQ_STD::uniqueNumberedPath(targetDirectory, name, unlimited, "");
        else if (entryExists(target))
            target = ZQ_STD::uniqueNumberedPath(targetDirectory, file.stem().string(), unlimited,
                                                file.extension().string());
        if (item.fileType == ZQ_Clipboard::kTypeZipArchive)
            packFolderPresetsToZip(target, this);
        else
            exportTo(item, target);
        result.push_back(target);
    }
    catch (const std::exception& error)
    {
        logMessage("Error: getPromisedPaths at '{}' for {} {} failed - {}.", targetDirectory.string(), type,
                   name, error.what());
    }
    return result;
}

void PresetFolder::exportTo(const ZQ_Clipboard::Item& item, const Path& targetDirectory)
{
    ModulePresetList* list = getModulePresetList();
    copyFolderPresetsTo(item, targetDirectory, this, list ? list->maxNameLength : 0);
}

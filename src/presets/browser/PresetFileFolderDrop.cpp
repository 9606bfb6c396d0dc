// What a file folder does with a drop, and the zip archive of its directory.
#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "foundation/ZQ_PathBridge.h"
#include "presets/browser/DropItems.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/FolderTransfer.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace
{
// The regular files at the paths and below the folders among them.
std::vector<fs::path> filesAtOrBelow(const std::vector<std::filesystem::path>& produced)
{
    std::vector<fs::path> files;
    for (const std::filesystem::path& made : produced)
    {
        const fs::path path = ZQ_FilesystemSupport::toBoostPath(made);
        boost::system::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_regular_file(status)) files.push_back(path);
        if (!fs::is_directory(status)) continue;
        for (fs::recursive_directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error))
            if (fs::is_regular_file(entry->symlink_status())) files.push_back(entry->path());
    }
    return files;
}

// The produced files and what is below them, with the origins the item names.
void registerPromisedFiles(ModulePresetList& list, const ZQ_Clipboard::Item& item,
                           const ZQ_Clipboard::Paths& made)
{
    const std::vector<fs::path> files = filesAtOrBelow(made);
    std::vector<ImportedFileOrigin> origins;
    for (const std::optional<fs::path>& origin : lookupPromisedOrigins(item, files))
        origins.push_back({origin.value_or(fs::path()), origin.has_value()});
    list.addImportedFiles(files, origins);
}
} // namespace

bool PresetFileFolder::transferPaths(ModulePresetList& list, const std::vector<Path>& paths,
                                     int32_t operation, Copied copied)
{
    switch (operation)
    {
    case ZQ_DragDrop::Move:
        return list.moveItemsToFolder(paths, this);
    case ZQ_DragDrop::Copy:
        return list.copyItemsToFolder(paths, this, std::move(copied));
    case ZQ_DragDrop::OfferedFromOutside:
        return list.addFilesToDatabase(paths);
    default:
        return false;
    }
}

void PresetFileFolder::importPromisedFiles(const ZQ_Clipboard::Item& item, ModulePresetList& list)
{
    // Files the promiser produces once the user answered arrive after this drop: registered then, and
    // the tree follows.
    const ZQ_Clipboard::ProducedLater later = list.getCallbackGuard().bind(
        [&list](const ZQ_Clipboard::Item& madeBy, const ZQ_Clipboard::Paths& made)
        {
            registerPromisedFiles(list, madeBy, made);
            list.rebuildAfterArrival();
        });
    registerPromisedFiles(list, item, item.getFiles(ZQ_FilesystemSupport::toStdPath(fsPath), later));
}

bool PresetFileFolder::acceptDrop(ZQ_DragDrop::Session& drop)
{
    return acceptDrop(drop, nullptr);
}

bool PresetFileFolder::acceptDrop(ZQ_DragDrop::Session& drop, Copied copied)
{
    ModulePresetList* list = getModulePresetList();
    ZQ_DragDrop::SessionCore* core = drop.getCore();
    if (!list || !core) return false;
    const std::string& product = list->getProductName();
    const std::string& moduleShortName = list->getDomainShortName();
    std::vector<ZQ_Clipboard::Item>& items = core->clipboard.items;
    std::vector<Path> paths;
    bool rebuild = false;
    if (const ZQ_Clipboard::Item* zip = firstFileItem(std::as_const(items), ZQ_Clipboard::kTypeZipArchive))
    {
        if (!zip->promised)
        {
            for (const Path& archive : pathsOf(*zip))
                unpackArchive(archive, fsPath, paths, product, moduleShortName);
            rebuild = true;
        }
    }
    else if (ZQ_Clipboard::Item* folders = firstFileItem(items, ZQ_Clipboard::kTypeFolder))
    {
        rebuild = true;
        if (folders->promised)
            importPromisedFiles(*folders, *list);
        else if (!validateDroppedFolders(pathsOf(*folders), product, moduleShortName))
            return false;
        else
            paths = pathsOf(*folders);
    }
    else
    {
        const int32_t presetType = list->getClipboardType();
        ZQ_Clipboard::Item* presets = firstFileItem(items, presetType);
        ZQ_Clipboard::Item* hosted = presetType == ZQ_Clipboard::kTypePluginPreset
                                         ? firstFileItem(items, ZQ_Clipboard::kTypeHostFormatPreset)
                                         : nullptr;
        if (presets && presets->promised)
            importPromisedFiles(*presets, *list);
        else if (presets)
        {
            if (!core->clipboard.initiator && !validateDroppedPresets(*list, *presets)) return false;
            paths = pathsOf(*presets);
        }
        if (hosted && !hosted->promised)
        {
            if (!validateDroppedPresets(*list, *hosted)) return false;
            const std::vector<Path> more = pathsOf(*hosted);
            paths.insert(paths.end(), more.begin(), more.end());
        }
    }

    const bool result =
        !paths.empty() && transferPaths(*list, paths, core->feedback.operation, std::move(copied));
    if (rebuild) list->rebuildAfterArrival();
    return result;
}

void PresetFileFolder::exportTo(const ZQ_Clipboard::Item&, const Path& targetPath)
{
    packDirectoryToZip(fsPath, targetPath);
}

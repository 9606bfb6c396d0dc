#include "presets/browser/PresetFSFolder.h"

#include "presets/browser/ModulePresetList.h"
#include "presets/database/PresetFormat.h"

#include <boost/filesystem/operations.hpp>

namespace
{
using FileFilter = bool (*)(const boost::filesystem::path&);

FileFilter fileFilterOf(int32_t kind)
{
    switch (kind)
    {
    case PresetListPlugin:
    case PresetListPluginAlt:
        return isPresetFileOfAnyFormat;
    case PresetListModule:
        return isQmpFile;
    case PresetListTuning:
        return isTuningFile;
    default:
        return nullptr;
    }
}
} // namespace

std::vector<PresetFolder::Path> PresetFSFolder::listPresetFiles(bool firstOnly)
{
    std::vector<Path> files;
    ModulePresetList* list = getModulePresetList();
    const FileFilter accepts = list ? fileFilterOf(list->getKind()) : nullptr;
    if (!accepts) return files;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator entry(fsPath, error), end; !error && entry != end;
         entry.increment(error))
    {
        boost::system::error_code statusError;
        if (!boost::filesystem::is_regular_file(entry->status(statusError)) || !accepts(entry->path()))
            continue;
        files.push_back(entry->path());
        if (firstOnly) break;
    }
    return files;
}

int32_t PresetFSFolder::countPresets()
{
    return int32_t(listPresetFiles(false).size());
}

std::vector<PresetListItem> PresetFSFolder::getPresets()
{
    std::vector<PresetListItem> items;
    ModulePresetList* list = getModulePresetList();
    if (!list || !list->checkFileExists(fsPath, true)) return items;
    const boost::filesystem::path browserPath(path.getText());
    int64_t position = 0;
    for (const Path& file : listPresetFiles(false))
        items.emplace_back(position++, file, browserPath, this);
    std::sort(items.begin(), items.end(),
              [](const PresetListItem& a, const PresetListItem& b)
              { return compareItemsNaturally(a, b) < 0; });
    return items;
}

bool PresetFSFolder::hasPresets()
{
    ModulePresetList* list = getModulePresetList();
    return list && list->checkFileExists(fsPath, true) && !listPresetFiles(true).empty();
}

void PresetFSFolder::updatePath()
{
    // The children are made again below, so only this folder's own path and level are set first.
    setPath(buildPath());
    level = parent ? parent->getLevel() + 1 : 0;
    scanSubFolders();
}

void PresetFSFolder::scanSubFolders()
{
    boost::system::error_code error;
    makeChildrenFromDirectory(error);
}

std::unique_ptr<PresetFolder> PresetFSFolder::makeChildFolder(const std::string& childName,
                                                              const Path& directory)
{
    return std::make_unique<PresetFSFolder>(childName, directory);
}

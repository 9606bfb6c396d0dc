#include "presets/browser/FolderTransfer.h"

#include "formats/common/ZQ_Clipboard.h"
#include "foundation/ZQ_FileNames.h"
#include "presets/browser/DroppedFileChecks.h"
#include "presets/browser/PresetFolder.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/operations.hpp>

#include <limits>
#include <vector>

namespace fs = boost::filesystem;

namespace
{
// Copies without overwriting and notes where the copy came from. The item is its drag session's own
// (the promiser only sees it as const): the receiver reads the pairs from it to register the copies.
void copyAndRecord(const ZQ_Clipboard::Item& item, const fs::path& source, const fs::path& target)
{
    fs::copy_file(source, target);
    const_cast<ZQ_Clipboard::Item&>(item).setUserData(target.string(), source.string());
}
} // namespace

std::string folderFileName(const std::string& title)
{
    std::string name = ZQ_STD::sanitizeFileName(title);
    if (!name.empty() && name.front() == '.') name.front() = '_';
    boost::algorithm::trim(name);
    return name.empty() ? "folder" : name;
}

fs::path relativeFolderPath(PresetFolder* folder, PresetFolder* top)
{
    std::vector<PresetFolder*> chain;
    for (PresetFolder* at = folder; at; at = at->getParent())
    {
        chain.push_back(at);
        if (at == top) break;
    }
    fs::path path;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        path /= folderFileName((*at)->getTitle());
    return path;
}

void copyFolderPresetsTo(const ZQ_Clipboard::Item& item, const fs::path& directory, PresetFolder* folder,
                         int64_t maxNameLength)
{
    fs::create_directory(directory);
    std::vector<fs::path> conflicts;
    for (const PresetListItem& preset : folder->getPresets())
    {
        const fs::path source = preset.getFilePath();
        const fs::path target = directory / source.filename();
        if (isSameEntry(target, source)) continue;
        if (entryExists(target))
            conflicts.push_back(source);
        else
            copyAndRecord(item, source, target);
    }
    for (PresetFolder* child : folder->getChildren())
        copyFolderPresetsTo(item, directory / folderFileName(child->getTitle()), child, maxNameLength);
    const size_t limit = maxNameLength > 0 ? size_t(maxNameLength) : std::numeric_limits<size_t>::max();
    for (const fs::path& source : conflicts)
        copyAndRecord(item, source,
                      ZQ_STD::uniqueNumberedPath(directory, source.stem().string(), limit,
                                                 source.extension().string()));
}

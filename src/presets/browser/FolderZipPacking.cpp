// The two zip packers of dragged folders: a browser folder's presets by the tree, and a file folder's
// directory by its entries.
#include "content/ZQ_FileArchive.h"
#include "content/ZQ_FileArchiveZipWriter.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FileView.h"
#include "presets/browser/FolderTransfer.h"
#include "presets/browser/PresetFolder.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <deque>
#include <set>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace
{
// Added files whose bytes the writer still needs; a reopen writes them out and frees them. Committing
// in batches keeps libzip from rewriting the whole archive after every file. Made before the writer,
// so that the writer's closing in its destructor still finds the bytes.
class PendingFiles
{
  public:
    // Keeps the view and commits once a batch is full.
    void hold(ZQ_FileView view, ZQ_FileArchive::Writer& writer)
    {
        views.push_back(std::move(view));
        if (views.size() >= batchSize && writer.reopen()) views.clear();
    }

  private:
    static constexpr size_t batchSize = 100;
    std::vector<ZQ_FileView> views;
};

void addMappedFile(ZQ_FileArchive::Writer& writer, PendingFiles& pending, const fs::path& archivePath,
                   const fs::path& source, const fs::path& zipPath)
{
    ZQ_FileView view = ZQ_FileView::FileMap(source);
    boost::system::error_code error;
    // An empty file maps to nothing and is still a member.
    const bool mapped = view.data() || fs::file_size(source, error) == 0;
    if (!mapped || !writer.addView(archivePath, view, false))
    {
        logMessage("ERROR: Could not add file '{}' to archive '{}'", source.string(), zipPath.string());
        return;
    }
    pending.hold(std::move(view), writer);
}

// The first "<stem> <n><extension>" from 2 on that is not taken yet.
std::string freeNumberedName(const fs::path& file, std::set<std::string>& taken)
{
    for (int number = 2;; ++number)
    {
        std::string name = fmt::format("{} {}{}", file.stem().string(), number, file.extension().string());
        if (taken.insert(name).second) return name;
    }
}
} // namespace

bool packFolderPresetsToZip(const fs::path& zipPath, PresetFolder* folder)
{
    PendingFiles pending;
    ZQ_FileArchive::ZIP::Writer writer(".zip");
    if (!writer.open(zipPath))
    {
        logMessage("ERROR: could not create zip archive at '{}'.", zipPath.string());
        return false;
    }
    std::deque<PresetFolder*> queue{folder};
    while (!queue.empty())
    {
        PresetFolder* current = queue.front();
        queue.pop_front();
        for (PresetFolder* child : current->getChildren())
            queue.push_back(child);
        const fs::path directory = relativeFolderPath(current, folder);
        if (!writer.addDirectory(directory))
        {
            logMessage("ERROR: Could not add dir '{}' to archive '{}'.", directory.string(),
                       zipPath.string());
            return false;
        }
        std::set<std::string> names;
        std::vector<fs::path> sameNames;
        for (const fs::path& source : current->getPresetPaths())
        {
            if (names.insert(source.filename().string()).second)
                addMappedFile(writer, pending, directory / source.filename(), source, zipPath);
            else
                sameNames.push_back(source);
        }
        for (const fs::path& source : sameNames)
            addMappedFile(writer, pending, directory / freeNumberedName(source, names), source, zipPath);
    }
    writer.close();
    return true;
}

void packDirectoryToZip(const fs::path& sourceDirectory, const fs::path& zipPath)
{
    PendingFiles pending;
    ZQ_FileArchive::ZIP::Writer writer(".zip");
    try
    {
        std::unique_ptr<ZQ_FileArchive::Reader> reader = ZQ_FileArchive::createReader(sourceDirectory);
        if (!reader)
        {
            logMessage("ERROR: pack failed, source dir '{}' has not archive format or doesn't exists.",
                       sourceDirectory.string());
            return;
        }
        logMessage("packing '{}' into '{}'", sourceDirectory.string(), zipPath.string());
        // The folder reader hands over full paths: only what lies inside the folder counts.
        const auto skipped = [&sourceDirectory](const fs::path& found)
        { return ZQ_FileArchive::isSkippedEntry(found.lexically_relative(sourceDirectory)); };
        if (!reader->open(sourceDirectory, 0, skipped))
        {
            logMessage("ERROR: pack failed, could not load source file list for '{}'.",
                       sourceDirectory.string());
            return;
        }
        if (!writer.open(zipPath))
        {
            logMessage("ERROR: pack failed, writer could not create archive at '{}'.", zipPath.string());
            return;
        }
        for (const ZQ_FileArchive::Entry& entry : reader->getEntries())
        {
            if (!entry.isFile)
            {
                if (!writer.addDirectory(entry.path))
                    logMessage("Error: could not add dir '{}' to archive '{}'.", entry.path.string(),
                               zipPath.string());
                continue;
            }
            std::optional<ZQ_FileView> data = reader->readEntry(entry.path);
            if (!data)
            {
                logMessage("Error: could not get file '{}' in archive '{}'.", entry.path.string(),
                           sourceDirectory.string());
                continue;
            }
            if (!writer.addView(entry.path, *data, false))
            {
                logMessage("Error: could not write file '{}' to archive '{}'.", entry.path.string(),
                           zipPath.string());
                continue;
            }
            pending.hold(std::move(*data), writer);
        }
        writer.close();
    }
    catch (const std::exception& error)
    {
        logMessage("ERROR: pack failed, {}.", error.what());
    }
}

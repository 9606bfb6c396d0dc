/*
 * Holds what readers share: looking up an entry by path and extracting it to disk. Lookups go
 * through an index of normalised paths that is brought up to date on demand. Extraction gets the
 * bytes from the virtual readEntry, reports failures through lastError, and leaves no partial file
 * behind when a write fails.
 */
#include "content/ZQ_FileArchiveReader.h"

#include "foundation/ZQ_FileLog.h"

#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fs = boost::filesystem;

namespace ZQ_FileArchive
{
namespace
{
// Both separators count, as they do in the paths of packages made on any system, and a run of them
// separates once, as it does between path elements.
std::string withSlashes(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    // Drops a character only when it and the one before are both '/': "a\b//c" becomes "a/b/c",
    // while "aa" stays. A trailing slash is kept, so "a/" and "a" are different keys.
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               text.end());
    return text;
}
} // namespace

const Entry* Reader::findEntry(const fs::path& entryPath) const
{
    // A list shorter than the index means entries were removed, so the index is rebuilt; otherwise
    // just the new tail is added. Entries already indexed must keep their path and position. The
    // index changes inside a const method, so concurrent lookups on one reader need a lock.
    if (indexed > entries.size())
    {
        entryIndex.clear();
        indexed = 0;
    }
    for (; indexed < entries.size(); ++indexed)
        entryIndex.emplace(withSlashes(entries[indexed].path), indexed);
    const auto found = entryIndex.find(withSlashes(entryPath));
    return found == entryIndex.end() ? nullptr : &entries[found->second];
}

bool Reader::extractEntry(const fs::path& entryPath, const fs::path& destination)
{
    boost::system::error_code error;
    // Refuses a dangling link too, which the stream below would otherwise write through.
    if (fs::exists(fs::symlink_status(destination, error)))
    {
        lastError = fmt::format("Destination file '{}' already exists.", destination.string());
        return false;
    }
    if (!fs::exists(destination.parent_path(), error))
    {
        lastError = fmt::format("Destination parent directory '{}' does not exist.",
                                destination.parent_path().string());
        return false;
    }
    // Read before the destination is opened, so an unreadable entry creates no file.
    std::optional<ZQ_FileView> view = readEntry(entryPath);
    if (!view)
    {
        lastError = fmt::format("Could not read file '{}' from archive.", entryPath.string());
        return false;
    }
    fs::ofstream out(destination, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        lastError = std::strerror(errno);
        ZQ_FilesystemSupport::logMessage("ERROR: Could not open file for writing at '{}' - {}",
                                         destination.string(), lastError);
        return false;
    }
    out.write(reinterpret_cast<const char*>(view->data()), static_cast<std::streamsize>(view->size()));
    // Buffered bytes may reach the disk only here, so the stream is tested after closing.
    out.close();
    if (!out)
    {
        // A full disk must not leave a truncated file that looks extracted.
        lastError = fmt::format("Could not write file '{}' - {}", destination.string(), std::strerror(errno));
        ZQ_FilesystemSupport::logMessage("ERROR: {}", lastError);
        // The file is this call's own, since an existing destination was refused at the start.
        fs::remove(destination, error);
        return false;
    }
    return true;
}
} // namespace ZQ_FileArchive

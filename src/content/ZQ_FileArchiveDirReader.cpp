/*
 * Presents a folder through the same interface as a zip package. open walks the folder and lists
 * paths relative to root, with sizes and checksums, while openConfigOnly lists at most the
 * configuration file. Both call readConfig after listing. readEntry and extractEntry join root
 * with an entry path, so one of the open functions has to run first.
 */
#include "content/ZQ_FileArchiveDirReader.h"

#include "content/ZQ_SoundsetConfig.h"
#include "foundation/ZQ_FileLog.h"

#include <boost/filesystem.hpp>
#include <zlib.h>

#include <algorithm>

namespace fs = boost::filesystem;

namespace ZQ_FileArchive::DIR
{
namespace
{
// Without this, the parent of "/a/Bank/" would be "/a/Bank" itself and not "/a".
fs::path withoutTrailingSeparator(const fs::path& path)
{
    std::string text = path.string();
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}
} // namespace

uint32_t crcOfFile(const fs::path& file)
{
    const ZQ_FileView::FileMap view(file);
    // The starting value is also the result for an empty view, as the loop then never runs.
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* bytes = view.data();
    // zlib takes at most 4 GiB per call.
    for (uint64_t left = view.size(); left > 0;)
    {
        // Steps of 1 GiB fit zlib's length type: 2.5 GiB goes through as 1, 1 and 0.5 GiB.
        const uInt chunk = static_cast<uInt>(std::min<uint64_t>(left, 1u << 30));
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        left -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

bool Reader::open(const fs::path& path, int includeFolder, const SkipPredicate& skip)
{
    this->path = path;
    root = path;
    if (includeFolder)
    {
        // Moves root up one level so that the folder's name becomes part of the paths: for
        // "/a/Bank" the list starts with "Bank", and its file x is "Bank/x" instead of "x".
        const fs::path folder = withoutTrailingSeparator(path);
        root = withoutTrailingSeparator(folder.parent_path());
        entries.push_back({fs::relative(fs::weakly_canonical(folder), fs::weakly_canonical(root)), 0, 0, {}});
    }
    // A folder that cannot be walked at all lists nothing; a failure part-way throws.
    boost::system::error_code error;
    fs::recursive_directory_iterator item(path, error);
    const fs::path canonicalRoot = fs::weakly_canonical(root);
    for (; !error && item != fs::recursive_directory_iterator(); ++item)
    {
        const fs::path& found = item->path();
        // The predicate sees the path as walked, not the relative one. Skipping a folder does not
        // stop the descent, so its contents are tested one by one.
        if (skip(found)) continue;
        // A link would list its target under the link's name: a second copy of an entry inside, or a
        // file read from outside the folder. The zip reader refuses link members the same way.
        if (fs::is_symlink(item->symlink_status()))
        {
            ZQ_FilesystemSupport::logMessage("ERROR: Folder {} entry '{}' skipped - symbolic link.",
                                             path.string(), found.string());
            continue;
        }
        // Both sides are made canonical, so a link or ".." in the path leading to the folder does
        // not distort the relative path.
        const fs::path relative = fs::relative(fs::weakly_canonical(found), canonicalRoot);
        // Sockets, pipes and other special files match neither branch below and are not listed.
        const fs::file_status status = item->status();
        if (fs::is_directory(status))
            entries.push_back({relative, 0, 0, {}});
        else if (fs::is_regular_file(status))
        {
            const uint64_t size = fs::file_size(found);
            entries.push_back({relative, size, size, crcOfFile(found), true});
        }
    }
    readConfig();
    return true;
}

bool Reader::openConfigOnly(const fs::path& folder)
{
    path = folder;
    root = folder;
    const fs::path config = folder / configFileName;
    boost::system::error_code error;
    // Having no configuration is no failure. A linked one counts as absent, in line with the walk,
    // which skips links.
    if (!fs::is_regular_file(fs::symlink_status(config, error))) return true;
    const uint64_t size = fs::file_size(config, error);
    if (error) return true;
    // Checked before the entry is listed, so readConfig finds no entry for an oversized file.
    if (size > maxConfigSize)
    {
        ZQ_FilesystemSupport::logMessage(
            "ERROR: Folder {} entry '{}' refused - {} bytes, more than a configuration holds.",
            folder.string(), configFileName, size);
        return true;
    }
    // The checksum stays absent, because computing it would mean reading the file.
    entries.push_back({configFileName, size, size, {}, true});
    readConfig();
    return true;
}

std::optional<ZQ_FileView> Reader::readEntry(const fs::path& entryPath)
{
    const fs::path file = root / entryPath;
    boost::system::error_code error;
    if (!fs::exists(file, error)) return std::nullopt;
    return ZQ_FileView::FileMap(file);
}

bool Reader::extractEntry(const fs::path& entryPath, const fs::path& destination)
{
    const fs::path source = root / entryPath;
    boost::system::error_code error;
    // Recorded before the copy, because the cleanup below must not delete a file that was there
    // already.
    const bool existed = fs::exists(fs::symlink_status(destination, error));
    try
    {
        // With no options set, an existing destination makes this throw instead of being
        // overwritten.
        fs::copy_file(source, destination, fs::copy_options::none);
        return true;
    }
    catch (const fs::filesystem_error& failure)
    {
        ZQ_FilesystemSupport::logMessage("ERROR: Could not copy file {} to {} - {}", source.string(),
                                         destination.string(), failure.what());
        lastError = failure.what();
        if (!existed) fs::remove(destination, error); // a copy cut short by a full disk
        return false;
    }
}
} // namespace ZQ_FileArchive::DIR

#include "content/ZQ_FileArchiveZipWriter.h"

#include "content/ZQ_FileArchive.h"
#include "foundation/ZQ_FileLog.h"

#include <boost/filesystem/operations.hpp>
#include <zip.h>

#include <algorithm>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive::ZIP
{
namespace
{
std::string memberName(const fs::path& archivePath)
{
    std::string name = archivePath.string();
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
} // namespace

Writer::~Writer()
{
    if (archive != nullptr && !writeOut()) zip_discard(archive);
}

bool Writer::writeOut()
{
    if (zip_close(archive) != 0)
    {
        logMessage("ERROR: Can't close zip archive `{}'", path.string());
        return false;
    }
    archive = nullptr;
    ownedViews.clear();
    return true;
}

bool Writer::open(const fs::path& path)
{
    if (archive != nullptr)
    {
        logMessage("ERROR: Zip archive already open at {}.", this->path.string());
        return false;
    }
    boost::system::error_code error;
    if (fs::exists(fs::symlink_status(path, error)))
    {
        logMessage("ERROR: Archive {} already exists.", path.string());
        return false;
    }
    if ((archive = openZipArchive(path, ZIP_CREATE | ZIP_EXCL)) == nullptr)
    {
        logMessage("ERROR: Could not create archive at {}.", path.string());
        return false;
    }
    this->path = path;
    return true;
}

bool Writer::close()
{
    if (archive == nullptr || !writeOut()) return false;
    path.clear();
    return true;
}

bool Writer::reopen()
{
    if (archive == nullptr || !writeOut()) return false;
    if ((archive = openZipArchive(path, ZIP_CREATE | ZIP_CHECKCONS)) == nullptr)
    {
        logMessage("ERROR: Could not create archive at {}.", path.string());
        path.clear();
        return false;
    }
    return true;
}

bool Writer::addFile(const fs::path& archivePath, const fs::path& sourcePath, bool overwrite)
{
    std::unique_ptr<ZQ_FileArchive::Reader> reader = createReader(sourcePath);
    if (reader == nullptr)
    {
        logMessage("ERROR: Could not add file {} to archive, no reader for source file {}.",
                   archivePath.string(), sourcePath.string());
        return false;
    }
    std::optional<ZQ_FileView> view = reader->readEntry(sourcePath);
    if (!view)
    {
        logMessage("ERROR: Could not add file {} to archive, could not load file {}.", archivePath.string(),
                   sourcePath.string());
        return false;
    }
    if (!addView(archivePath, *view, overwrite)) return false;
    ownedViews.push_back(std::move(*view)); // moving keeps the bytes where libzip will read them
    return true;
}

bool Writer::addView(const fs::path& archivePath, const ZQ_FileView& view, bool overwrite)
{
    return addData(archivePath, view.data(), view.size(), overwrite);
}

bool Writer::addBytes(const fs::path& archivePath, const std::vector<uint8_t>& bytes, bool overwrite)
{
    return addData(archivePath, bytes.data(), bytes.size(), overwrite);
}

bool Writer::addData(const fs::path& archivePath, const void* data, uint64_t size, bool overwrite)
{
    if (archive == nullptr)
    {
        logMessage("ERROR: Could not add file {} to archive, no archive open.", archivePath.string());
        return false;
    }
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (source == nullptr)
    {
        logMessage("ERROR: Could not add file {} to archive, zip_source_buffer failed. - {}.",
                   archivePath.string(), zip_strerror(archive));
        return false;
    }
    const zip_flags_t flags = ZIP_FL_ENC_UTF_8 | (overwrite ? ZIP_FL_OVERWRITE : 0);
    if (zip_file_add(archive, memberName(archivePath).c_str(), source, flags) < 0)
    {
        logMessage("ERROR: Could not add file {} to archive, zip_file_add failed - {}.", archivePath.string(),
                   zip_strerror(archive));
        zip_source_free(source);
        return false;
    }
    return true;
}

bool Writer::addDirectory(const fs::path& archivePath)
{
    if (archive == nullptr)
    {
        logMessage("ERROR: Could not add directory {} to archive, no archive open.", archivePath.string());
        return false;
    }
    if (zip_dir_add(archive, memberName(archivePath).c_str(), ZIP_FL_ENC_UTF_8) < 0)
    {
        logMessage("ERROR: Could not add directory {} to archive, zip_dir_add failed - {}.",
                   archivePath.string(), zip_strerror(archive));
        return false;
    }
    return true;
}
} // namespace ZQ_FileArchive::ZIP

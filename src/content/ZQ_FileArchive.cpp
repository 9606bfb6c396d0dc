/*
 * Decides how a package path is handled and makes the matching reader or writer. One table links
 * zip-based kinds to their extensions and is searched both ways: by extension for reading, by kind
 * for writing. Beside that stand the path checks for entries and the libzip open call, which
 * reports failure through the log and a null result.
 */
#include "content/ZQ_FileArchive.h"

#include "content/ZQ_FileArchiveDirReader.h"
#include "content/ZQ_FileArchiveZipReader.h"
#include "content/ZQ_FileArchiveZipWriter.h"
#include "content/ZQ_SoundsetConfig.h"
#include "foundation/ZQ_FileLog.h"

#include <boost/filesystem/operations.hpp>
#include <zip.h>

#include <algorithm>

namespace fs = boost::filesystem;

namespace ZQ_FileArchive
{
namespace
{
// A further zip-based kind needs a row in zipKinds and a case in createReader.
struct ZipKind
{
    ArchiveType type;
    const char* extension;
};
// In the order getReaderType tests them.
constexpr ZipKind zipKinds[] = {
    {ArchiveType::Locale, ".qvo-locale"},
    {ArchiveType::Soundset, ".qvo-soundset"},
    {ArchiveType::Zip, ".zip"},
};
} // namespace

bool isSkippedEntry(const fs::path& path)
{
    // Tests the last element alone and by exact case, so "a.JSON" passes.
    if (path.extension() == ".json") return true;
    for (const fs::path& element : path)
    {
        const std::string& text = element.native();
        // Tests each element, so "a/.cache/b" is left out because of its folder. "." and ".." are
        // path syntax rather than hidden names.
        if ((!text.empty() && text.front() == '.' && element != "." && element != "..") || text == "__MACOSX")
            return true;
    }
    return false;
}

bool staysInsideFolder(const fs::path& entryPath)
{
    std::string text = entryPath.string();
    // Where '\' is an ordinary character, "..\x" would be one harmless-looking element; as "../x"
    // its ".." is found below.
    std::replace(text.begin(), text.end(), '\\', '/');
    // A colon in second place marks a drive, as in "C:/x"; a relative name such as "a:b" is
    // refused with it.
    if (text.empty() || text.front() == '/' || (text.size() >= 2 && text[1] == ':')) return false;
    const fs::path normal(text);
    // Nothing is resolved first, so "a/../b" is refused although it would end up inside.
    return std::none_of(normal.begin(), normal.end(),
                        [](const fs::path& element) { return element == ".."; });
}

ArchiveType getReaderType(const fs::path& path)
{
    boost::system::error_code error;
    // Comes first, so a folder named "x.zip" is read as a folder. A path that cannot be queried
    // counts as no folder and is judged by its extension.
    if (fs::is_directory(path, error)) return ArchiveType::Directory;
    for (const ZipKind& kind : zipKinds)
        if (path.extension() == kind.extension) return kind.type;
    return ArchiveType::None;
}

std::unique_ptr<Reader> createReader(const fs::path& path)
{
    switch (getReaderType(path))
    {
    case ArchiveType::Directory:
        return std::make_unique<DIR::Reader>();
    case ArchiveType::Zip:
    case ArchiveType::Soundset:
    case ArchiveType::Locale:
        return std::make_unique<ZIP::Reader>();
    case ArchiveType::None:
        break;
    }
    return nullptr;
}

std::unique_ptr<Writer> createWriter(ArchiveType kind)
{
    for (const ZipKind& zipKind : zipKinds)
        if (zipKind.type == kind) return std::make_unique<ZIP::Writer>(zipKind.extension);
    return nullptr;
}

bool hasConfigFile(const fs::path& folder)
{
    boost::system::error_code error;
    // Looks at the link itself, so a link whose target is gone still counts as existing.
    return fs::exists(fs::symlink_status(folder / configFileName, error));
}

zip* openZipArchive(const fs::path& path, int flags)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
    zip_t* archive = nullptr;
    if (source == nullptr)
    {
        ZQ_FilesystemSupport::logMessage("ERROR: Could not open archive-file {} - {}", path.string(),
                                         zip_error_strerror(&error));
    }
    else if ((archive = zip_open_from_source(source, flags, &error)) == nullptr)
    {
        ZQ_FilesystemSupport::logMessage("ERROR: Could not open archive {} - {}", path.string(),
                                         zip_error_strerror(&error));
        // libzip takes over the source only when the open succeeds; after a failure it still
        // belongs to this function.
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return archive;
}
} // namespace ZQ_FileArchive

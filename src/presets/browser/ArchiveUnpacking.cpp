// Unpacking a dropped zip archive into a file folder's directory: every preset is checked against the
// list's product and module before anything is written, and nothing lands outside the directory.
#include "content/ZQ_FileArchive.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_FilesystemSupport.h"
#include "platform/ZQ_Dialog.h"
#include "presets/browser/FolderTransfer.h"
#include "presets/database/ZQ_PresetFileType.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace
{
void refuse(const char* text)
{
    ZQ_Dialog::messageBox("Import Error", text, ZQ_Dialog::Buttons::Ok, ZQ_Dialog::Icon::None, nullptr);
}

struct CheckedArchive
{
    std::set<fs::path> wantedDirectories;
    std::set<fs::path> keptBack; // files of no accepted kind
};

// The check pass: false (after telling the user, or silently when an entry cannot be read) when the
// archive must not be unpacked.
bool checkEntries(ZQ_FileArchive::Reader& reader, const std::string& product,
                  const std::string& moduleShortName, CheckedArchive& checked)
{
    int32_t presets = 0;
    for (const ZQ_FileArchive::Entry& entry : reader.getEntries())
    {
        if (!entry.isFile || ZQ_FileArchive::isSkippedEntry(entry.path)) continue;
        const std::optional<ZQ_FileView> data = reader.readEntry(entry.path);
        if (!data) return false;
        const ZQ_Parser::FileFit fit = ZQ_Parser::determineTypeFromBuffer(
            entry.path, data->data(), size_t(data->size()), product, moduleShortName, false, true);
        switch (fit.fit)
        {
        case ZQ_Parser::kFits:
        case ZQ_Parser::kWavetable:
            ++presets;
            for (fs::path folder = entry.path.parent_path(); !folder.empty(); folder = folder.parent_path())
                checked.wantedDirectories.insert(folder);
            break;
        case ZQ_Parser::kOtherProduct:
            refuse("Presets inside of the ZIP archive are designed for a different product.");
            return false;
        case ZQ_Parser::kOtherModule:
            refuse("Presets inside of the ZIP archive are designed for a different module.");
            return false;
        case ZQ_Parser::kUnknownFormat:
            checked.keptBack.insert(entry.path);
            break;
        default:
            break;
        }
    }
    if (presets > 0) return true;
    refuse("Nothing to install.");
    return false;
}

// The extraction pass: each top folder of the archive goes to a free name in the directory.
class Extraction
{
  public:
    Extraction(ZQ_FileArchive::Reader& reader, const fs::path& zipPath, const fs::path& directory,
               std::vector<fs::path>& result)
        : reader(reader), zipPath(zipPath), directory(directory), result(result)
    {
    }

    void extract(const ZQ_FileArchive::Entry& entry, const CheckedArchive& checked)
    {
        const auto [top, rest] = ZQ_FilesystemSupport::splitFirstElement(entry.path);
        if (ZQ_FileArchive::isSkippedEntry(top)) return;
        if (ZQ_FileArchive::isSkippedEntry(entry.path) || !ZQ_FileArchive::staysInsideFolder(entry.path))
        {
            logMessage("Skipping {}", entry.path.string());
            return;
        }
        if (!entry.isFile)
        {
            if (checked.wantedDirectories.count(entry.path)) createDirectory(top, rest);
            return;
        }
        if (checked.keptBack.count(entry.path)) return;
        std::optional<fs::path> target = rest.empty() ? topLevelFileTarget(top) : insideTopFolder(top, rest);
        if (!target) return;
        if (!reader.extractEntry(entry.path, *target))
            logMessage("ERROR: could not copy file {}:{} to {}.", zipPath.string(), entry.path.string(),
                       target->string());
    }

  private:
    // The top folder's free name in the directory, found the first time the folder is met; none when
    // there is no free name, and the folder's entries are left out.
    const std::optional<fs::path>& topFolderTarget(const fs::path& top)
    {
        auto found = topFolders.find(top);
        if (found != topFolders.end()) return found->second;
        const std::string name = top.string();
        const std::optional<fs::path>& target =
            topFolders
                .emplace(top,
                         ZQ_STD::uniquePath(
                             directory, name, [name](int32_t n) { return fmt::format("{} {}", name, n); }, 2))
                .first->second;
        if (target) result.push_back(*target);
        return target;
    }

    void createDirectory(const fs::path& top, const fs::path& rest)
    {
        const std::optional<fs::path>& folder = topFolderTarget(top);
        if (!folder) return;
        const fs::path target = *folder / rest;
        try
        {
            boost::system::error_code error;
            fs::create_directories(target, error);
            if (!fs::is_directory(target))
                logMessage("ERROR: could not create directory {}:{}.", zipPath.string(), target.string());
        }
        catch (const std::exception& error)
        {
            logMessage("ERROR: could not create directory {}.", error.what());
        }
    }

    // A file of a top folder whose directory entries the archive left out gets its folders made here.
    std::optional<fs::path> insideTopFolder(const fs::path& top, const fs::path& rest)
    {
        const std::optional<fs::path>& folder = topFolderTarget(top);
        if (!folder) return std::nullopt;
        const fs::path target = *folder / rest;
        boost::system::error_code error;
        fs::create_directories(target.parent_path(), error);
        return target;
    }

    std::optional<fs::path> topLevelFileTarget(const fs::path& file)
    {
        const std::string stem = file.stem().string();
        const std::string extension = file.extension().string();
        std::optional<fs::path> target = ZQ_STD::uniquePath(
            directory, file.string(), [&](int32_t n) { return fmt::format("{} {}{}", stem, n, extension); },
            2);
        if (!target)
        {
            logMessage("ERROR: failed to makeUniquePath for {}", file.string());
            return std::nullopt;
        }
        result.push_back(*target);
        return target;
    }

    ZQ_FileArchive::Reader& reader;
    const fs::path& zipPath;
    const fs::path& directory;
    std::vector<fs::path>& result;
    std::map<fs::path, std::optional<fs::path>> topFolders;
};
} // namespace

bool unpackArchive(const fs::path& zipPath, const fs::path& directory, std::vector<fs::path>& result,
                   const std::string& product, const std::string& moduleShortName)
{
    std::unique_ptr<ZQ_FileArchive::Reader> reader = ZQ_FileArchive::createReader(zipPath);
    if (!reader)
    {
        logMessage("ERROR: unpack failed, source path '{}' has no reader.", zipPath.string());
        return false;
    }
    if (!reader->open(zipPath, 0, [](const fs::path&) { return false; }))
    {
        logMessage("ERROR: unpack failed, source path '{}' could not be loaded.", zipPath.string());
        return false;
    }
    CheckedArchive checked;
    if (!checkEntries(*reader, product, moduleShortName, checked)) return false;
    Extraction extraction(*reader, zipPath, directory, result);
    for (const ZQ_FileArchive::Entry& entry : reader->getEntries())
        extraction.extract(entry, checked);
    return true;
}

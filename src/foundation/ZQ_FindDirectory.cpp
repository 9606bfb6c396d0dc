#include "foundation/ZQ_FindDirectory.h"

#include "foundation/ZQ_DataFolder.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_Shortcuts.h"
#include "foundation/ZQ_UserLibrary.h"

#include <boost/filesystem/operations.hpp>
#include <utf8/checked.h>

#include <stdexcept>
#include <string>

namespace fs = boost::filesystem;
using ZQ_Platform::KnownFolder;

namespace
{
constexpr std::string_view subData = "Data", subUserPresets = "UserPresets", subPresets = "Presets",
                           subModules = "Modules", subNks = "NKS", subMetaAssignment = "MetaAssignment",
                           subTunefiles = "Tunefiles", subCCMaps = "CCMaps", subSupport = "Support",
                           subDocumentation = "Documentation", subPresetDatabase = "PresetDatabase",
                           subWavetables = "Wavetables", subPreviews = ".previews", subBackups = "Backups",
                           subReceipts = "Receipts", subLocale = "Locale", subThemes = "Themes",
                           subMidiPrograms = "MIDI Programs";

// The folder name keeps its valid UTF-8 and loses every byte that is not.
std::string droppingInvalidUtf8(std::string_view text)
{
    std::string kept;
    auto it = text.begin();
    while (it != text.end())
    {
        auto bad = utf8::find_invalid(it, text.end());
        kept.append(it, bad);
        it = bad == text.end() ? bad : bad + 1;
    }
    return kept;
}

// Product and module names must be valid UTF-8 to become path elements.
fs::path element(std::string_view utf8Name)
{
    if (!utf8::is_valid(utf8Name.begin(), utf8Name.end()))
        throw std::invalid_argument("invalid UTF-8 in a folder name");
    return fs::path(std::string(utf8Name));
}

struct Found
{
    fs::path path;
    fs::path dataFolder; // empty for kinds outside the data folder
    fs::path relative;   // the kind's place below the data folder, before any shortcut was followed
};

std::optional<Found> findKind(std::int32_t kind, std::int32_t domain, std::string_view folderName,
                              std::string_view productName, std::int32_t mode);

std::optional<Found> finished(const fs::path& path, const fs::path& dataFolder, const fs::path& relative,
                              std::int32_t mode)
{
    auto final = ZQ_FilesystemSupport::finishFoundPath(path, mode);
    if (!final) return std::nullopt;
    return Found{*final, dataFolder, relative};
}

std::optional<Found> knownFolderFound(KnownFolder folder)
{
    auto path = ZQ_FilesystemSupport::getKnownFolder(folder);
    if (!path) return std::nullopt;
    return Found{*path, {}, {}};
}

// Kinds that extend another kind's folder, finished on both levels.
std::optional<Found> below(std::int32_t baseKind, std::int32_t domain, std::string_view folderName,
                           std::string_view productName, std::int32_t mode, std::string_view sub)
{
    auto base = findKind(baseKind, domain, folderName, productName, mode);
    if (!base) return std::nullopt;
    const fs::path element{std::string(sub)};
    return finished(base->path / element, base->dataFolder, base->relative / element, mode);
}

std::optional<Found> findKind(std::int32_t kind, std::int32_t domain, std::string_view folderName,
                              std::string_view productName, std::int32_t mode)
{
    using namespace ZQ_FolderKind;
    switch (kind)
    {
    case Documents:
        if (domain == 0) return knownFolderFound(KnownFolder::Documents);
        if (domain == 1) return knownFolderFound(KnownFolder::PublicDocuments);
        return std::nullopt;
    case Desktop:
        return knownFolderFound(KnownFolder::Desktop);
    case Downloads:
        return knownFolderFound(KnownFolder::Downloads);
    case PluginFile:
        if (auto file = ZQ_FilesystemSupport::getPluginFilePath()) return Found{*file, {}, {}};
        return std::nullopt;
    case NksPreviews:
        return below(NksPresets, domain, folderName, productName, mode, subPreviews);
    case Themes:
        return below(SupportFiles, domain, folderName, productName, mode, subThemes);
    case MidiPrograms:
        return below(Presets, 0, folderName, productName, mode, subMidiPrograms);
    default:
        break;
    }

    std::string_view sub;
    switch (kind)
    {
    case DataFiles:
        sub = subData;
        break;
    case Presets:
        sub = domain == 0 ? subUserPresets : subPresets;
        break;
    case ModuleData:
        sub = subModules;
        break;
    case NksPresets:
        sub = subNks;
        break;
    case MetaAssignments:
        sub = subMetaAssignment;
        break;
    case TuningFiles:
        sub = subTunefiles;
        break;
    case ControllerMaps:
        sub = subCCMaps;
        break;
    case SupportFiles:
        sub = subSupport;
        break;
    case Documentation:
        sub = subDocumentation;
        break;
    case PresetDatabase:
        sub = subPresetDatabase;
        break;
    case Wavetables:
        sub = subWavetables;
        break;
    case Backups:
        sub = subBackups;
        break;
    case Receipts:
        sub = subReceipts;
        break;
    case Localisation:
        sub = subLocale;
        break;
    default:
        return std::nullopt; // 9, 10, 17, 18 and everything outside 0 to 24
    }
    if (folderName.empty()) return std::nullopt;
    const std::string name = droppingInvalidUtf8(folderName);
    auto dataFolder = ZQ_FilesystemSupport::findDataFolder(name);
    if (!dataFolder) return std::nullopt;
    fs::path relative{std::string(sub)};
    if (kind == Presets)
        relative /= productName.empty() ? fs::path(name) : element(productName);
    else if (kind == NksPresets && !productName.empty())
        relative /= element(productName);
    // What the user writes is in the user's library, whichever install found it.
    if (ZQ_UserLibrary::isUsers(relative))
        if (auto user = ZQ_UserLibrary::folderOf(name))
        {
            ZQ_UserLibrary::takeEarlierLibraryOnce(*dataFolder, *user);
            return finished(*user / relative, *dataFolder, relative, mode);
        }
    return finished(*dataFolder / relative, *dataFolder, relative, mode);
}

// The user's own place for a folder of the data folder: the same relative path in the user's library.
// None for kinds outside the data folder.
std::optional<fs::path> userPlace(const Found& found, std::string_view folderName)
{
    if (found.dataFolder.empty()) return std::nullopt;
    auto user = ZQ_UserLibrary::folderOf(droppingInvalidUtf8(folderName));
    if (!user) return std::nullopt;
    return *user / found.relative;
}

std::optional<Found> findWithoutCreating(std::int32_t kind, std::int32_t domain, const ZQ_ProductNames& names)
{
    return findKind(kind, domain, names.folderName, names.productName, ZQ_FolderMode::PathOnly);
}

// The kind's folder where files may be written: the data folder's own when it can be written there
// (created when missing), else the user's place (created). Throws on file-system errors.
std::optional<fs::path> writableFolder(const Found& found, std::string_view folderName)
{
    if (ZQ_FilesystemSupport::checkWritePermissions(found.path))
        return ZQ_FilesystemSupport::finishFoundPath(found.path, ZQ_FolderMode::Create);
    auto user = userPlace(found, folderName);
    if (!user) return std::nullopt;
    return ZQ_FilesystemSupport::finishFoundPath(*user, ZQ_FolderMode::Create);
}

void logFailure(std::int32_t kind, std::int32_t domain)
{
    ZQ_STD::logPrintf("Error(SFindDirectory): failed for d:%d t:%d", int(domain), int(kind));
}
} // namespace

std::optional<fs::path> findWritableDirectory(std::int32_t kind, std::int32_t domain,
                                              const ZQ_ProductNames& names)
{
    try
    {
        if (auto found = findWithoutCreating(kind, domain, names))
            return writableFolder(*found, names.folderName);
    }
    catch (...)
    {
        logFailure(kind, domain);
    }
    return std::nullopt;
}

std::optional<fs::path> findUserFile(std::int32_t kind, std::int32_t domain, const ZQ_ProductNames& names,
                                     std::string_view fileName, ZQ_FileUse use)
{
    try
    {
        auto found = findWithoutCreating(kind, domain, names);
        if (!found) return std::nullopt;
        const fs::path name = element(fileName);
        boost::system::error_code error;
        if (auto user = userPlace(*found, names.folderName); user && fs::exists(*user / name, error))
            return *user / name;
        if (use == ZQ_FileUse::Read)
        {
            // The folder is created where it can be, as the kind's lookup always does.
            if (ZQ_FilesystemSupport::checkWritePermissions(found->path))
                ZQ_FilesystemSupport::finishFoundPath(found->path, ZQ_FolderMode::Create);
            return found->path / name;
        }
        if (auto folder = writableFolder(*found, names.folderName)) return *folder / name;
    }
    catch (...)
    {
        logFailure(kind, domain);
    }
    return std::nullopt;
}

std::optional<fs::path> SFindDirectory(std::int32_t kind, std::int32_t domain, std::string_view /*makerWord*/,
                                       std::string_view folderName, std::string_view productName,
                                       std::int32_t mode)
{
    try
    {
        if (auto found = findKind(kind, domain, folderName, productName, mode)) return found->path;
    }
    catch (...)
    {
        logFailure(kind, domain);
    }
    return std::nullopt;
}

std::optional<fs::path> SFindModuleDirectory(std::int32_t domain, std::string_view makerWord,
                                             std::string_view folderName, std::string_view productName,
                                             std::string_view moduleName)
{
    if (moduleName == "Tuning")
        return SFindDirectory(ZQ_FolderKind::TuningFiles, domain, makerWord, folderName, productName,
                              ZQ_FolderMode::Create);
    const std::string module(moduleName);
    try
    {
        auto modules = SFindDirectory(ZQ_FolderKind::ModuleData, domain, makerWord, folderName, productName,
                                      ZQ_FolderMode::Create);
        if (!modules)
        {
            ZQ_STD::logPrintf("Error(SFindModuleDirectory): could not find module dir '%s'", "");
            return std::nullopt;
        }
        const fs::path path = *modules / element(moduleName);
        const auto linkStatus = fs::symlink_status(path);
        if (!fs::exists(linkStatus))
        {
            boost::system::error_code error;
            fs::create_directory(path, error);
            if (error && !fs::is_directory(path))
            {
                ZQ_STD::logPrintf("ErrorSFindModuleDirectory(): could not create dir '%s'", path.c_str());
                return std::nullopt;
            }
            return path;
        }
        if (fs::is_directory(linkStatus)) return path;
        bool resolved = false, directory = false;
        auto target = ZQ_FilesystemSupport::resolveLink(path, resolved, directory);
        if (target && resolved && directory) return target;
        ZQ_STD::logPrintf(
            "Error(SFindModuleDirectory): could not resolve link or link is not a directory '%s'",
            path.c_str());
    }
    catch (...)
    {
        ZQ_STD::logPrintf("Error(SFindModuleDirectory): failed for module :%s", module.c_str());
    }
    return std::nullopt;
}

std::optional<fs::path> findPluginDirectory(std::int32_t kind, std::int32_t domain,
                                            const ZQ_ProductNames* names, std::int32_t mode)
{
    if (names == nullptr) return SFindDirectory(kind, domain, {}, {}, {}, mode);
    return SFindDirectory(kind, domain, names->makerWord, names->folderName, names->productName,
                          ZQ_FolderMode::Create);
}

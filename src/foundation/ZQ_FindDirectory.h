#pragma once
// Folder lookup by kind: sub-folders of the product's data folder (what ships) and of the user's library
// (what the user writes, ZQ_UserLibrary.h), the user's known folders and the plug-in file. The user's
// kinds are given only for a product whose data folder is found. Every lookup returns a path or nothing
// and never throws.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// Folder kinds of SFindDirectory; the numbers are stored by callers and must not change. <data> is the
// install's data folder, <user> the user's library.
namespace ZQ_FolderKind
{
enum : std::int32_t
{
    DataFiles = 0,       // <data>/Data
    Presets = 1,         // <user>/UserPresets (domain 0) or <data>/Presets (domain 1) / product name
    ModuleData = 2,      // <user>/Modules
    NksPresets = 3,      // <user>/NKS / product name
    MetaAssignments = 4, // <user>/MetaAssignment
    TuningFiles = 5,     // <user>/Tunefiles
    ControllerMaps = 6,  // <user>/CCMaps
    Documents = 7,       // the user's (domain 0) or the public (domain 1) documents
    SupportFiles = 8,    // <user>/Support
    Desktop = 11,
    Documentation = 12, // <user>/Documentation
    Downloads = 13,
    PresetDatabase = 14, // <user>/PresetDatabase
    Wavetables = 15,     // <user>/Wavetables
    NksPreviews = 16,    // NKS presets / .previews
    Backups = 19,        // <user>/Backups
    Receipts = 20,       // <user>/Receipts
    PluginFile = 21,     // the plug-in file itself
    Themes = 22,         // support files / Themes
    Localisation = 23,   // <data>/Locale
    MidiPrograms = 24,   // the user's presets (domain 0) / MIDI Programs
};
} // namespace ZQ_FolderKind

// Modes of SFindDirectory; any other value acts as Create.
namespace ZQ_FolderMode
{
enum : std::int32_t
{
    Create = 0,       // create the folder when it is missing
    WhenExisting = 1, // only a folder that exists
    PathOnly = 2,     // the path whether or not it exists; nothing is created
};
} // namespace ZQ_FolderMode

// The three names of the audio manager's process description that folder lookups use (UTF-8).
struct ZQ_ProductNames
{
    std::string_view makerWord;
    std::string_view folderName;
    std::string_view productName;
};

// The folder of that kind. Domain 0 is the user's own folder, 1 the shared one (kinds 1 and 7 only).
// The maker word is passed on but no kind uses it.
std::optional<boost::filesystem::path> SFindDirectory(std::int32_t kind, std::int32_t domain,
                                                      std::string_view makerWord, std::string_view folderName,
                                                      std::string_view productName, std::int32_t mode);

// The folder of one module's data files under "Modules" (created when missing); "Tuning" has its own.
std::optional<boost::filesystem::path> SFindModuleDirectory(std::int32_t domain, std::string_view makerWord,
                                                            std::string_view folderName,
                                                            std::string_view productName,
                                                            std::string_view moduleName);

// SFindDirectory with the product's names; with names the folder is always created when missing (the mode
// is not used), without them only the kinds that need no data folder give a result.
std::optional<boost::filesystem::path> findPluginDirectory(std::int32_t kind, std::int32_t domain,
                                                           const ZQ_ProductNames* names, std::int32_t mode);

// The folder of that kind where the plug-in may write files (created when missing): the user's library
// for the user's kinds; for the others the data folder's own when it can be written, else the same place
// in the user's library.
std::optional<boost::filesystem::path> findWritableDirectory(std::int32_t kind, std::int32_t domain,
                                                             const ZQ_ProductNames& names);

enum class ZQ_FileUse
{
    Read,
    Write,
};

// A file of that kind's folder that the user changes (settings): for the user's kinds the file in the
// user's library. For the others the user's own copy in the user's library comes first whenever it
// exists, for reading and for writing; else the data folder's file is read, and written when
// findWritableDirectory picks the data folder.
std::optional<boost::filesystem::path> findUserFile(std::int32_t kind, std::int32_t domain,
                                                    const ZQ_ProductNames& names, std::string_view fileName,
                                                    ZQ_FileUse use);

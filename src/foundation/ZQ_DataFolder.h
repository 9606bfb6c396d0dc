#pragma once
// The product's data folder ("<folder name>.data", holding an entry "Data") and the pieces its lookup
// is built from. Names are UTF-8. Nothing is cached: every call searches again.
#include "platform/ZQ_KnownFolders.h"
#include "platform/ZQ_Registry.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZQ_FilesystemSupport
{
// The data folder of the product with that folder name, tried in order: beside the plug-in file,
// the "<name>.data.lnk" shortcut beside it, the current user's "DataPath", the machine's "DataPath"
// folder of the maker's products, then the folder beside any "*.data.lnk" shortcut's target.
std::optional<boost::filesystem::path> findDataFolder(std::string_view name);

// An existing folder named exactly "<name>.data" (case-sensitive) that holds an entry "Data".
bool isDataFolder(const boost::filesystem::path& folder, std::string_view name);

// The last step of every data sub-folder lookup. Mode 0 creates a missing folder, 1 returns it only when
// it exists, 2 returns the path either way. A shortcut in place of the folder gives its target when that
// is a folder. Only a folder created here is made writable: the permissions of one that exists are never
// changed.
std::optional<boost::filesystem::path> finishFoundPath(const boost::filesystem::path& path,
                                                       std::int32_t mode);

// The plug-in file (the library, or its bundle) in canonical form, when it exists.
std::optional<boost::filesystem::path> getPluginFilePath();

// The user's known folder, created when missing.
std::optional<boost::filesystem::path> getKnownFolder(ZQ_Platform::KnownFolder folder);

// Records a relocated data folder as the current user's "DataPath" of the product; only a valid data
// folder is written.
bool writeDataPathToRegistry(const boost::filesystem::path& folder, std::string_view name);

// A string value of the registry with every NUL removed; none when missing or of another type.
std::optional<std::string> readRegistryString(ZQ_Platform::RegistryRoot root, std::string_view subKey,
                                              std::string_view valueName);
} // namespace ZQ_FilesystemSupport

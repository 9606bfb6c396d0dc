#pragma once
// The registry as a small text store: one file per root under the user's configuration folder,
// keys as "[Software\Maker\Product]" sections and values as "\"Name\"=\"text\"" lines, as in .reg files.
// Keys and value names compare without regard to ASCII case, as the Windows registry does.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZQ_Platform
{
enum class RegistryRoot
{
    CurrentUser,  // HKEY_CURRENT_USER
    LocalMachine, // HKEY_LOCAL_MACHINE
};

// The store file of a root; none when the configuration folder is unknown.
std::optional<std::filesystem::path> registryFile(RegistryRoot root);

// The string value; none when the store, the key or the value is missing or the value is of another type.
std::optional<std::string> readRegistryString(RegistryRoot root, std::string_view key, std::string_view name);

// Creates the key when missing and sets the string value; other keys and values, and lines the store does
// not understand, are kept. The file is replaced in one rename. False when nothing could be written.
bool writeRegistryString(RegistryRoot root, std::string_view key, std::string_view name,
                         std::string_view value);
} // namespace ZQ_Platform

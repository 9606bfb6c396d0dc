#pragma once
// The file the host loaded the plug-in from: the shared library itself, or the bundle that holds it.
#include <filesystem>
#include <optional>

namespace ZQ_Platform
{
// The plug-in file. A library at <name>.vst3/Contents/<arch>/<lib> or <name>.clap/Contents/<arch>/<lib>
// counts as its bundle, so that folders beside the plug-in lie beside the bundle. None when the system
// cannot tell where the library lives.
std::optional<std::filesystem::path> pluginFile();

// The shared library itself (or the path set below), whatever folder holds it; none when the system
// cannot tell.
std::optional<std::filesystem::path> libraryFile();

// Replaces the library path that pluginFile() starts from (the library entry or a test sets it);
// an empty path restores the library's own path as the dynamic loader reports it.
void setModuleFile(const std::filesystem::path& library);
} // namespace ZQ_Platform

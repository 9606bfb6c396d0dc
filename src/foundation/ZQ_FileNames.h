#pragma once
// Turning user-given names (UTF-8) into file names and free paths.
#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZQ_STD
{
// folder/name when free, else folder/rule(i) for i from firstIndex on until one is free (at most up to
// index 10000); none, with a message, when the limit is reached or the file system fails.
std::optional<boost::filesystem::path> uniquePath(const boost::filesystem::path& folder,
                                                  const std::string& name,
                                                  std::function<std::string(std::int32_t)> rule,
                                                  std::int32_t firstIndex);

// A free folder/"<base> <number><suffix>": a name that ends in a number counts on from it (keeping its
// leading zeros), any other name starts at "<name> 2". Candidates stay below maxLength bytes by shortening
// the base.
boost::filesystem::path uniqueNumberedPath(const boost::filesystem::path& folder, const std::string& name,
                                           std::size_t maxLength, const std::string& suffix);

// folder/"name.extension"; an extension that starts with "." gets no second dot.
boost::filesystem::path makeFilePath(const boost::filesystem::path& folder, const std::string& name,
                                     const std::string& extension);

// False when the name holds one of  " % * / : < = > ? \ |
bool isValidFileName(std::string_view name);

// A copy with every character that isValidFileName refuses replaced by a blank.
std::string sanitizeFileName(std::string_view name);

// Opens a file named in UTF-8; null when it cannot be opened.
std::FILE* fopenUtf8(const char* fileName, const char* mode);
} // namespace ZQ_STD

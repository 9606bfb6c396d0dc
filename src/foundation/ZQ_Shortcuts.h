#pragma once
// Shortcuts (symbolic links here) and the checks behind the library's exported file helpers.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>

namespace ZQ_FilesystemSupport
{
// The shortcut's target when it exists, with messages on failure. resolved and directory are set to
// whether the target exists and is a folder; when the path is no usable shortcut, resolved is false,
// directory tells whether the path itself is a folder, and the result is none.
std::optional<boost::filesystem::path> resolveLink(const boost::filesystem::path& path, bool& resolved,
                                                   bool& directory);

// The stored target of a shortcut when that target exists; quiet.
std::optional<boost::filesystem::path> readShortcutTarget(const boost::filesystem::path& path);

// Whether the current user may write into the path's nearest existing folder.
bool checkWritePermissions(const boost::filesystem::path& path);

// The shortcut's target as stored (it need not exist), or an empty text when the path is no shortcut or
// the target is longer than 259 bytes. Logs what it tried and found.
std::string resolveShortcutText(const boost::filesystem::path& path);
} // namespace ZQ_FilesystemSupport

#pragma once
// Whole-file operations on Boost.Filesystem paths. Every function reports failure by its result after a
// debug-log message; none lets an exception out.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZQ_FilesystemSupport
{
// Copies a file, a link (as a link) or a folder tree to a target that must not exist yet. Folders are all
// created before the first file is copied; links inside the tree are copied as links, never followed.
bool copyRecursive(const boost::filesystem::path& source, const boost::filesystem::path& target);

// Renames; when the rename cannot cross file systems, copies and then removes the source. An existing
// target is never replaced: the move fails instead.
bool move(const boost::filesystem::path& source, const boost::filesystem::path& target);

// Creates the folder with its missing parents and makes it writable; an existing folder is fine and keeps
// its permissions.
bool createDirectory(const boost::filesystem::path& path);

// Gives the owner write permission unless the owner already has all permissions; a missing path passes.
bool makeWritable(const boost::filesystem::path& path);

// The names of the permission bits, each followed by a blank ("owner_all group_read ...").
std::string permissionsToString(unsigned bits);

// Moves the item to the user's trash, without asking.
bool moveToRecycleBin(const boost::filesystem::path& path);

// Opens the folder that holds the item in the user's file manager.
bool revealInExplorer(const boost::filesystem::path& path);

// The first element and the rest; a trailing separator adds no empty element.
std::pair<boost::filesystem::path, boost::filesystem::path>
splitFirstElement(const boost::filesystem::path& path);

// The folder's entries (not recursive), sorted by path; empty for a missing folder.
std::vector<boost::filesystem::path> listDirectory(const boost::filesystem::path& folder);

// The number of regular files (links followed) in the folder; 0 for a missing folder.
std::uint64_t countFiles(const boost::filesystem::path& folder);

// Logs the message with the text in its one "{}" placeholder.
void logWithPath(std::string_view message, std::string_view text);
} // namespace ZQ_FilesystemSupport

// Whether both existing paths lie on one file system; none when either cannot be examined.
std::optional<bool> pathsOnSameVolume(const boost::filesystem::path& first,
                                      const boost::filesystem::path& second);

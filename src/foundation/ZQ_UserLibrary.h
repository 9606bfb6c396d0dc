#pragma once
// The user's library of a product: the one folder, "<configuration folder>/<folder name>.data", that holds
// what the user writes (settings, the user's presets, the preset databases, MIDI programs, installed
// content), shared by every install and format of the product. An install's data folder holds what
// ships and is only read. A library that an earlier version kept in an install's data folder is taken
// into the user's once.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string_view>

namespace ZQ_UserLibrary
{
// "<configuration folder>/<folder name>.data" for a folder name of valid UTF-8; none without a
// configuration folder.
std::optional<boost::filesystem::path> folderOf(std::string_view folderName);

// Whether the data folder's entry with that path (relative, as a lookup builds it: "Support",
// "UserPresets/ZOF2", ...) belongs in the user's library.
bool isUsers(const boost::filesystem::path& relative);

// Takes the user's part of an install's data folder into the user's library unless that install was
// taken before: each file is moved when the install may be written, else copied (and made the user's to
// write). Where the user's library already has an entry, the user's stays: a settings file or preset
// database of the install's stays where it is, and a preset or other content file of other bytes
// comes in under a free name ("Pad 2.qmp"). "<product>/MIDI Programs" of the install's Presets goes to
// the user's presets. The install is recorded as taken only when it held something to take.
void takeEarlierLibrary(const boost::filesystem::path& install, const boost::filesystem::path& user);

// takeEarlierLibrary once per process for each pair of folders; safe from any thread.
void takeEarlierLibraryOnce(const boost::filesystem::path& install, const boost::filesystem::path& user);
} // namespace ZQ_UserLibrary

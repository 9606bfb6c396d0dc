#pragma once
// Producing a browser folder's presets outside the library: as a folder of copies or as a zip archive,
// and unpacking a dropped zip archive into a file folder's directory.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

class PresetFolder;
namespace ZQ_Clipboard
{
class Item;
}

// The name a folder title gets on disk: the characters file names refuse become blanks, a leading "."
// becomes "_", the ends are trimmed; "folder" when nothing is left.
std::string folderFileName(const std::string& title);

// The names from the top folder down to the folder, the top folder's first, each as folderFileName.
boost::filesystem::path relativeFolderPath(PresetFolder* folder, PresetFolder* top);

// Copies the folder's presets into the directory and each child folder's into a subdirectory of its
// name; a name taken already gets a free number (below maxNameLength bytes, 0 no limit) after the
// subfolders. Each copy is recorded in the item: its path's text -> the source's path text.
void copyFolderPresetsTo(const ZQ_Clipboard::Item& item, const boost::filesystem::path& directory,
                         PresetFolder* folder, int64_t maxNameLength);

// A new zip archive whose top directory is the folder, with its subfolders below it; a second preset
// of one name in a directory is added as "Lead 2.qmp". False when the archive or a directory of it
// could not be made.
bool packFolderPresetsToZip(const boost::filesystem::path& zipPath, PresetFolder* folder);

// Packs the directory's entries, hidden ones, ".json" files and "__MACOSX" left out, into a new zip
// archive. Failures are log lines.
void packDirectoryToZip(const boost::filesystem::path& sourceDirectory,
                        const boost::filesystem::path& zipPath);

// Unpacks the presets of the archive into the directory after checking every one against the product
// and module; result gets the new top-level folders and files. Entries that would land outside the
// directory are skipped. False, with a message box, when the archive holds presets of another product
// or module or none at all; nothing is written then.
bool unpackArchive(const boost::filesystem::path& zipPath, const boost::filesystem::path& directory,
                   std::vector<boost::filesystem::path>& result, const std::string& product,
                   const std::string& moduleShortName);

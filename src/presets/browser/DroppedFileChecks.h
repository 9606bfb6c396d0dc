#pragma once
// The checks that decide whether dragged files may enter a preset list, and the small path questions
// of a drop. A refused file shows "Drag & Drop Error" and ends the check.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
namespace ZQ_Clipboard
{
class Item;
}

// Every file below the folders, hidden ones ("." first) left out, against the product and module.
bool validateDroppedFolders(const std::vector<boost::filesystem::path>& folders, const std::string& product,
                            const std::string& moduleShortName);
// Each file of a file-list item against the list's product and module short name.
bool validateDroppedPresets(ModulePresetList& list, const ZQ_Clipboard::Item& item);
// For each produced path, the source the item's promiser recorded under its text; none where it did not.
std::vector<std::optional<boost::filesystem::path>>
lookupPromisedOrigins(const ZQ_Clipboard::Item& item, const std::vector<boost::filesystem::path>& produced);
// Whether anything, a dangling link too, is at the path.
bool entryExists(const boost::filesystem::path& path);
// The same path, or two paths of one file or folder.
bool isSameEntry(const boost::filesystem::path& a, const boost::filesystem::path& b);
// The path without trailing separators (the root keeps its one).
boost::filesystem::path withoutTrailingSeparator(const boost::filesystem::path& path);
// Whether the folder's parent directory lies at or below the dragged path, by whole path elements.
bool isInsideDraggedFolder(const boost::filesystem::path& folderDirectory,
                           const boost::filesystem::path& dragged);

#pragma once
// The dragged items a folder looks at when something is dropped on it.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <vector>

namespace ZQ_Clipboard
{
class Item;
}

// The first file item of that clipboard type, or null.
const ZQ_Clipboard::Item* firstFileItem(const std::vector<ZQ_Clipboard::Item>& items, int32_t type);
ZQ_Clipboard::Item* firstFileItem(std::vector<ZQ_Clipboard::Item>& items, int32_t type);
// The file list of an item that is not promised.
std::vector<boost::filesystem::path> pathsOf(const ZQ_Clipboard::Item& item);

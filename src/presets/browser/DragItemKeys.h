#pragma once
// The user-data keys of drag items that the folders write. ("DropSource", "Product", "ShortModuleType"
// and "PromisedPath" are written by the view manager and the clipboard layer below.)
namespace DragItemKeys
{
// std::string: the file name of the folder or archive a promised item stands for.
inline constexpr char dropName[] = "DropName";
} // namespace DragItemKeys

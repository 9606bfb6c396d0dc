#pragma once
// A favourites exchange file dropped on the favourite folders: where the dropped file is, what the
// drop proposes and the import after asking what becomes of the old marks.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>

class ModulePresetList;
namespace ZQ_Clipboard
{
class Item;
}
namespace ZQ_DragDrop
{
struct Feedback;
class Session;
} // namespace ZQ_DragDrop

// The file of the item: its last listed path, or for a promised item the file its promiser produced
// into a folder of this drag's own inside the promises folder (made once per item, and removed with
// the item). Empty when nothing could be produced.
boost::filesystem::path getDroppedFavouritesFilePath(ZQ_Clipboard::Item& item);
// "Import ..." for a file of one mark on a mark's folder (mark given), "Import Favourites" for any file
// but one of the junk mark alone without one; an unreadable file leaves the feedback as it is.
void importFeedback(ZQ_DragDrop::Session& drop, ZQ_Clipboard::Item& item, ZQ_DragDrop::Feedback& feedback,
                    std::optional<int32_t> mark);
// Imports the file into the target mark (a file of one mark only) or into the marks it names; with ask
// the user chooses first between replacing the old marks, merging and stopping.
void importFavouritesDrop(ZQ_Clipboard::Item& item, std::optional<int32_t> targetMark, ModulePresetList& list,
                          bool ask);

#pragma once
// The items of one drop of files and folders onto a file folder, and the two executors that copy or
// move them into its directory. Nothing at a target is ever overwritten: an existing target is a
// conflict that the user's choice resolves, or the transfer of that item fails.
#include "presets/browser/TransferItem.h"

#include <cstdint>
#include <deque>
#include <vector>

class ModulePresetList;
namespace ZQ_Presets
{
class Database;
}

// The answer of the conflict dialog.
enum ConflictChoice : int32_t
{
    choiceNone = 0,
    choiceReplace = 2,
    choiceKeepBoth = 3,
    // The items whose target exists stay where they are; the others go.
    choiceSkip = 4,
};

class TransferList
{
  public:
    using Path = boost::filesystem::path;

    explicit TransferList(ModulePresetList& owner) : owner(owner) {}

    // One item per source, in order.
    void collect(const std::vector<Path>& sources, const Path& targetDirectory);
    // Replace removes the existing targets; Keep Both and a drop into the item's own folder give the
    // item a numbered name; Skip leaves out the items whose target exists.
    void applyChoice(int32_t choice);
    // The dropped items whose target exists.
    std::vector<TransferItem*> conflictingItems();
    // Appends dstDir, then file items for srcDir's files and its subfolders' (links are not followed).
    bool expandFolder(std::vector<Path>& dirs, const Path& srcDir, const Path& dstDir,
                      ZQ_Presets::Database* database);
    // False when no item was copied. A failing copy or folder creation stops the copy with a log line
    // and a message box; what was copied before it stays and is registered.
    bool copyAll(int32_t choice);
    // False when nothing was moved; an item whose move the system refuses stays where it is.
    bool moveAll(int32_t choice);

    const std::vector<TransferItem>& getItems() const { return items; }

  private:
    void copyWithDatabase(ZQ_Presets::Database& database);
    void copyWithoutDatabase();
    bool moveItem(TransferItem& item, bool secondPass, ZQ_Presets::Database* database);
    void registerMovedItem(const TransferItem& item, bool secondPass, ZQ_Presets::Database& database);
    // The files of dropped folders, made by expandFolder.
    std::deque<TransferItem> folderFiles;
    std::vector<TransferItem*> work;
    std::vector<TransferItem> items;
    Path targetDirectory;
    ModulePresetList& owner;
};

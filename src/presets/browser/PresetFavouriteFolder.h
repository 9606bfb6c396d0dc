#pragma once
// The favourite marks in the library tree: "Favourites" holds one folder per favourite mark, and the
// junk mark has a folder of its own. A mark's folder lists the presets carrying it below the display
// root; presets and folders dropped on it take the mark, another mark's folder dropped on it merges
// into it, and a favourites exchange file dropped on it is imported. Both folders drag out as such a
// file or as a zip archive.
#include "presets/browser/PresetFolderWithCountInName.h"

// "JunkIcon" for 0, "FavIcon-None" for -1, "FavIcon-<n>" for 1 to 98; empty for any other mark.
std::string favouriteIconName(int32_t mark);

class PresetFavouriteFolder : public PresetFolderWithCountInName
{
  public:
    // mark: 0 junk, 1 to 98 a favourite.
    PresetFavouriteFolder(std::string name, int32_t mark);

    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    // Mode 1 drags the mark as a favourites file, the other modes as the base folder does.
    void describeDragItems(std::vector<ZQ_Clipboard::Item>& items, ZQ_Clipboard::Promiser* promiser,
                           int32_t mode) override;
    void exportTo(const ZQ_Clipboard::Item& item, const Path& target) override;
    int32_t getDragOperations(int32_t mode) override;
    std::string getIconName(bool showIcons) override;
    bool canDelete() override { return true; }
    // "Remove All <mark name> Marks": the action takes the mark off the folder's presets.
    const char* getDeleteActionName() override;
    void performAction(const std::string& action, const std::vector<std::string>& values) override;
    int32_t countPresets() override;
    std::vector<PresetListItem> getPresets() override;
    std::optional<int64_t> getTagID() override { return mark; }
    void updatePath() override;
    void databaseReloaded() override { markCountStale(); }
    void favouritesChanged() override { markCountStale(); }
    void displayRootChanged() override { markCountStale(); }
    void contentChanged() override { markCountStale(); }

    int32_t getMark() const { return mark; }

  private:
    std::string removeActionName; // built on first use
    int32_t mark;
};

class PresetFavouriteParentFolder : public PresetFolder
{
  public:
    explicit PresetFavouriteParentFolder(std::string name = "Favourites");

    // Only favourites files: their marks are imported into the marks they name.
    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    // False even after an import.
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    // Modes 1 (every mark as one favourites file) and 2 (a zip archive); nothing else.
    void describeDragItems(std::vector<ZQ_Clipboard::Item>& items, ZQ_Clipboard::Promiser* promiser,
                           int32_t mode) override;
    void exportTo(const ZQ_Clipboard::Item& item, const Path& target) override;
    int32_t getDragOperations(int32_t) override;
    // Only with modifier bit 1.
    bool canDrag(int32_t modifiers) override { return (modifiers & 1) != 0; }
    std::string getIconName(bool showIcons) override;
};

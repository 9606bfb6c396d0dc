#pragma once
// The search history and the saved searches in the library tree: one child per search of the list,
// named by the search's ID and showing its name (or what it searches for) and the number of presets
// it finds below the display root.
#include "presets/browser/PresetFolderWithCountInName.h"

#include <memory>

namespace ZQ_Presets
{
class SearchList;
struct SearchItem;
} // namespace ZQ_Presets

class PresetSearchFolder : public PresetFolder
{
  public:
    // kind: 1 the search history, 0 the saved searches.
    PresetSearchFolder(std::shared_ptr<ZQ_Presets::SearchList> searchList, int32_t kind);

    std::string getIconName(bool showIcons) override;
    // The number of searches.
    int32_t countPresets() override;
    void databaseReloaded() override { rebuildChildren(); }
    void searchesChanged() override { rebuildChildren(); }
    bool hasContent() override;
    const std::vector<std::string>& getCommands() override { return commands; }
    // The list's command ("Clear" of the history).
    void performAction(const std::string& action, const std::vector<std::string>& values) override;

    // One child per search, in the list's order.
    void rebuildChildren();
    const std::shared_ptr<ZQ_Presets::SearchList>& getSearchList() const { return searchList; }
    int32_t getKind() const { return kind; }

  private:
    std::shared_ptr<ZQ_Presets::SearchList> searchList;
    std::vector<std::string> commands;
    int32_t kind;
};

class PresetSearchItemFolder : public PresetFolderWithCountInName
{
  public:
    explicit PresetSearchItemFolder(std::shared_ptr<ZQ_Presets::SearchItem> item);

    std::string getIconName(bool showIcons) override;
    // Saved searches only.
    bool canRename() override;
    int32_t countPresets() override;
    std::vector<PresetListItem> getPresets() override;
    void updatePath() override;
    void databaseReloaded() override { refreshSummary(); }
    void favouritesChanged() override { refreshSummary(); }
    void presetFieldChanged(int32_t) override { refreshSummary(); }
    void displayRootChanged() override { refreshSummary(); }
    void contentChanged() override { refreshSummary(); }
    void searchResultsChanged() override { refreshSummary(); }
    bool hasContent() override { return true; }
    void rename(ZQ_IViewMan* viewMan, const std::string& newName) override;
    // "Save Search" under the history, "Delete" under the saved searches.
    const std::vector<std::string>& getCommands() override;
    void performAction(const std::string& action, const std::vector<std::string>& values) override;
    const std::string& getTitle() override { return getSummary(); }
    // The search's name, else what it searches for; "all presets" for a search of everything.
    const std::string& getSummary() override;

    const std::shared_ptr<ZQ_Presets::SearchItem>& getItem() const { return item; }

  private:
    // The summary of an unnamed search from its query; the count is stale afterwards.
    void refreshSummary();
    PresetSearchFolder* searchFolder() const;
    // "Save Search": the search moves to the saved searches and becomes the current folder.
    void saveSearch();
    void deleteSearch();

    std::shared_ptr<ZQ_Presets::SearchItem> item;
    std::string summary;
};

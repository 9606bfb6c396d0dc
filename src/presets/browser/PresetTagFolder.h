#pragma once
// The tag folders of the library tree: one per tag of the tag model, listing the presets carrying it
// below the display root, and "[no Tags]" for the presets without a tag from the third group on.
// Presets dropped on a tag folder get its tag (or have it in place of their tags of the same
// category); dropped on "[no Tags]" they lose every category tag.
#include "presets/browser/PresetFolderWithCountInName.h"

namespace ZQ_Tags
{
struct Tag;
}

class PresetTagFolder : public PresetFolderWithCountInName
{
  public:
    // Named by the tag's first alternative name when useAltName is set and it has one, else its name.
    PresetTagFolder(const ZQ_Tags::Tag& tag, bool useAltName);

    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    std::string getRemoveActionName() override { return "Remove Tag '" + name + "'"; }
    // Takes the tag off the ".qmp" presets among the items, in the database and in their files.
    void removeFromItems(const std::vector<PresetListItem*>& items) override;
    std::string getIconName(bool showIcons) override;
    // Only the children with content.
    std::vector<PresetFolder*> getChildren() override;
    int32_t countPresets() override;
    std::vector<PresetListItem> getPresets() override;
    void updatePath() override;
    void databaseReloaded() override { markCountStale(); }
    void favouritesChanged() override { markCountStale(); }
    void displayRootChanged() override { markCountStale(); }
    void contentChanged() override { markCountStale(); }
    std::optional<int64_t> getTagID() override { return tagID; }

  private:
    // Before "Change Tag To": the range of the tag's kind, all sub-categories of its category for a
    // sub-category's tag, that the dragged presets lose.
    void removeTagsOfSameKind(const std::vector<Path>& paths);

    int64_t tagID;
};

class PresetUntaggedFolder : public PresetFolderWithCountInName
{
  public:
    explicit PresetUntaggedFolder(std::string name = "[no Tags]");

    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    std::string getIconName(bool showIcons) override;
    int32_t countPresets() override;
    std::vector<PresetListItem> getPresets() override;
    void updatePath() override;
    void databaseReloaded() override { markCountStale(); }
    void favouritesChanged() override { markCountStale(); }
    void displayRootChanged() override { markCountStale(); }
    void contentChanged() override { markCountStale(); }
};

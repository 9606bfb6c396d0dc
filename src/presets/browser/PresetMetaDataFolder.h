#pragma once
// The presets with one author or bank below the list's display root; the placeholder folder (value
// empty) holds those without one. Dropped presets or folders take its value, a value folder of the
// same kind dropped on it merges into it, renaming renames the value in every preset.
#include "presets/browser/MetaFieldTexts.h"
#include "presets/browser/PresetFolderWithCountInName.h"

class PresetMetaDataFolder : public PresetFolderWithCountInName
{
  public:
    // Named by the value, or by the placeholder name for the empty value.
    PresetMetaDataFolder(std::string name, int32_t fieldKind, const std::string& value);

    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    std::string getIconName(bool showIcons) override;
    bool canRename() override { return !isPlaceholder(); }
    bool canDelete() override { return !isPlaceholder(); }
    const char* getDeleteActionName() override { return texts.deleteAction; }
    int32_t countPresets() override;
    std::vector<PresetListItem> getPresets() override;
    void updatePath() override;
    void databaseReloaded() override { markCountStale(); }
    void favouritesChanged() override { markCountStale(); }
    void displayRootChanged() override { markCountStale(); }
    void contentChanged() override { markCountStale(); }
    void rename(ZQ_IViewMan* viewMan, const std::string& newName) override;
    // The delete action empties the field of the folder's ".qmp" presets.
    void performAction(const std::string& action, const std::vector<std::string>& values) override;

    bool isPlaceholder() const { return parameters.front().empty(); }
    int32_t getFieldKind() const { return kind; }
    const std::string& getWhereClause() const { return whereClause; }
    const std::vector<std::string>& getParameters() const { return parameters; }
    const std::string& getActionText() const { return actionText; }

  private:
    // The dragged presets that are in the database with a value of this kind.
    int32_t countPresetsWithValue(const std::vector<Path>& paths);

    const MetaFieldTexts& texts;
    std::string whereClause;
    std::vector<std::string> parameters; // the value as stored, bound to whereClause's "?"
    std::string actionText;
    int32_t kind;
};

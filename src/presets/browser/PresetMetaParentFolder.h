#pragma once
// The parent of one value folder per distinct author or bank below the list's display root, followed
// by the folder of presets without one. Presets or a folder dropped on it wait in pendingPaths until
// the view names their new value through the extra action.
#include "presets/browser/MetaFieldTexts.h"
#include "presets/browser/PresetFolder.h"

class PresetMetaParentFolder : public PresetFolder
{
  public:
    PresetMetaParentFolder(std::string name, int32_t fieldKind);

    ZQ_DragDrop::Feedback getDropFeedback(ZQ_DragDrop::Session& drop) override;
    bool acceptDrop(ZQ_DragDrop::Session& drop) override;
    std::string getIconName(bool showIcons) override;
    void updatePath() override;
    void databaseReloaded() override;
    void contentChanged() override;
    void metaDataChanged() override;
    void displayRootChanged() override;
    void presetFieldChanged(int32_t fieldKind) override;
    bool hasContent() override { return true; }
    // The extra action with the one new value, a valid name, gives it to the pending presets.
    void performAction(const std::string& action, const std::vector<std::string>& values) override;
    std::optional<std::string> getExtraActionName() override;
    std::vector<std::string> getValueList() override;

    // The value folders again; those whose value is still found stay, with their state.
    void rebuildValueFolders();
    int32_t getFieldKind() const { return texts.kind; }

  private:
    const MetaFieldTexts& texts;
    std::vector<std::string> pendingPaths;
};

class PresetAuthorParentFolder : public PresetMetaParentFolder
{
  public:
    explicit PresetAuthorParentFolder(std::string name = "Author")
        : PresetMetaParentFolder(std::move(name), 1)
    {
    }
};

class PresetBankParentFolder : public PresetMetaParentFolder
{
  public:
    explicit PresetBankParentFolder(std::string name = "Bank") : PresetMetaParentFolder(std::move(name), 7) {}
};

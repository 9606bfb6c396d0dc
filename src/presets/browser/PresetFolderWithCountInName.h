#pragma once
// A folder that shows its preset count after its name: "Drums (12)", or "Drums (*)" while the count is
// stale. The count is worked out only when the owner refreshes it.
#include "presets/browser/PresetFolder.h"

class PresetFolderWithCountInName : public PresetFolder
{
  public:
    explicit PresetFolderWithCountInName(std::string name);

    std::string getDisplayName() override;
    bool hasContent() override;
    void refreshCount() override;

    int32_t getCount() const { return count; }

  protected:
    // What the folder lists changed: the row shows " (*)" until the owner refreshes the count.
    void markCountStale();

  private:
    std::string displayName; // empty: to be built again
    int32_t count = 0;
};

#pragma once
// A grid of tag cells that sets and clears the tags of the current preset within one tag group, chosen
// by the meta-text parameter its port is connected to ("MetaCat" the categories, "MetaF" the features,
// "MetaCha" the character). The cells shown as set are the tags that parameter's text names; a click
// changes them at once and, for a preset the database knows, writes the change to the database, the
// preset file's meta block and the parameter. A group whose sub-categories hold several tags each
// shows in sub-category mode: the sub-categories on the left, an arrow from the selected one, and its
// further tags on the right.
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"

#include <cstdint>
#include <string>
#include <vector>

class ModulePresetList;

namespace ZQ_Tags
{
class Description;
struct TagGroup;
} // namespace ZQ_Tags

class ZQ_View_PresetTagger : public ZQ_KitControl<ZQ_View_PresetTagger, ZQ_FontControl>
{
  public:
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourText,
        colourBackSelect,
        colourTextSelect,
    };
    static constexpr int32_t minRows = 5;
    static constexpr int32_t maxRows = 20;
    static constexpr int64_t noTag = -1;

    static const ZQ_ControlDescription description;

    ZQ_View_PresetTagger(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PresetTagger() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override;
    void setParameterValue(int32_t port, const void* value) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void draw(ZQ_Context* context) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;

    // The group by its name in the tag model; empty: none.
    virtual void setGroup(const std::string& name);

    // The cells: M of them in the left column, the selected sub-category's further tags on the right.
    int32_t cellCount() const;
    int64_t cellTag(int32_t index) const;
    std::string cellText(int32_t index) const;
    std::string subCategoryTagText(int32_t subCategory, int32_t index) const;
    ZQ_Rect cellRect(int32_t column, int32_t index) const;
    // The tag is taken off the shown list again and the refusal is told in a message box.
    void rejectTag(int64_t tagID);

    const ZQ_Tags::TagGroup* getGroup() const { return group; }
    bool isSubCategoryMode() const { return subCategoryMode; }
    int32_t getRows() const { return rows; }
    int32_t getSelectedSubCategory() const { return selectedSubCategory; }
    const std::vector<int64_t>& getPresetTags() const { return presetTags; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    const ZQ_Tags::Description* tagModel() const;
    ModulePresetList* presetList() const;
    std::vector<const ZQ_Tags::TagGroup*> subCategories() const;
    // A group asked for before the database was ready is looked up again once it is.
    void resolvePendingGroup();
    void readTagsFromText(const char* text, size_t size);
    bool isShownSet(int64_t tagID) const;
    bool holdsShownTag(const ZQ_Tags::TagGroup& subCategory) const;

    // Mouse (ZQ_View_PresetTaggerMouse.cpp)
    void pressCell(int32_t index);
    void pressSubCategoryTag(const ZQ_Tags::TagGroup& subCategory, int32_t index);
    // Takes the selected sub-category's specific tags that are set off the list, each with the
    // database step; true when there was one.
    bool clearSpecificTags(bool plainRemoval);
    void addTag(int64_t tagID);
    void removeTag(int64_t tagID);
    void removeTagOnly(int64_t tagID);
    void afterTagEdit(int64_t tagID);
    void take(int64_t tagID);
    void put(int64_t tagID);

    // Drawing (ZQ_View_PresetTaggerDrawing.cpp)
    struct Palette;
    void drawCell(ZQ_Context& context, const Palette& palette, const ZQ_Rect& r, const std::string& text,
                  bool on) const;

    float arrowWidth = 20.0f;
    std::vector<int64_t> presetTags;
    std::vector<int64_t> cells;
    const ZQ_Tags::TagGroup* group = nullptr; // in the tag model of the "Presets" database
    std::string pendingGroup;
    bool subCategoryMode = false;
    int32_t rows = 10;
    int32_t selectedSubCategory = -1;
};

#pragma once
// The scrolling panel of tag buttons that narrows the preset list by tags. It builds its buttons from
// the tag model of the "Presets" database: the categories (sub-categories with their tags, or one flat
// flow of all category tags when the model does not display groups) and the sections "Features",
// "Character" and "Favourites". Clicks keep two ascending lists, the included tags and the
// sub-categories chosen as a whole, and report both to the owner's delegate. The content is built and
// refreshed on the view manager's layout passes.
#include "gui/controls/ZQ_StateButton.h"
#include "gui/controls/ZQ_View_Header.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_ScrollBar.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/TagSectionsView.h"

#include <cstdint>
#include <optional>
#include <vector>

class ZQ_TagFilterDelegate;

namespace ZQ_Tags
{
class Description;
struct TagGroup;
} // namespace ZQ_Tags

class ZQ_View_TagFilter : public ZQ_KitControl<ZQ_View_TagFilter>,
                          public ZQ_Layout::ResizeSetable,
                          public ZQ_StateButton::StateButtonMouseDelegate,
                          public ZQ_StateButton::StateButtonContextHandler,
                          public ZQ_HeaderCollapseListener,
                          public ZQ_LayoutClient,
                          public TagSectionsView
{
  public:
    // The "Type" user data of the items.
    enum ItemType : int64_t
    {
        itemTag = 0,
        itemSubCategory = 1,
        itemSubCategoryTag = 2,
        itemChosenTag = 3,
        itemRemove = 4,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourFrame,
        colourHeaderBackground,
        colourHeaderText,
        colourHeaderFrame,
        colourHeaderLine,
        colourTagSeparatorLine,
        colourTagBackgroundOff,
        colourTagFrameOff,
        colourTagTextOff,
        colourTagBackgroundOn,
        colourTagFrameOn,
        colourTagTextOn,
        colourTagBackgroundDelete,
        colourTagFrameDelete,
        colourTagTextDelete,
        colourScrollbarBackground,
        colourScrollbarFrame,
        colourScrollbarHandle,
        colourTagBackgroundOffAlt,
        colourCategoryBackgroundOffVS,
        colourCategoryFrameVS,
        colourCategoryTextOn,
        colourCategoryBackgroundOnVS,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
        graphicTagBackgroundOff,
        graphicTagBackgroundOn,
        graphicTagDelete,
        graphicTriangleOpen,
        graphicTriangleClosed,
    };
    static constexpr float scrollBarWidth = 16.0f;
    // Tag IDs below this are favourite marks.
    static constexpr int64_t favouriteLimit = 10000;

    static const ZQ_ControlDescription description;

    ZQ_View_TagFilter(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_TagFilter() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;

    // The items' delegates: a right press is not taken, so it acts as a left one.
    Answer delegateMouseDown(ZQ_ViewControl* control, ZQ_Point point, int32_t modifiers) override;
    Answer contextClick(ZQ_StateButton::Control& button, ZQ_Point point, int32_t modifiers) override;
    void headerCollapseChanged(ZQ_View_Header* header) override;
    void layoutChanged() override;

    // The owner's side
    void setDelegate(ZQ_TagFilterDelegate* newDelegate) { delegate = newDelegate; }
    const std::vector<int64_t>& getIncludedTags() const { return includedTags; }
    const std::vector<int64_t>& getWholeGroups() const { return wholeGroups; }
    // Replaces both lists (a restored search); applySelection then shows them.
    void setLists(std::vector<int64_t> included, std::vector<int64_t> groups);
    void applySelection();
    void relayout();
    std::optional<int64_t> getSelectedSubCategory() const { return selectedSubCategory; }
    // No sub-category selected (a search that ended); applySelection then shows it.
    void clearSelectedSubCategory();

    // The content, for owners and tests; null before the first build.
    ZQ_Layout::Stack* getMainStack() const { return mainStack; }
    ZQ_Layout::LineFlow* getCategoriesFlow() const { return categoriesFlow; }
    ZQ_Layout::LineFlow* getSubCategoriesFlow() const { return subCategoriesFlow; }
    ZQ_Layout::LineFlow* getChosenTagsFlow() const { return chosenTagsFlow; }
    ZQ_View_Header* getSectionHeader(int32_t section) const;
    const ZQ_ScrollBar& getScrollBar() const { return scrollBar; }

    // Builds the content anew from the tag model; false, leaving it as it was, without one.
    bool rebuild();

  private:
    static const ZQ_PropertyRow propertyRows[];

    // An item's int64 user data under the key, if it is a state button that has one.
    static std::optional<int64_t> itemValue(const ZQ_ViewControl* control, const char* key);
    static bool isListed(const std::vector<int64_t>& sorted, int64_t value);

    // Content (ZQ_View_TagFilterContent.cpp)
    const ZQ_Tags::Description* tagModel() const;
    void forgetContent();
    ZQ_View_Header* createHeader(const std::string& text);
    ZQ_Layout::LineFlow* createLineFlow(uint32_t mode, const std::string& name);
    ZQ_Layout::Spacer* createSeparator();
    // The header of the category group in the main stack, holding a vertical stack for its flows.
    ZQ_Layout::Stack* createCategorySection(const ZQ_Tags::TagGroup& categories);
    ZQ_StateButton::Control* createTagItem(int64_t tagID, const std::string& caption, ItemType type,
                                           bool fiveStates = false);
    ZQ_StateButton::Control* createRemoveItem(int64_t tagID);
    void styleItem(ZQ_StateButton::Control& item, bool fiveStates);
    ZQ_View_Header* buildTagSection(const ZQ_Tags::TagGroup& group, int nameMode);
    void buildGroupedCategories(const ZQ_Tags::TagGroup& categories);
    void buildFlatCategories(const ZQ_Tags::TagGroup& categories);

    // States (ZQ_View_TagFilterContent.cpp)
    void updateSubCategoryStates();
    void rebuildSubCategoryTags();
    void updateSubCategoryTagStates();
    std::vector<int64_t> collectCategoryTags() const;
    void rebuildChosenTags();
    void updateFlowVisibility();
    void applyHeaderStates();
    bool holdsIncludedTag(int64_t groupID) const;
    const ZQ_Tags::TagGroup* owningGroup(int64_t tagID) const;

    // Clicks (ZQ_View_TagFilterMouse.cpp)
    void toggleTag(ZQ_StateButton::Control& item);
    void selectSubCategory(int64_t groupID, int32_t modifiers);
    void toggleSubCategoryTag(int64_t tagID);
    void removeChosenTag(int64_t tagID);
    // The whole-group entry of the selected sub-category comes back once none of its tags is included.
    void restoreWholeGroup(int64_t tagID);
    void report();

    // Geometry (ZQ_View_TagFilterDrawing.cpp)
    void updateGeometry();
    // Lays the main stack out and its sections' contents under their headers.
    void layoutContent(ZQ_Context* context);
    bool isWindowReady() const;

    ZQ_Rect content;
    ZQ_Rect laidOutBounds;
    ZQ_ScrollBar scrollBar;
    std::vector<int64_t> includedTags;
    std::vector<int64_t> wholeGroups;
    std::optional<int64_t> selectedSubCategory;
    // Owned by the control tree.
    ZQ_Layout::Stack* mainStack = nullptr;
    ZQ_Layout::LineFlow* categoriesFlow = nullptr;
    bool groupedCategories = false;
    ZQ_Layout::Spacer* subCategoriesSeparator = nullptr;
    ZQ_Layout::LineFlow* subCategoriesFlow = nullptr;
    ZQ_Layout::Spacer* chosenTagsSeparator = nullptr;
    ZQ_Layout::LineFlow* chosenTagsFlow = nullptr;
    ZQ_View_Header* sectionHeaders[3] = {};
    ZQ_TagFilterDelegate* delegate = nullptr; // not owned
    bool contentChanged = true;
    bool rebuildPending = true;
    bool subCategoryTagsChanged = true;
    int32_t thumbDrag = 0;
};

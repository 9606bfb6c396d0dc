#pragma once
// The preferences panel: a scrolling list of the editor's and the engine's preferences, read from the
// instance's preference store each time it is shown and sorted into collapsible groups, one row per
// preference with its name and value. A click on a value opens the menu of its options; the choice is
// stored through the view manager, which tells the preference's listeners. The script that holds the
// panel names its groups, display names, value texts and the preferences it hides.
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_View_Pane.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PrefRec;
class ZQ_View_Label;

class ZQ_View_PreferencesMenu : public ZQ_KitControl<ZQ_View_PreferencesMenu, ZQ_FontControl>
{
  public:
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourText,
        colourBackgroundScrollPane,
        colourBorderScrollPane,
        colourScrollbarBG,
        colourScrollbarHandle,
        colourHeaderText,
        colourHeader,
        colourPropertyName,
    };
    enum GraphicSlot : int32_t
    {
        graphicScrollUp,
        graphicScrollDown,
        graphicExpand,
    };
    // Names and texts hold 31 bytes; the parts of list records 30.
    static constexpr size_t nameLimit = 31;
    static constexpr size_t partLimit = 30;
    // The value menu's entries: command 5 with 1 in the upper 16 bits.
    static constexpr int32_t valueCommand = 5;
    static constexpr int32_t valueMenuCommand = valueCommand | (1 << 16);
    static constexpr const char* infoLabelName = "PreferencesMenuInfo";

    struct PreferencesMenuGroup
    {
        std::string name;
        // The preference sections that belong to the group.
        std::vector<std::string> memberNames;
        std::vector<PrefRec*> entries; // the store's
        bool expanded = true;
        ZQ_Rect expandButton; // absolute, set by the header's drawing
    };
    struct DisplayName
    {
        std::string key;
        std::string display;
    };
    struct ValueDisplayName
    {
        std::string key; // "All": every preference
        std::string value;
        std::string display;
    };
    struct HitArea
    {
        ZQ_Rect area; // relative to the control
        PrefRec* entry;
    };

    static const ZQ_ControlDescription description;

    ZQ_View_PreferencesMenu(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PreferencesMenu() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    void draw(ZQ_Context* context) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry) override;
    // Every line but a list's lays the menu out again and redraws it.
    void setProperty(const char* propertyName, int32_t propertyId, const char* value) override;

    virtual void redrawPanel() { redraw(); }
    virtual bool isInGroupIgnoreList(const std::string& section) const;
    virtual bool isInPreferenceIgnoreList(const char* key) const;
    virtual void setPreferenceDisplayName(const std::string& key, const std::string& display);
    virtual void setValueDisplayName(const std::string& key, const std::string& value, const std::string& display);
    // The value's display text: the last "All" entry of that value, overridden by the key's own; or null.
    const char* findValueDisplayName(const char* key, const char* value) const;

    // Groups from the store, layout, and the scroll range
    void rebuildGroups();
    void layout();
    int32_t getContentHeight() const;
    void clampScroll();

    // What the tests read
    const std::vector<std::unique_ptr<PreferencesMenuGroup>>& getGroups() const { return groups; }
    const std::vector<HitArea>& getHitAreas() const { return hitAreas; }
    const std::vector<std::string>& getPreferenceIgnoreList() const { return preferenceIgnoreList; }
    float getScrollOffset() const { return scrollOffset; }
    void setScrollOffset(float offset) { scrollOffset = offset; }
    float getHandleTop() const { return handleTop; }
    float getHandleHeight() const { return handleHeight; }
    float getGrabOffset() const { return grabOffset; }
    bool isDraggingHandle() const { return handleDrag; }
    const ZQ_Rect& getPaneRect() const { return paneRect; }
    float getTrackTop() const { return trackTop; }
    float getTrackHeight() const { return trackHeight; }
    float getDownButtonTop() const { return downButtonTop; }
    static float getRowHeight() { return rowHeight; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    // Numbers read without the record's range: a text that is no finite number keeps the value; the
    // header height is kept within its range and the alignments below 3.
    void readFiniteNumber(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line);
    void readHeaderHeight(const ZQ_PropertyLine& line);
    void readAlignment(const ZQ_PropertyRow& row, const ZQ_PropertyLine& line);
    // YES, NO or a number.
    void readShowExpandButtons(const ZQ_PropertyLine& line);
    void writeShowExpandButtons(ZQ_PropertyWriter& out) const;
    // The lines that carry lists: "member->group", "key->name", "key:value->name" and names to ignore.
    void readGroupMember(const ZQ_PropertyLine& line);
    void writeGroupMembers(ZQ_PropertyWriter& out) const;
    void readPreferenceDisplayName(const ZQ_PropertyLine& line);
    void writePreferenceDisplayNames(ZQ_PropertyWriter& out) const;
    void readValueDisplayName(const ZQ_PropertyLine& line);
    void writeValueDisplayNames(ZQ_PropertyWriter& out) const;
    void readGroupIgnored(const ZQ_PropertyLine& line);
    void writeGroupsIgnored(ZQ_PropertyWriter& out) const;
    void readPreferenceIgnored(const ZQ_PropertyLine& line);
    void writePreferencesIgnored(ZQ_PropertyWriter& out) const;
    void addToGroup(const std::string& member, const std::string& group);

    // Drawing (ZQ_View_PreferencesMenuDrawing.cpp)
    struct Palette;
    Palette resolvePalette() const;
    void drawGroupHeader(ZQ_Context& context, const Palette& palette, PreferencesMenuGroup& group, float y);
    void drawEntry(ZQ_Context& context, const Palette& palette, PrefRec& entry, float y, ZQ_View_Label* info);
    // The information label's text while the base-latency row is shown.
    std::string latencyInformation(const PrefRec& row) const;
    void drawValueCell(ZQ_Context& context, const Palette& palette, float x, float y, float width, const char* text);
    void drawScrollbar(ZQ_Context& context, const Palette& palette, float x);
    float cellHeight() const { return rowHeightFactor * fontSize; }
    ZQ_Rect absolute(const ZQ_Rect& relative) const;

    // Mouse and menus (ZQ_View_PreferencesMenuMouse.cpp, ZQ_View_PreferencesMenuMenus.cpp)
    bool pressScrollbar(float y);
    bool showValueMenu(ZQ_Point point, PrefRec& entry, int32_t modifiers);
    bool chooseValue(PrefRec& entry, const char* chosen);
    bool chooseSkin(PrefRec& entry, const char* chosen);

    // Style (the property table); the class-wide values are shared by every panel of the process.
    float headerWidth = 200.0f;
    float headerFontSize = 10.0f;
    int32_t padding = 1;
    int32_t headerTextVOffset = 0;
    int32_t nameTextAlignment = 0;
    int32_t headerTextAlignment = 0;
    int32_t valueTextAlignment = 0;
    float rowHeightFactor = 1.2f;
    float propertyNameOffsetX = 10.0f;
    float valueWidth = 100.0f;
    float propertyNameWidth = 100.0f;
    float scrollbarOffsetX = 0.0f;
    float scrollbarWidth = 15.0f;
    float expandButtonSizeFactor = 1.0f;
    float scrollSpeed = 10.0f;
    bool showExpandButtons = false;
    float underscoreLength = 0.0f;
    float underscoreOffsetY = 0.0f;
    float underscoreWidth = 2.0f;
    static float headerHeight;
    static float rowGap;
    static float columnGap;
    static float rowHeight;

    std::vector<std::unique_ptr<PreferencesMenuGroup>> groups;
    std::vector<std::unique_ptr<PreferencesMenuGroup>> groupDefinitions;
    std::vector<DisplayName> displayNames;
    std::vector<ValueDisplayName> valueDisplayNames;
    std::vector<std::string> groupIgnoreList;
    std::vector<std::string> preferenceIgnoreList;
    std::vector<HitArea> hitAreas;
    PrefRec* editedEntry = nullptr; // the store's

    // Scrolling: the offset is 0 or negative; the geometry comes from layout and drawing.
    float scrollOffset = 0.0f;
    ZQ_Rect paneRect;
    float controlHeight = 0.0f;
    float trackTop = 0.0f;
    float trackHeight = 0.0f;
    float downButtonTop = 0.0f;
    float handleTop = 0.0f; // absolute
    float handleHeight = 0.0f;
    bool handleDrag = false;
    float grabOffset = 0.0f;
    ZQ_OverlayPaneState overlayPaneState;
};

#pragma once
// The scrolling information panel of the preset browser: the current preset of the "Presets" list with
// its name and browser path (from its database record), its author, bank, description and usage (from
// the meta parameters of "PCore"), and its tags in one section per tag group "Categories", "Features"
// and "Character". A right press on a tag or a tag section's header opens the tag menu, which removes
// and sets the preset's tags and makes a search of them; a double click on the name renames the preset.
// Messages and port values only mark work, which the view manager's next layout pass does.
#include "gui/controls/ZQ_StateButton.h"
#include "gui/controls/ZQ_View_Header.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_ScrollBar.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/presets/TagSectionsView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
class ZQ_View_Label;
struct PresetMetaData;

namespace ZQ_Menu
{
class Menu;
}
namespace ZQ_Presets
{
class Database;
}
namespace ZQ_Tags
{
class Description;
struct TagGroup;
} // namespace ZQ_Tags

class ZQ_View_PresetInspector : public ZQ_KitControl<ZQ_View_PresetInspector>,
                                public ZQ_Layout::ResizeSetable,
                                public ZQ_StateButton::StateButtonMouseDelegate,
                                public ZQ_StateButton::StateButtonContextHandler,
                                public ZQ_HeaderCollapseListener,
                                public ZQ_LayoutClient,
                                public TagSectionsView
{
  public:
    enum Port : int32_t
    {
        portName,
        portPath,
        portAuthor,
        portDescription,
        portUsage,
        portCategory,
        portFeatures,
        portCharacter,
        portBank,
    };
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourFrame,
        colourHeaderBackground,
        colourHeaderText,
        colourHeaderFrame,
        colourHeaderLine,
        colourTagBackground,
        colourTagFrame,
        colourTagText,
        colourNameBackground,
        colourNameText,
        colourPathBackground,
        colourPathText,
        colourAuthorBackground,
        colourAuthorText,
        colourScrollbarBackground,
        colourScrollbarFrame,
        colourScrollbarHandle,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
        graphicTriangleOpen,
        graphicTriangleClosed,
    };
    // The meta fields of "PCore" by kind; 2 names no parameter.
    enum MetaKind : int32_t
    {
        metaAuthor = 1,
        metaDescription = 3,
        metaUsage = 4,
        metaCategories = 5,
        metaFeatures = 6,
        metaCharacter = 7,
        metaBank = 8,
    };
    // The tag sections, in the order they are built.
    enum Section : int32_t
    {
        sectionCategories,
        sectionFeatures,
        sectionCharacter,
    };
    static constexpr float scrollBarWidth = 16.0f;
    static constexpr int64_t noTag = -1;
    // The tag of the text input that renames the current preset.
    static constexpr intptr_t renameInputTag = 4;

    static const ZQ_ControlDescription description;

    ZQ_View_PresetInspector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PresetInspector() override;

    // The control
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void setParameterValue(int32_t port, const void* value) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void mouseDrag(ZQ_Point point, int32_t modifiers) override;
    void mouseUp(ZQ_Point point) override;
    void mouseWheel(int32_t amount, int32_t modifiers) override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                  bool siblingsToo) override;

    // The delegates of the tag buttons and section headers: only right presses are taken.
    Answer delegateMouseDown(ZQ_ViewControl* control, ZQ_Point point, int32_t modifiers) override;
    Answer contextClick(ZQ_StateButton::Control& button, ZQ_Point point, int32_t modifiers) override;
    // Opens the tag menu on a tag button or a tag section's header; other items are not handled.
    Answer showContextMenu(ZQ_ViewControl* item, ZQ_Point point, int32_t modifiers);
    void headerCollapseChanged(ZQ_View_Header* header) override;
    void layoutChanged() override;

    // Content (ZQ_View_PresetInspectorContent.cpp). The build needs the tag model of a readable
    // database; false, with nothing built, without one.
    bool buildContent();
    void refreshContent();
    void showMetaData(const PresetMetaData& metaData, ZQ_Presets::Database& database);
    std::unique_ptr<PresetMetaData> metaDataFromParameters(ZQ_Presets::Database& database);
    std::string readMetaParameter(int32_t kind) const;
    void updateTagSectionVisibility();
    void fillTagSection(ZQ_View_Header* header, const std::vector<int64_t>& tagIDs,
                        const ZQ_Tags::Description& tags, int nameMode, int64_t groupID);
    void relayout();

    // The tag menu (ZQ_View_PresetInspectorMenus.cpp)
    bool showTagMenu(ZQ_Point point, int32_t modifiers, const std::string& caption,
                     std::optional<int64_t> pressedTag, int64_t groupID);
    void addTagItems(ZQ_Menu::Menu& menu, const ZQ_Tags::Description& tags, const PresetMetaData* metaData,
                     int64_t groupID, bool enabled, bool alternativeNames);
    void removeTag(int64_t tagID);
    void setTag(int64_t tagID);
    void pushGroupTagText(int64_t tagID);
    void createSearchFromTags();

    // The content, for owners and tests; null before the first build.
    ZQ_Layout::Stack* getContentStack() const { return contentStack; }
    ZQ_View_Label* getNameLabel() const { return nameLabel; }
    ZQ_View_Label* getPathLabel() const { return pathLabel; }
    ZQ_View_Label* getAuthorLabel() const { return authorLabel; }
    ZQ_View_Label* getBankLabel() const { return bankLabel; }
    ZQ_View_Header* getDescriptionSection() const { return descriptionSection; }
    ZQ_View_Header* getUsageSection() const { return usageSection; }
    ZQ_View_Header* getTagSection(int32_t section) const;
    const ZQ_ScrollBar& getScrollBar() const { return scrollBar; }
    bool isNativePreset() const { return nativePreset; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    ModulePresetList* presetList() const;
    const ZQ_Tags::Description* tagModel() const;
    ZQ_Context* drawingContext() const;
    bool isWindowReady() const;
    // The database work of a view must not throw into the host's event loop: a failure is logged once
    // and the call answers false, leaving what the inspector shows as it was.
    bool guarded(const char* what, const std::function<void()>& work) const;
    // The current preset's meta data in the database; null without one or when the read failed.
    std::unique_ptr<PresetMetaData> readStoredMetaData(ModulePresetList& list) const;

    // Content (ZQ_View_PresetInspectorContent.cpp)
    void forgetContent();
    void deleteContent();
    ZQ_View_Header* makeHeader(const std::string& title);
    ZQ_View_Header* makeTagSection(const ZQ_Tags::TagGroup& group, const char* heading);
    ZQ_View_Label* createLabel(const char* name, const char* text, int32_t colourSlot);
    ZQ_View_Label* makeLabel(const char* name, const char* text, int32_t colourSlot);
    ZQ_View_Header* makeTextSection(const char* title);
    void addSpacer();
    ZQ_StateButton::Control* makeTagButton(int64_t tagID, int64_t groupID, const std::string& caption);
    void showText(ZQ_View_Header* section, const std::string& text);
    void showLabels(bool on);
    // Lays the content stack out within the bounds, its sections' contents under their headers.
    void layoutContent();

    // Rename (ZQ_View_PresetInspectorMouse.cpp)
    void startRename();
    void finishRename(intptr_t tag);

    // Geometry (ZQ_View_PresetInspectorDrawing.cpp)
    void updateGeometry();
    void scrollContent();

    float contentFontSize = 10.0f;

    ZQ_Rect content;
    ZQ_ScrollBar scrollBar;
    // Owned by the control tree.
    ZQ_Layout::Stack* contentStack = nullptr;
    ZQ_View_Label* nameLabel = nullptr;
    ZQ_View_Label* pathLabel = nullptr;
    ZQ_View_Label* authorLabel = nullptr;
    ZQ_View_Label* bankLabel = nullptr;
    ZQ_View_Header* descriptionSection = nullptr;
    ZQ_View_Header* usageSection = nullptr;
    ZQ_View_Header* tagSections[3] = {};
    bool rebuildPending = false;
    bool writing = false;
    bool refreshRequested = false;
    int64_t pendingTag = noTag;
    bool lastVisibility = false;
    bool nativePreset = true;
    // The name the rename input edits in place.
    char renameBuffer[256] = {};
};

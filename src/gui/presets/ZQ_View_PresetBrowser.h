#pragma once
// The editor's preset browser for the list "Presets": a container that finds its named children (column
// stacks, mode and menu buttons, labels, the search field, the folder tree, the tag filter, the selector
// and the database indicator) and makes them one browser. It lays the three column stacks out side by
// side in heights of whole rows, switches between the folder tree (directory mode) and the tag filter
// (search mode), turns the search field and the tag filter into searches of the database's search
// history, shows the display root and the database's state, offers the view menu of the preset info
// pane, and remembers the preset that was current when it opened so that it can be restored. A child of
// another type than its name asks for counts as missing; any subset works.
#include "gui/controls/ZQ_StateButton.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/controls/ZQ_View_TextInput.h"
#include "gui/core/ZQ_KitControl.h"
#include "gui/presets/ZQ_TagFilterDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
class ZQ_View_Label;
class ZQ_View_PresetInspector;
class ZQ_View_PresetManager;
class ZQ_View_PresetSelector;
class ZQ_View_TagFilter;

namespace ZQ_Layout
{
class Stack;
}
namespace ZQ_Presets
{
struct SearchItem;
}

class ZQ_View_PresetBrowser : public ZQ_KitControl<ZQ_View_PresetBrowser>,
                              public ZQ_TagFilterDelegate,
                              public ZQ_TextInputListener,
                              public ZQ_View_ButtonClickHandler,
                              public ZQ_StateButton::StateButtonProgressSource
{
  public:
    enum ColourSlot : int32_t
    {
        colourBackground,
        colourBorder,
        colourScanOffBackground,
        colourScanOffFrame,
        colourScanOffText,
        colourScanOffProgress,
        colourScanOnBackground,
        colourScanOnFrame,
        colourScanOnText,
        colourScanOnProgress,
    };
    enum GraphicSlot : int32_t
    {
        graphicBackground,
    };
    // Column heights are whole multiples of it.
    static constexpr float heightStep = 16.0f;

    // The named children; null until found, or when missing or of another type. None is owned.
    struct Children
    {
        ZQ_Layout::Stack* managerStack = nullptr;
        ZQ_Layout::Stack* selectorStack = nullptr;
        ZQ_Layout::Stack* inspectorStack = nullptr;
        ZQ_Layout::Stack* managerFrameStack = nullptr;
        ZQ_Layout::Stack* tagFilterFrameStack = nullptr;
        ZQ_Layout::Stack* displayRootStack = nullptr;
        ZQ_View_Button* directoryButton = nullptr;
        ZQ_View_Button* searchButton = nullptr;
        ZQ_View_Button* viewMenuButtonPS = nullptr;
        ZQ_View_Button* viewMenuButtonPI = nullptr;
        ZQ_View_PresetManager* managerView = nullptr;
        ZQ_View_TagFilter* tagFilterView = nullptr;
        ZQ_View_PresetSelector* selectorView = nullptr;
        ZQ_View_PresetInspector* inspectorView = nullptr;
        ZQ_View_Button* showEmptyFoldersButton = nullptr;
        ZQ_View_Button* showJunkButton = nullptr;
        ZQ_View_Button* showTagInspectorButton = nullptr;
        ZQ_View_Button* restoreButton = nullptr;
        ZQ_View_Label* restoreLabel = nullptr;
        ZQ_View_Button* folderUpButton = nullptr;
        ZQ_View_Button* clearFolderButton = nullptr;
        ZQ_View_Label* displayPathLabel = nullptr;
        ZQ_View_TextInput* searchTextInput = nullptr;
        ZQ_StateButton::Control* databaseIndicator = nullptr;

        // Whether the control is one of them.
        bool holds(const void* control) const;
    };
    struct Column
    {
        int32_t weight = 0;
        ZQ_Layout::Stack* stack = nullptr;
    };

    static const ZQ_ControlDescription description;

    ZQ_View_PresetBrowser(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds);
    ~ZQ_View_PresetBrowser() override;

    // The control
    void add(ZQ_Tree* node) override;
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override;
    bool mouseDown(ZQ_Point point, int32_t modifiers) override;
    void timer() override;
    bool buildEditMenu(ZQ_Point point, bool asPopup) override;
    void draw(ZQ_Context* context) override;
    void setVisible(bool show, uint32_t mask, bool siblingsToo) override;
    virtual ZQ_Colour* colourAt(int32_t slot) const { return getColour(slot); }
    virtual ZQ_Graphic* graphicAt(int32_t slot) const { return getGraphic(slot); }

    // The roles it plays for its children
    void tagFilterChanged(const std::vector<int64_t>& includedTags,
                          const std::vector<int64_t>& wholeGroups) override;
    void textInputEnded(ZQ_View_TextInput* input, const char* text, bool cancelled) override;
    // The view menu of the two view-menu buttons.
    void handleClick(Result& result, ZQ_View_Button& button, ZQ_Point point, int32_t modifiers) override;
    // The database's scan progress while it is readable, else 1.
    float getProgress() const override;

    // What the tests read
    const Children& getChildren() const { return children; }
    const std::vector<Column>& getColumns() const { return columns; }
    bool isSearchMode() const { return searchMode; }
    const std::shared_ptr<ZQ_Presets::SearchItem>& getCurrentSearch() const { return currentSearch; }
    bool isSearchFromFolder() const { return searchFromFolder; }

  private:
    static const ZQ_PropertyRow propertyRows[];

    ModulePresetList* presetList() const;
    // The list has a database in state 6, 3 or 2.
    bool isReadable() const;
    bool showsPresetInspector() const;
    // Message data naming the list by its domain or short name.
    bool namesDomain(const void* data) const;
    bool namesShortName(const void* data) const;

    // Children and layout (ZQ_View_PresetBrowserLayout.cpp)
    void connectChildren();
    void setUpIndicator();
    void updateLayout();
    // Hides the stacks that are not shown and the view-menu button of the other pane state.
    void applyVisibility();
    void updateJunkButton();
    void updateTagInspectorButton();
    // Places the columns and marks their layouts dirty.
    void placeColumns();
    void invalidateFirstColumn();
    void showDirectory();
    void enterSearchMode();
    bool showViewMenu(ZQ_Point point, int32_t modifiers);
    void updateDisplayPath();
    bool showPathMenu(ZQ_Point point, int32_t modifiers);

    // Searches (ZQ_View_PresetBrowserSearches.cpp)
    void runSearch(const std::string& text, const std::vector<int64_t>& included,
                   const std::vector<int64_t>& wholeGroups, const std::optional<std::string>& path);
    void clearSearch();
    // The display root below which searches look; none for the root folder.
    std::optional<std::string> searchPath() const;
    void showSearchText();
    // The filter's two lists where the filter takes part (searchOnly: only in search mode).
    std::vector<int64_t> filterIncluded(bool searchOnly) const;
    std::vector<int64_t> filterWholeGroups(bool searchOnly) const;
    // The filter shows the current search's lists.
    void showSearchInFilter();
    void searchesChanged();
    void adoptFolderSearch();
    // The tag group whose section shows the search's first tag: a whole sub-category, else the group
    // holding the first included tag.
    std::optional<int64_t> groupToOpen(const ZQ_Presets::SearchItem& search) const;

    // Restore and indicator
    void updateRestoreLabel();
    void showDatabaseState(bool readable, const char* text, int32_t state);

    int32_t columnCount = 1;
    float spacing = 0.0f;
    float marginH = 0.0f;
    float marginV = 0.0f;
    bool directoryMode = true;
    bool searchMode = false;
    Children children;
    bool childrenChanged = false;
    bool layoutDirty = false;
    std::vector<Column> columns;
    std::shared_ptr<ZQ_Presets::SearchItem> currentSearch;
    bool searchFromFolder = false;
    int32_t searchNesting = 0;
    float lastIndicatorWidth = -1.0f;
};
